#pragma once

#include <cstdint>

// The tax and total of a supply value, computed as the invoice amounts always have been: in
// binary floating point with a 64-bit significand, truncated. For non-negative values that is
// supply / 10 and supply + supply / 10. Wide enough for every 32-bit supply.
struct TaxAndTotal {
  std::int64_t tax = 0;
  std::int64_t total = 0;
};
TaxAndTotal TenthTax(std::int32_t supply);
