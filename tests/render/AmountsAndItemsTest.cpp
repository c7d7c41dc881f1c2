/*
 * These tests check where a tax invoice's amounts, dates, total, strike lines and item rows land
 * on the upper copy of the printed sheet, and how their values are formatted. PrintedData prints
 * the sheet and splits off the upper copy. It indexes each black text by its device origin, so
 * TextAt and NothingAt look texts up by form coordinates offset by the copy's origin at 100.
 * Strikes are lines starting at form x 1450 that come after the supplier's registration number.
 */
#include <gtest/gtest.h>

#include <map>

#include "invoice/TextHelpers.h"
#include "render/AmountsAndItems.h"
#include "tests/render/SheetTest.h"

namespace {

using Kind = DeviceOp::Kind;

class AmountsAndItemsTest : public SheetTest {
 protected:
  // What the upper copy writes in black at each device point, and its strike lines.
  struct Printed {
    std::map<std::pair<int, int>, DeviceOp> texts;
    std::vector<DeviceOp> strikes;
  };
  Printed PrintedData(TaxPrint& invoice) {
    Printed printed;
    const std::vector<DeviceOp> copy = SplitCopies(PrintSheet(invoice)).upper;
    // Only lines drawn after this text count as strikes, so form rules drawn earlier from the same
    // x are left out. "?" is searched for when the number is empty.
    const int firstData = IndexOfText(copy, invoice.SupplierRegNo.IsEmpty() ? AnsiString("?") : invoice.SupplierRegNo);
    for (std::size_t i = 0; i < copy.size(); ++i) {
      const DeviceOp& op = copy[i];
      // Keyed by origin, so a later black text at the same point replaces an earlier one.
      if (op.kind == Kind::Text && op.font.Color == clBlack) printed.texts[{op.from.x(), op.from.y()}] = op;
      if (op.kind == Kind::Line && static_cast<int>(i) > firstData && op.from.x() == ToDevice(100 + 1350)) {
        printed.strikes.push_back(op);
      }
    }
    return printed;
  }
  static AnsiString TextAt(const Printed& printed, int x, int y) {
    const auto it = printed.texts.find({ToDevice(100 + x), ToDevice(100 + y)});
    // The "<nothing>" marker makes a failed comparison show an absent text plainly.
    return it == printed.texts.end() ? AnsiString("<nothing>") : it->second.text;
  }
  static bool NothingAt(const Printed& printed, int x, int y) {
    return printed.texts.count({ToDevice(100 + x), ToDevice(100 + y)}) == 0;
  }
};

// The supply box has 11 columns, 51 form units apart, from x 280. 100000 fills columns 5 to 10,
// and x 215 holds the count of blank columns, 5. The tax box has 10 columns from x 850, so 10000
// fills columns 5 to 9.
TEST_F(AmountsAndItemsTest, TheSampleAmountsDateAndTotal) {
  TaxPrint invoice;
  FillSample(invoice);
  const Printed p = PrintedData(invoice);
  EXPECT_EQ(TextAt(p, 215, 580), AnsiString("5"));
  const char* supply = "100000";
  for (int c = 5; c <= 10; ++c) EXPECT_EQ(TextAt(p, 280 + 51 * c, 580), AnsiString(std::string(1, supply[c - 5]))) << c;
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(NothingAt(p, 280 + 51 * c, 580)) << c;
  const char* tax = "10000";
  for (int c = 5; c <= 9; ++c) EXPECT_EQ(TextAt(p, 850 + 51 * c, 580), AnsiString(std::string(1, tax[c - 5]))) << c;
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(NothingAt(p, 850 + 51 * c, 580)) << c;
  EXPECT_EQ(TextAt(p, 535, 580), AnsiString("1"));
  EXPECT_EQ(TextAt(p, 1105, 580), AnsiString("1"));
  EXPECT_EQ(TextAt(p, 1309, 580), AnsiString("0"));
  EXPECT_EQ(p.texts.at({ToDevice(315), ToDevice(680)}).font.Size, 14);

  // The three date parts at x 10, 75 and 140, each two characters.
  EXPECT_EQ(TextAt(p, 10, 580), AnsiString("03"));
  EXPECT_EQ(TextAt(p, 75, 580), AnsiString("02"));
  EXPECT_EQ(TextAt(p, 140, 580), AnsiString("17"));
  EXPECT_EQ(TextAt(p, 20, 1060), AnsiString("    110,000"));
  EXPECT_EQ(p.texts.at({ToDevice(120), ToDevice(1160)}).font.Size, 10);

  // Two navy strikes of width 4, each from form x 1450 to 1530, at form y 1035 and 1045 (plus the
  // origin's 100).
  ASSERT_EQ(p.strikes.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(p.strikes[i].from, Device(1450, 100 + (i == 0 ? 1035 : 1045)));
    EXPECT_EQ(p.strikes[i].to, Device(1530, 100 + (i == 0 ? 1035 : 1045)));
    EXPECT_EQ(p.strikes[i].pen.Color, clNavy);
    EXPECT_EQ(p.strikes[i].pen.Width, 4);
  }
  // Item row 0 only.
  EXPECT_EQ(TextAt(p, 10, 730), AnsiString("02"));
  EXPECT_EQ(TextAt(p, 55, 730), AnsiString("17"));
  EXPECT_EQ(TextAt(p, 110, 730), Cp949("점검비"));
  EXPECT_EQ(TextAt(p, 910, 730), AnsiString("100000"));
  EXPECT_EQ(TextAt(p, 1210, 730), AnsiString("10000"));
  EXPECT_TRUE(NothingAt(p, 770, 730));
  EXPECT_TRUE(NothingAt(p, 10, 805));
}

TEST_F(AmountsAndItemsTest, SupplyAndTaxValuesFillTheirColumnsFromTheRight) {
  struct Case {
    std::int32_t supply;
    std::int32_t tax;
    const char* blank;
    int firstSupplyColumn;
    int firstTaxX;  // offset of the tax's first character
  };
  // The blank count is 11 minus the length of the supply text. For example, -5000 takes 5 columns
  // and leaves 6 blank. The tax's first character stands at 850 + 51 times (10 minus its length):
  // -500 gives 850 + 51 × 6 = 1156.
  const Case cases[] = {
      {0, 0, "10", 10, 1309},
      {-5000, -500, "6", 6, 1156},
      {2147483647, 214748364, "1", 1, 901},
      {-2147483647 - 1, -999999999, "0", 0, 850},  // a minus sign and nine digits fill the tax's ten columns
  };
  for (const Case& c : cases) {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.SupplyAmount = c.supply;
    invoice.TaxAmount = c.tax;
    const Printed p = PrintedData(invoice);
    EXPECT_EQ(TextAt(p, 215, 580), AnsiString(c.blank)) << c.supply;
    const std::string supply = std::to_string(c.supply);
    for (std::size_t k = 0; k < supply.size(); ++k) {
      EXPECT_EQ(TextAt(p, 280 + 51 * (c.firstSupplyColumn + static_cast<int>(k)), 580), AnsiString(supply.substr(k, 1))) << c.supply;
    }
    EXPECT_EQ(TextAt(p, c.firstTaxX, 580), AnsiString(std::to_string(c.tax).substr(0, 1))) << c.tax;
  }
}

TEST_F(AmountsAndItemsTest, ATaxWiderThanItsColumnsWithItsSignStopsBeforeItPrints) {
  // From -1,000,000,000 the minus sign would stand at x 799, in the supply value's box, and the
  // tax box would read a positive number.
  for (const std::int32_t tax : {-1000000000, -2147483647 - 1}) {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.TaxAmount = tax;
    // Printing must abort on the precondition rather than draw a misleading value.
    EXPECT_DEATH(PrintSheet(invoice), "broken precondition: FitsDigitColumns\\(TaxAmount, kTaxDigitColumns\\)") << tax;
  }
  // The columns themselves: a value fits with its sign, or it does not.
  EXPECT_TRUE(FitsDigitColumns(-999999999, kTaxDigitColumns));
  EXPECT_FALSE(FitsDigitColumns(-1000000000, kTaxDigitColumns));
  EXPECT_TRUE(FitsDigitColumns(2147483647, kTaxDigitColumns));
  EXPECT_TRUE(FitsDigitColumns(-2147483647 - 1, kSupplyDigitColumns));
  EXPECT_EQ(LowestInDigitColumns(kTaxDigitColumns), -999999999);
}

// Non-negative totals are grouped with commas and right-aligned in 11 characters. Negative totals
// are not grouped ("-5000"). 2,147,483,647 has 13 characters and is printed without padding.
TEST_F(AmountsAndItemsTest, TotalsAreGroupedAndRightAlignedInElevenCharacters) {
  struct Case {
    std::int32_t total;
    const char* printed;
  };
  const Case cases[] = {{110000, "    110,000"}, {999, "        999"}, {1000000, "  1,000,000"},
                        {2147483647, "2,147,483,647"}, {-5000, "      -5000"}, {0, "          0"},
                        {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.TotalAmount = c.total;
    EXPECT_EQ(TextAt(PrintedData(invoice), 20, 1060), AnsiString(c.printed)) << c.total;
    // The widest totals still end before the rule at x 260 (device 863, its pen from 861) and
    // at their own size.
    for (const DeviceOp& op : TextsWritten(SplitCopies(PrintSheet(invoice)).upper, AnsiString(c.printed))) {
      // The text cell must end by device x 860, left of the pen edge at 861.
      EXPECT_LE(op.cell.right(), 860) << c.total;
      EXPECT_EQ(op.font.Size, 10) << c.total;
    }
  }
}

// Any nonzero IsReceipt moves the strikes from form y 1035 to 1075, with the second line always 10
// below the first.
TEST_F(AmountsAndItemsTest, TheStrikeMarksAReceiptOrAClaim) {
  for (std::uint8_t flag : {0, 1, 7, 255}) {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.IsReceipt = flag;
    const std::vector<DeviceOp> strikes = PrintedData(invoice).strikes;
    ASSERT_EQ(strikes.size(), 2u) << int(flag);
    const int first = flag == 0 ? 1035 : 1075;
    EXPECT_EQ(strikes[0].from.y(), ToDevice(100 + first)) << int(flag);
    EXPECT_EQ(strikes[1].from.y(), ToDevice(100 + first + 10)) << int(flag);
  }
  // On the lower copy the strike is red.
  TaxPrint invoice;
  FillSample(invoice);
  const std::vector<DeviceOp> lower = SplitCopies(PrintSheet(invoice)).lower;
  EXPECT_EQ(lower.back().kind, Kind::Text);
  bool redStrike = false;
  // The lower copy sits 1500 form units below the upper, so its strike starts at Device(1450, 1600
  // + 1035).
  for (const DeviceOp& op : lower) redStrike |= op.kind == Kind::Line && op.from == Device(1450, 1600 + 1035) && op.pen.Color == clRed;
  EXPECT_TRUE(redStrike);
}

// Flag 2 counts as off. Only the value 1 shows unit prices.
TEST_F(AmountsAndItemsTest, UnitPricesOnlyWhenTheFlagIsExactlyOne) {
  for (std::uint8_t flag : {0, 1, 2}) {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.ShowUnitPrice = flag;
    invoice.ItemUnitPrice[0] = "1234.5";
    const Printed p = PrintedData(invoice);
    if (flag == 1) {
      EXPECT_EQ(TextAt(p, 770, 730), AnsiString("1234.50"));
    } else {
      EXPECT_TRUE(NothingAt(p, 770, 730)) << int(flag);
    }
  }
}

TEST_F(AmountsAndItemsTest, UnitPricesKeepTwoDecimalsWhereTheColumnHoldsThem) {
  // The column holds seven characters before the rule at x 900.
  EXPECT_EQ(UnitPriceColumnCharacters(), 7);
  struct Case {
    const char* price;
    const char* printed;  // nullptr: nothing
  };
  // Per these cases, a price is shown with two decimals unless it is whole and the ".00" form
  // would exceed seven characters. So 1234 becomes "1234.00", but 12500 prints as "12500".
  // 30000.004 prints as "30000". Text that is not a number prints as "0.00", and an empty price
  // prints nothing.
  const Case cases[] = {
      {"12.5", "12.50"},      {"1234.5", "1234.50"},   {"1234", "1234.00"},      {"-3", "-3.00"},
      {"12500", "12500"},     {"518150", "518150"},    {"1234567", "1234567"},   {"30000.004", "30000"},
      {"n/a", "0.00"},        {"", nullptr},
      // Wider than the column even so: a reader refuses these; printed as they are.
      {"12345.5", "12345.50"}, {"12345678", "12345678"},
  };
  for (const Case& c : cases) {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.ShowUnitPrice = 1;
    invoice.ItemUnitPrice[0] = c.price;
    const Printed p = PrintedData(invoice);
    if (c.printed == nullptr) {
      EXPECT_TRUE(NothingAt(p, 770, 730)) << c.price;
    } else {
      EXPECT_EQ(TextAt(p, 770, 730), AnsiString(c.printed)) << c.price;
    }
  }
}

// The price cell starts at device x 2087 and must end by 2396. Columns 2397 to 2400 must be navy
// and 2396 and 2401 white on rows 1995 to 2069, so the price touches neither the rule nor the
// supply.
TEST_F(AmountsAndItemsTest, APriceTheColumnHoldsLeavesTheRuleAndTheSupplyWhole) {
  // Device pixels on the upper copy: the rule at x 900 is drawn at 2399 with a pen of 4, so
  // its near edge is 2397; the supply starts at 2423. Row 0's text cell spans y 1991 to 2073.
  TaxPrint invoice;
  FillSample(invoice);
  invoice.ShowUnitPrice = 1;
  invoice.ItemUnitPrice[0] = "8888888";
  const PageRecord page = PrintSheet(invoice);
  const std::vector<DeviceOp> price = TextsWritten(SplitCopies(page).upper, "8888888");
  ASSERT_EQ(price.size(), 1u);
  EXPECT_EQ(price[0].cell.left(), 2087);
  EXPECT_LE(price[0].cell.right(), 2396);
  EXPECT_LE(price[0].cell.right() + 1, 2087 + PrintedWidth("8888888", 10));
  const PageRegion region(page, QRect(2080, 1985, 360, 95));
  for (int y = 1995; y < 2070; ++y) {
    for (int x = 2397; x <= 2400; ++x) EXPECT_EQ(region.Pixel(x, y), QColor(0, 0, 128)) << x << "," << y;
    EXPECT_EQ(region.Pixel(2396, y), QColor(Qt::white)) << y;
    EXPECT_EQ(region.Pixel(2401, y), QColor(Qt::white)) << y;
  }
  // The price's last digit is inked up to its cell.
  bool inked = false;
  for (int y = 1995; y < 2070; ++y) {
    for (int x = price[0].cell.right() - 30; x <= price[0].cell.right(); ++x) inked |= region.Pixel(x, y).lightness() < 128;
  }
  EXPECT_TRUE(inked);
}

TEST_F(AmountsAndItemsTest, ItemRowsStopAtTheFirstWhoseSupplyReadsZero) {
  struct Case {
    const char* what;
    std::vector<const char*> supplies;  // rows 0 to 3
    int rowsPrinted;
  };
  // Printing stops at the first row whose supply is empty, zero or not a number, even when later
  // rows are set. "12won" reads as 12, so its row prints, and it prints the raw text.
  const Case cases[] = {
      {"rows 0, 1 and 3 set, row 2 empty", {"100", "200", "", "400"}, 2},
      {"all four", {"1", "2", "3", "4"}, 4},
      {"row 0 reads 0", {"0", "200", "300", ""}, 0},
      {"row 0 is no number", {"abc", "200", "", ""}, 0},
      {"row 0 empty", {"", "", "", ""}, 0},
      {"a number followed by letters", {"12won", "", "", ""}, 1},
  };
  for (const Case& c : cases) {
    TaxPrint invoice;
    FillSample(invoice);
    for (int row = 0; row < 4; ++row) {
      invoice.ItemSupply[row] = c.supplies[row];
      invoice.ItemName[row] = AnsiString::Format("item %d", row);
      // Row r gets the month "0(r+1)" at x 10 and the day "1r" at x 55.
      invoice.ItemDate[row] = AnsiString::Format("2003-0%d-1%d", row + 1, row);
    }
    const Printed p = PrintedData(invoice);
    for (int row = 0; row < 4; ++row) {
      const int y = 730 + 75 * row;
      if (row < c.rowsPrinted) {
        EXPECT_EQ(TextAt(p, 110, y), AnsiString::Format("item %d", row)) << c.what;
        EXPECT_EQ(TextAt(p, 10, y), AnsiString::Format("0%d", row + 1)) << c.what;
        EXPECT_EQ(TextAt(p, 55, y), AnsiString::Format("1%d", row)) << c.what;
        EXPECT_EQ(TextAt(p, 910, y), AnsiString(c.supplies[row])) << c.what;
      } else {
        EXPECT_TRUE(NothingAt(p, 110, y)) << c.what << " row " << row;
      }
    }
  }
}

// Setting SupplierRegNo gives PrintedData a text to find. A row with only a supply prints that
// supply and no name or date.
TEST_F(AmountsAndItemsTest, ARowWithOnlyItsSupplyPrintsJustThat) {
  TaxPrint invoice;
  invoice.SupplierRegNo = "1";
  invoice.ItemSupply[0] = "5";
  const Printed p = PrintedData(invoice);
  EXPECT_EQ(TextAt(p, 910, 730), AnsiString("5"));
  EXPECT_TRUE(NothingAt(p, 110, 730));
  EXPECT_TRUE(NothingAt(p, 10, 730));
}

}  // namespace
