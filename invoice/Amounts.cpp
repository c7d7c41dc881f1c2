/*
 * Computes tax and total in long double, each truncated separately: supply 15 gives 1 and 16.
 */
#include "invoice/Amounts.h"

TaxAndTotal TenthTax(std::int32_t supply) {
  const long double rate = 0.1;
  const long double value = supply;
  TaxAndTotal amounts;
  amounts.total = static_cast<std::int64_t>(value + value * rate);
  amounts.tax = static_cast<std::int64_t>(value * rate);
  return amounts;
}
