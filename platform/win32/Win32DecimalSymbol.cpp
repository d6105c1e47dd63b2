#include "platform/win32/Win32DecimalSymbol.h"

#include <windows.h>

#include <cstdlib>

#include "platform/win32/Win32Text.h"

namespace zalvek {

std::string win32DecimalSymbol() {
  char symbol[16] = {};
  const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, sizeof(symbol));
  if (n <= 1) return {};
  // The A function answers in the ANSI code page of the locale it reads.
  char codePage[8] = {};
  unsigned cp = CP_ACP;
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, codePage, sizeof(codePage)) >
      1) {
    cp = static_cast<unsigned>(std::strtoul(codePage, nullptr, 10));
    if (cp == 0) cp = CP_ACP;  // a locale with no ANSI code page of its own
  }
  return codePageToUtf8(std::string_view(symbol, static_cast<std::size_t>(n - 1)), cp);
}

}  // namespace zalvek
