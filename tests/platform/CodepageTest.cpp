// A system whose iconv lacks the code page's converter: texts are not silently emptied, and
// the error about it can still be shown.
#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "tests/support/Errors.h"
#include "tests/support/PrintingIntoMemory.h"
#include "tests/support/TestFiles.h"

namespace {

class MissingConverterTest : public PrintingIntoMemory {
 protected:
  void SetUp() override {
    PrintingIntoMemory::SetUp();
    korean_ = Cp949("세금계산서");
    SetCodePageConverter("NO-SUCH-CODEPAGE-949");
  }
  void TearDown() override {
    SetCodePageConverter("CP949");
    PrintingIntoMemory::TearDown();
  }

  AnsiString korean_;
};

TEST_F(MissingConverterTest, KoreanTextIsAnErrorThatSaysWhatToInstall) {
  const std::string expected =
      "Cannot convert text from NO-SUCH-CODEPAGE-949 to UTF-8: the system's iconv has no such converter. Install "
      "the GNU C library's character set modules (gconv), or unset GCONV_PATH if it points elsewhere.";
  EXPECT_EQ(ThrownMessageUtf8<Exception>([&] { ToUnicode(korean_); }, "no error"), expected);
  EXPECT_TRUE(ThrownMessageUtf8<Exception>([] { FromUnicode(QStringLiteral(u"세금")); }, "no error")
                  .starts_with("Cannot convert text from UTF-8 to NO-SUCH"));

  // Writing such a text on the canvas fails rather than printing nothing.
  Printer()->BeginDoc();
  Printer()->Canvas()->Font.Name = "Courier";
  EXPECT_EQ(ThrownMessageUtf8<Exception>([&] { Printer()->Canvas()->TextOut(10, 10, korean_); }, "no error"), expected);
  EXPECT_TRUE(Printer()->Canvas()->Page().ops.empty());
}

TEST_F(MissingConverterTest, PlainAsciiNeedsNoConverter) {
  EXPECT_EQ(ToUnicode("Printing in progress"), QStringLiteral("Printing in progress"));
  EXPECT_EQ(FromUtf8("Stream read error"), AnsiString("Stream read error"));
  EXPECT_EQ(FromUnicode(QStringLiteral("Cannot open file Stamp.bmp")), AnsiString("Cannot open file Stamp.bmp"));
  EXPECT_EQ(ToUnicode(AnsiString("a\0b", 3)), QString::fromLatin1("a\0b", 3));
  EXPECT_EQ(ToUnicode(""), QString());
  // A printer error reaches the user without the converter.
  EXPECT_EQ(ThrownMessageUtf8<Exception>([] { Printer()->NewPage(); }, "no error"), "Printer is not currently printing");
}

}  // namespace
