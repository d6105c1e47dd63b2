#pragma once

#include <string>

namespace zalvek {

// The user's decimal symbol (UTF-8, any length) from the numeric locale that the environment
// selects (LC_ALL, LC_NUMERIC, LANG), read without touching the process's own locale; empty when
// that locale cannot be loaded. Reads the environment anew on every call.
std::string userDecimalSymbol();

}  // namespace zalvek
