/*
 * Asks a temporary locale object for its radix character, copied into a string before freelocale
 * can invalidate the pointer.
 */
#include "platform/linux/DecimalSymbol.h"

#include <langinfo.h>
#include <locale.h>

namespace zalvek {

std::string userDecimalSymbol() {
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return {};
  std::string symbol = nl_langinfo_l(RADIXCHAR, numeric);
  freelocale(numeric);
  return symbol;
}

}  // namespace zalvek
