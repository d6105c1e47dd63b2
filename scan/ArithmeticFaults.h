#pragma once

namespace zalvek::faults {

// Messages of the arithmetic faults, as the user reads them in the error box.
inline constexpr const char* invalidOperation = "Opération flottante incorrecte";
inline constexpr const char* divisionByZero = "Division flottante par zéro";
inline constexpr const char* floatOverflow = "Débordement flottant";
inline constexpr const char* integerOverflow = "Débordement d'entier";

}  // namespace zalvek::faults
