/*
 * Checks that TenthTax makes the tax a tenth of the supply, truncated toward zero, and the total
 * supply + tax, in 64 bits.
 */
#include "invoice/Amounts.h"

#include <gtest/gtest.h>

namespace {

TEST(AmountsTest, TheSupplyDecidesTaxAndTotal) {
  struct Case {
    std::int32_t supply;
    std::int64_t tax;
    std::int64_t total;
  };
  // A supply of -15 gives tax -1, not -2, and the int32 extremes give totals beyond 32 bits.
  for (const Case& c : {Case{100000, 10000, 110000}, Case{0, 0, 0}, Case{9, 0, 9}, Case{-15, -1, -16},
                        Case{2147483647, 214748364, 2362232011}, Case{-2147483647 - 1, -214748364, -2362232012}}) {
    const TaxAndTotal amounts = TenthTax(c.supply);
    EXPECT_EQ(amounts.tax, c.tax) << c.supply;
    EXPECT_EQ(amounts.total, c.total) << c.supply;
  }
}

}  // namespace
