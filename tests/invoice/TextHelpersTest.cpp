/*
 * Checks the helpers that lay out invoice text. SplitPoint and SubText cut text by byte position,
 * GroupThousands and the number conversions read text leniently, and CharAt gives checked
 * one-based access. PrintedWidth and CharactersWithin estimate the pixels a text takes at a font
 * size. The two-byte cases use CP949 text built by Cp949, so splitting must step over lead and
 * trail bytes. The last test compares the width estimate with the real metrics of a gothic face at
 * several sizes.
 */
#include "invoice/TextHelpers.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "invoice/TaxPrint.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Fonts.h"
#include "tests/support/TestFiles.h"

namespace {

// Appends piece the given number of times; a count of zero or less gives an empty text.
AnsiString Repeat(const AnsiString& piece, int times) {
  AnsiString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(SplitPointTest, FindsTheLastCharacterStartWithinTheLimit) {
  const TaxPrint helpers;
  struct Case {
    const char* what;
    AnsiString text;
    int limit;
    int expected;
  };
  // The expected value is the one-based position of the last character that starts at or before
  // limit. Eight two-byte characters start at 1, 3, …, 15, which gives 15; after a leading "a"
  // they start at 2, 4, …, 14, 16, which gives 14. Each character is stepped over whole, so a
  // trail byte below 0x80 is never taken for a start, and a zero byte at position p stops the walk
  // at p.
  const Case cases[] = {
      {"16 one-byte characters", Repeat("a", 16), 15, 15},
      {"8 two-byte characters", Repeat(Cp949("가"), 8), 15, 15},
      {"a two-byte character on 14 and 15", AnsiString("a") + Repeat(Cp949("가"), 8), 15, 14},
      {"trail bytes below 0x80 are not character starts", AnsiString("a") + Repeat(Cp949("똠"), 8), 15, 14},
      {"two-byte characters with low trail bytes", Repeat(Cp949("똠"), 8), 15, 15},
      {"40 one-byte characters, address limit", Repeat("x", 40), 36, 36},
      {"two-byte character on 35 and 36", Repeat("x", 34) + Repeat(Cp949("주"), 3), 36, 35},
      {"a zero byte ends the walk", AnsiString("abc\0defghijklmnopq", 18), 15, 4},
      {"a zero byte first: nothing to split", AnsiString("\0abcdefghijklmnopq", 18), 15, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(helpers.SplitPoint(c.text, c.limit), c.expected) << c.what;
}

TEST(SplitPointTest, LeavesItsArgumentsSourceAlone) {
  const TaxPrint helpers;
  const AnsiString name = Repeat(Cp949("가"), 10);
  helpers.SplitPoint(name, 15);
  EXPECT_EQ(name, Repeat(Cp949("가"), 10));
}

TEST(SplitPointDeathTest, ATextNoLongerThanTheLimitIsAProgrammingError) {
  const TaxPrint helpers;
  // SplitPoint requires text.Length() > limit, so a text of exactly limit bytes, or an empty text,
  // aborts with the precondition message instead of returning a position.
  EXPECT_DEATH(helpers.SplitPoint(Repeat("a", 15), 15), "broken precondition: text.Length\\(\\) > limit");
  EXPECT_DEATH(helpers.SplitPoint(AnsiString(), 3), "broken precondition");
}

TEST(SubTextTest, CutsByByteOffset) {
  const TaxPrint helpers;
  struct Case {
    AnsiString text;
    int offset;
    int count;
    AnsiString expected;
  };
  // Offsets are zero-based byte positions. A range that runs past the end is clipped, so offset 9
  // of the ten-byte date gives "7", and an offset at or past the end gives an empty text.
  const Case cases[] = {
      {"2003-02-17", 2, 2, "03"}, {"2003-02-17", 5, 2, "02"}, {"2003-02-17", 8, 2, "17"},
      {"2003-02-17", 9, 2, "7"},  {"2003-02-17", 10, 2, ""},  {"2003-02-17", 11, 2, ""},
      {"", 0, 2, ""},             {"2003-02-17", 0, 0, ""},   {"1234567890123", 10, 2, "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(helpers.SubText(c.text, c.offset, c.count), c.expected) << c.text.c_str() << " @" << c.offset;
}

TEST(GroupThousandsTest, GroupsWithAPaddedLeadingGroup) {
  const TaxPrint helpers;
  struct Case {
    AnsiString text;
    AnsiString expected;
  };
  // The text is read leniently as a number: "" and "abc" give 0, "12ab" gives 12, and "  +42"
  // gives 42. The number is then grouped by threes. Values below 1000 and negative values come
  // back ungrouped. A one-digit leading group gets two spaces before it for 1,000 and 1,000,000,
  // but not for 1,000,000,000.
  const Case cases[] = {
      {"999", "999"},           {"1000", "  1,000"},          {"100000", "100,000"},
      {"110000", "110,000"},    {"999999", "999,999"},        {"1000000", "  1,000,000"},
      {"999999999", "999,999,999"}, {"1000000000", "1,000,000,000"}, {"2147483647", "2,147,483,647"},
      {"-5000", "-5000"},       {"-2147483648", "-2147483648"},
      {"", "0"},                {"12ab", "12"},               {"123456ab", "123,456"},
      {"  +42", "42"},          {"abc", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(helpers.GroupThousands(c.text), c.expected) << c.text.c_str();
}

TEST(ConversionTest, TextToIntegerIsLenient) {
  struct Case {
    AnsiString text;
    long expected;
  };
  // Leading whitespace is skipped, one optional sign is read, then digits until the first other
  // character. "--1" and text with no digits give 0, and "\t 5 6" gives 5.
  const Case cases[] = {{"100000", 100000}, {"  -12x", -12}, {"+7", 7}, {"--1", 0}, {"", 0},
                        {"abc", 0},         {"\t 5 6", 5},   {"0", 0},  {"-0", 0}, {"2147483647", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(TextToInteger(c.text), c.expected) << c.text.c_str();
}

TEST(ConversionTest, UnitPricesPrintWithTwoDecimals) {
  struct Case {
    AnsiString text;
    AnsiString printed;
  };
  // A leading decimal number with an optional exponent is read. Hexadecimal and "inf" read as 0,
  // an exponent marker with no digits after it is ignored ("3e" gives 3), and a comma ends the
  // number.
  const Case cases[] = {{"1500", "1500.00"}, {"1.5", "1.50"},   {" -2.5e2x", "-250.00"}, {"abc", "0.00"},
                        {"", "0.00"},        {"0x10", "0.00"},  {"inf", "0.00"},         {".25", "0.25"},
                        {"3e", "3.00"},      {"12,345", "12.00"}};
  for (const Case& c : cases) EXPECT_EQ(AnsiString::Format("%0.2f", TextToFloat(c.text)), c.printed) << c.text.c_str();
}

TEST(ConversionTest, DecimalTextAndRightAlignment) {
  EXPECT_EQ(DecimalText(100000), AnsiString("100000"));
  EXPECT_EQ(DecimalText(-5000), AnsiString("-5000"));
  EXPECT_EQ(DecimalText(0), AnsiString("0"));
  // Right alignment pads to eleven characters but never truncates a longer text.
  EXPECT_EQ(AnsiString::Format("%11s", "100,000"), AnsiString("    100,000"));
  EXPECT_EQ(AnsiString::Format("%11s", "123456789012"), AnsiString("123456789012"));
}

TEST(CharAtTest, ReadsAndWritesOneTextOnly) {
  AnsiString date("2003-02-17");
  AnsiString copy = date;
  // Positions are one-based; position 0 and one past the length both throw ERangeError.
  EXPECT_EQ(CharAt(date, 1), '2');
  EXPECT_EQ(CharAt(date, 10), '7');
  // Writing through CharAt changes only copy, although copy was made from date.
  CharAt(copy, 1) = '1';
  EXPECT_EQ(copy, AnsiString("1003-02-17"));
  EXPECT_EQ(date, AnsiString("2003-02-17"));
  for (int position : {0, 11}) {
    try {
      CharAt(date, position);
      ADD_FAILURE() << position;
    } catch (const ERangeError& error) {
      EXPECT_EQ(error.Message(), AnsiString("Range check error"));
    }
  }
}

}  // namespace

namespace {

TEST(PrintedWidthTest, HalfAnEmAByteAtTheTextsSize) {
  // At size 10 the em is 83 pixels: a byte takes 41.5, rounded up over the whole text.
  EXPECT_EQ(PrintedWidth("1234567", 10), 291);
  EXPECT_EQ(PrintedWidth("12500.00", 10), 332);
  // The em grows with the size: 92 pixels at 11 and 117 at 14, so each two-byte character takes
  // one full em.
  EXPECT_EQ(PrintedWidth(Cp949("가"), 11), 92);
  EXPECT_EQ(PrintedWidth(Cp949("세금계산서"), 14), 5 * 117);
  EXPECT_EQ(PrintedWidth(AnsiString("ab\0cd", 5), 10), 83);  // up to the zero byte, as printed
  EXPECT_EQ(PrintedWidth("", 10), 0);
  // CharactersWithin works the other way and rounds down: 310 / 41.5 is about 7.47, which gives 7,
  // and 331 pixels is just short of 8 bytes.
  EXPECT_EQ(CharactersWithin(310, 10), 7);
  EXPECT_EQ(CharactersWithin(332, 10), 8);
  EXPECT_EQ(CharactersWithin(331, 10), 7);
  EXPECT_EQ(CharactersWithin(0, 10), 0);
}

TEST(PrintedWidthTest, TheGothicFaceTakesNoMoreThanThat) {
  // At each size the gothic face's Korean glyphs must be one em wide, and Latin letters and digits
  // half an em, within 1/32 pixel; counting bytes in PrintedWidth relies on this.
  for (const int size : {5, 8, 9, 10, 11, 12, 14}) {
    const TFont font{Cp949("돋움체"), size, clBlack};
    const QFontMetricsF metrics(DeviceFont(font));
    const double em = TextCellHeight(size);
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("가")), em, 1.0 / 32) << size;
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("한")), em, 1.0 / 32) << size;
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("A")), em / 2, 1.0 / 32) << size;
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("1")), em / 2, 1.0 / 32) << size;
    for (const AnsiString& text : {AnsiString("1234567"), Cp949("통신업,도소매,부동산"), AnsiString("Blue River Trading Co.")}) {
      // The measured cell may fall up to one pixel below the estimate but never above it, so for
      // these texts the estimate never undercounts.
      const int measured = MeasureText(font, ToUnicode(text), QPoint()).cell.width();
      EXPECT_LE(measured, PrintedWidth(text, size)) << size << " " << text.c_str();
      EXPECT_GE(measured, PrintedWidth(text, size) - 1) << size << " " << text.c_str();
    }
  }
}

}  // namespace
