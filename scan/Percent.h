#pragma once

#include <cstdint>

#include "scan/Fixed4.h"
#include "scan/Real48.h"

namespace zalvek {

// FreeBytes / TotalBytes x 100: the quotient of the stored integers rounded to a 64-bit
// significand, times 100 rounded the same way, then held as a 48-bit real. A total of 0 raises
// "Division flottante par zéro", or "Opération flottante incorrecte" when the free count is 0 too.
Real48 freePercent(Fixed4 freeBytes, Fixed4 totalBytes);

// The whole free percentage, truncated toward zero; "Opération flottante incorrecte" outside int32.
std::int32_t freeRate(Real48 freePercent);

// The bar position, the used share 100 - freeRate; "Débordement d'entier" when it leaves int32
// (a rate below -2147483547, as after a measurement fault).
std::int32_t barPosition(std::int32_t freeRate);

}  // namespace zalvek
