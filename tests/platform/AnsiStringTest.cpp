/*
 * Tests AnsiString as a holder of code page 949 bytes. It checks that lengths count bytes and that
 * positions start at 1 and are range checked. It also checks that copies do not share storage,
 * that embedded zero bytes are kept, that Format behaves like printf with a point whatever the
 * locale, and that text converts to and from Unicode.
 */
#include "platform/AnsiString.h"

#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "tests/support/TestFiles.h"

namespace {

// Each Hangul syllable takes two bytes and each ASCII character one: "(공급자 보관용)" has 6 syllables,
// two brackets and a space, so 12 + 3 = 15.
TEST(AnsiStringTest, LengthCountsBytesOfCodePage949) {
  struct Case {
    const char* utf8;
    int bytes;
  };
  const Case cases[] = {{"", 0}, {"abc", 3}, {"세금계산서", 10}, {"(공급받는자보관용)", 18}, {"(공급자 보관용)", 15}};
  for (const Case& c : cases) EXPECT_EQ(Cp949(c.utf8).Length(), c.bytes) << c.utf8;
}

TEST(AnsiStringTest, KoreanTextIsCodePage949Bytes) {
  EXPECT_EQ(Cp949("세금").Bytes(), std::string("\xBC\xBC\xB1\xDD"));
  // A lead byte followed by a byte below 0x80.
  EXPECT_EQ(Cp949("똠").Bytes(), std::string("\x8C\x63"));
}

TEST(AnsiStringTest, PositionsAreOneBasedAndRangeChecked) {
  AnsiString text("abc");
  EXPECT_EQ(text[1], 'a');
  EXPECT_EQ(text[3], 'c');
  // Positions 0 and 4 lie just outside "abc", and -1 is negative; ADD_FAILURE records a miss
  // without leaving the loop, so all three are tried.
  for (int position : {0, 4, -1}) {
    try {
      (void)text[position];
      ADD_FAILURE() << "no error at " << position;
    } catch (const ERangeError& error) {
      EXPECT_EQ(error.Message(), AnsiString("Range check error"));
    }
  }
  // A default AnsiString is empty, so even position 1 is out of range.
  EXPECT_THROW((void)AnsiString()[1], ERangeError);
}

TEST(AnsiStringTest, CopiesAreIndependent) {
  AnsiString original("2003-02-17");
  AnsiString copy = original;
  // Writing through copy[1] must leave the original unchanged, so the two strings cannot share
  // their bytes.
  copy[1] = '9';
  EXPECT_EQ(original, AnsiString("2003-02-17"));
  EXPECT_EQ(copy, AnsiString("9003-02-17"));
}

TEST(AnsiStringTest, HoldsZeroBytesButCTextEndsAtTheFirst) {
  // With an explicit length of 5 the zero byte is stored; c_str() still stops at it, so C code
  // sees only "ab".
  const AnsiString text("ab\0cd", 5);
  EXPECT_EQ(text.Length(), 5);
  EXPECT_STREQ(text.c_str(), "ab");
  EXPECT_EQ(AnsiString(nullptr).Length(), 0);
}

TEST(AnsiStringTest, FormatsLikePrintf) {
  // %03ld pads the zero to "000", and %3ld pads 1 with spaces to width 3.
  EXPECT_EQ(AnsiString::Format("%3ld,%03ld", 1L, 0L), AnsiString("  1,000"));
  EXPECT_EQ(AnsiString::Format("%11s", "110,000"), AnsiString("    110,000"));
  EXPECT_EQ(AnsiString::Format("%0.2f", 1234.5), AnsiString("1234.50"));
  EXPECT_EQ(AnsiString::Format("%s", ""), AnsiString(""));
}

TEST(AnsiStringTest, NumbersUseAPointWhateverTheLocale) {
  // German formatting would print a comma; the test is skipped where that locale is not installed.
  if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
  // The C locale is set back afterwards even when this check fails, because EXPECT does not return
  // early.
  EXPECT_EQ(AnsiString::Format("%0.2f", 2.5), AnsiString("2.50"));
  setlocale(LC_NUMERIC, "C");
}

TEST(CodepageTest, ConvertsBothWaysAndReplacesWhatDoesNotConvert) {
  EXPECT_EQ(ToUnicode(Cp949("세금계산서")), QString::fromUtf8("세금계산서"));
  EXPECT_EQ(FromUnicode(QString::fromUtf8("공급받는회사")), Cp949("공급받는회사"));
  // A lead byte at the end, and a pair that is not in the code page.
  EXPECT_EQ(ToUnicode(AnsiString("a\xB0")), QString::fromUtf8("a\xEF\xBF\xBD"));
  EXPECT_EQ(ToUnicode(AnsiString("\xFF\xFFz")), QString::fromUtf8("\xEF\xBF\xBDz"));
}

}  // namespace
