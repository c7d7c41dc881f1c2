/*
 * Checks ToDevice, which turns form units into device units, against fixed values, against the
 * truncated product with the double nearest 2.4, and on a 1500-unit span.
 */
#include "invoice/FormUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(FormUnitsTest, ConvertsByTheFormsOwnRule) {
  struct Case {
    int units;
    int device;
  };
  // The double nearest 2.4 lies just under 2.4, so exact multiples fall one short: 1600 gives
  // 3839, not 3840, and -1600 gives -3839.
  const Case cases[] = {
      {0, 0},       {1, 2},        {2, 4},          {3, 7},         {4, 9},        {5, 11},
      {-5, -11},    {-1, -2},      {-3, -7},        {10, 23},       {100, 239},    {-100, -239},
      {279, 669},   {1600, 3839},  {1630, 3911},    {1210, 2903},   {1700, 4079},  {1500, 3599},
      {2710, 6503}, {780, 1871},   {320, 767},      {-1600, -3839}, {7, 16},       {1000000, 2399999},
  };
  for (const Case& c : cases) EXPECT_EQ(ToDevice(c.units), c.device) << c.units;
}

TEST(FormUnitsTest, AgreesWithTheFloatingPointProductItReplaces) {
  // The double nearest 2.4, multiplied with a 64-bit significand and truncated toward zero.
  const long double factor = 2.4;
  for (int u = -20000; u <= 20000; ++u) {
    ASSERT_EQ(ToDevice(u), static_cast<int>(static_cast<long double>(u) * factor)) << u;
  }
}

TEST(FormUnitsTest, FifteenHundredUnitsAreExactly3600PixelsForPositiveCoordinates) {
  // For positive u the span is exactly 3600, as in ToDevice(1600) - ToDevice(100) = 3839 - 239.
  for (int u = 1; u <= 3000; ++u) ASSERT_EQ(ToDevice(u + 1500) - ToDevice(u), 3600) << u;
}

}  // namespace
