// Texts of invoice files wider than their boxes: condensed down to 60 %, then set smaller down
// to half size, their cell's top-left corner kept, ending before the next rule (or the seal).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Fonts.h"
#include "render/TextFitting.h"
#include "tests/render/SheetTest.h"

namespace {

TEST(FitTextTest, CondensesFirstThenSetsSmallerDownToHalfSize) {
  struct Case {
    const char* what;
    int bytes;
    int points;
    int room;
    std::optional<TextFit> fit;
  };
  // At 9 points a byte is 37.5 pixels wide (the em is 75); at 8, 33.5; at 7, 29; at 5, 21.
  const Case cases[] = {
      {"empty", 0, 9, 0, TextFit{9, 100}},
      {"exactly as wide as its room", 10, 9, 375, TextFit{9, 100}},
      {"a pixel too wide", 10, 9, 374, TextFit{9, 99}},
      {"five syllables before the seal", 10, 9, 322, TextFit{9, 85}},
      {"exactly 60 %", 10, 9, 225, TextFit{9, 60}},
      {"below 60 %: a point smaller, as wide as fits", 10, 9, 224, TextFit{8, 66}},
      {"a long business type", 31, 9, 610, TextFit{7, 67}},
      {"at half size", 25, 9, 322, TextFit{5, 61}},
      {"not even at half size and 60 %", 26, 9, 322, std::nullopt},
      {"half of an odd size is rounded up", 24, 11, 300, std::nullopt},
      {"no room at all", 1, 9, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitText(AnsiString(std::string(static_cast<std::size_t>(c.bytes), 'x')), c.points, c.room), c.fit) << c.what;
  }
  EXPECT_EQ(SmallestFittedSize(14), 7);
  EXPECT_EQ(SmallestFittedSize(9), 5);
}

// Widths are worked out from the bytes; the face that prints every data text must be no wider.
TEST(FitTextTest, TheGothicFaceIsAsWideAsTheBytesSay) {
  for (const int points : {5, 9, 10, 14}) {
    const TFont font{Cp949("돋움체"), points, clBlack};
    const int em = TextCellHeight(points);
    EXPECT_NEAR(MeasureText(font, QStringLiteral(u"가"), QPoint()).cell.width(), em, 1) << points;
    EXPECT_NEAR(MeasureText(font, QStringLiteral(u"통신업"), QPoint()).cell.width(), 3 * em, 1) << points;
    EXPECT_NEAR(MeasureText(font, QStringLiteral("W"), QPoint()).cell.width(), em / 2.0, 1) << points;
    EXPECT_NEAR(MeasureText(font, QStringLiteral("12345678"), QPoint()).cell.width(), 4 * em, 1) << points;
    TFont condensed = font;
    condensed.Width = 60;
    EXPECT_NEAR(MeasureText(condensed, QStringLiteral(u"통신업"), QPoint()).cell.width(), 1.8 * em, 1) << points;
  }
}

TEST(FitTextTest, ACondensedTextIsPaintedNarrowerInsideItsCell) {
  TFont condensed{Cp949("돋움체"), 14, clBlack};
  condensed.Width = 60;
  const DeviceOp op = MeasuredText(condensed, QStringLiteral(u"통신업,도소매"), QPoint(40, 60));
  const QImage image = PaintedAlone(op, QSize(1200, 300), QColor(0, 0, 255));
  int inkRight = -1;
  int inkOutside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() >= 128 || c.blue() >= 128) continue;
      inkRight = std::max(inkRight, x);
      inkOutside += !op.cell.contains(x, y);
    }
  }
  EXPECT_EQ(op.cell.width(), 456);  // 6.5 em of 117 pixels at 60 %
  EXPECT_EQ(inkOutside, 0);
  EXPECT_GE(inkRight, op.cell.right() - op.cell.height() / 4) << "drawn at full width, cut off or left narrow";
}

class FittedPageTest : public SheetTest {
 protected:
  // An invoice of a file: its texts are fitted.
  static TaxPrint FileInvoice() {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.FitTexts = true;
    return invoice;
  }
};

// Each field, given a text wider than its box, prints whole within it: from the field's own
// top-left corner to before the near edge of the first rule to its right.
TEST_F(FittedPageTest, EveryDataTextEndsBeforeTheRuleToItsRight) {
  struct Case {
    const char* what;
    AnsiString TaxPrint::*field;
    int x, y, points;
    int edge;  // device x of the near edge of the bounding rule's pen, upper copy
    const char* text = "통신업,도소매,부동산,사업서비스";  // an issued invoice's business type
  };
  const Case cases[] = {
      {"supplier's registration number: thick box rule at 760", &TaxPrint::SupplierRegNo, 155, 175, 14, 2059},
      {"buyer's registration number: the outer frame", &TaxPrint::BuyerRegNo, 915, 175, 14, 3907},
      {"supplier's representative: thin rule at 760", &TaxPrint::SupplierOwner, 550, 245, 9, 2061},
      {"buyer's representative: the seal circle at 1475", &TaxPrint::BuyerOwner, 1340, 245, 9, 3777, "홍길동외세명의공동대표"},
      {"supplier's business type: rule at 410", &TaxPrint::SupplierBizType, 155, 410, 9, 1221},
      {"supplier's business item: thin rule at 760", &TaxPrint::SupplierBizItem, 480, 410, 9, 2061},
      {"buyer's business type: rule at 1180", &TaxPrint::BuyerBizType, 915, 410, 9, 3069},
      {"buyer's business item: the outer frame", &TaxPrint::BuyerBizItem, 1240, 410, 9, 3907},
  };
  for (const Case& c : cases) {
    TaxPrint invoice = FileInvoice();
    const AnsiString text = Cp949(c.text);
    invoice.*c.field = text;
    const std::vector<DeviceOp> written = TextsWritten(SplitCopies(PrintSheet(invoice)).upper, text);
    ASSERT_EQ(written.size(), 1u) << c.what;
    const DeviceOp& op = written[0];
    EXPECT_EQ(op.from, Device(100 + c.x, 100 + c.y)) << c.what;
    EXPECT_EQ(op.cell.topLeft(), op.from) << c.what;
    EXPECT_LT(op.cell.right(), c.edge) << c.what;
    EXPECT_GT(op.cell.right(), c.edge - TextCellHeight(c.points)) << c.what << ": fitted narrower than need be";
    EXPECT_GE(op.font.Width, 60) << c.what;
    EXPECT_LE(op.font.Width, 100) << c.what;
    EXPECT_GE(op.font.Size, (c.points + 1) / 2) << c.what;
    EXPECT_LE(op.font.Size, c.points) << c.what;
    EXPECT_TRUE(op.font.Width < 100 || op.font.Size < c.points) << c.what << ": not fitted at all";
  }
}

TEST_F(FittedPageTest, ItemTextsAndSecondLinesEndBeforeTheirRules) {
  TaxPrint invoice = FileInvoice();
  invoice.ItemName[0] = Cp949("정밀기계 부품 가공 및 조립 작업비 일체");  // 38 bytes at 10 points
  invoice.ItemNote[0] = "NOTE-1234567890";
  invoice.ShowUnitPrice = 1;
  invoice.ItemUnitPrice[0] = "12345678";
  invoice.BuyerAddress = Cp949("서울특별시 영등포구 여의대로 24 전국경제인연합회관 12층 대회의실 옆 사무동");
  const std::vector<DeviceOp> upper = SplitCopies(PrintSheet(invoice)).upper;
  struct Case {
    const char* what;
    AnsiString text;
    int x, y;
    int edge;
  };
  const Case cases[] = {
      {"item name: column rule at 450", invoice.ItemName[0], 110, 730, 1317},
      {"item note: the outer frame", "NOTE-1234567890", 1410, 730, 3907},
      {"unit price: column rule at 900, whole", "12345678", 770, 730, 2397},
      {"second line of the buyer's address: the outer frame",
       Cp949("국경제인연합회관 12층 대회의실 옆 사무동"), 915, 355, 3907},
  };
  for (const Case& c : cases) {
    const std::vector<DeviceOp> written = TextsWritten(upper, c.text);
    ASSERT_EQ(written.size(), 1u) << c.what;
    EXPECT_EQ(written[0].cell.topLeft(), Device(100 + c.x, 100 + c.y)) << c.what;
    EXPECT_LT(written[0].cell.right(), c.edge) << c.what;
    EXPECT_LT(written[0].font.Width, 100) << c.what;
  }
}

// A buyer's representative wider than its box ends before the seal circle: the circle and its
// mark print exactly as with no representative at all.
TEST_F(FittedPageTest, ALongRepresentativeLeavesTheSealCircleAndMarkAlone) {
  TaxPrint without = FileInvoice();
  without.BuyerOwner = AnsiString();
  TaxPrint with = FileInvoice();
  with.BuyerOwner = Cp949("홍길동외세명의공동대표");
  const QRect seal(3777, 820, 90, 95);
  const PageRegion before(PrintSheet(without), seal);
  const PageRegion after(PrintSheet(with), seal);
  int changed = 0;
  for (int y = seal.top(); y <= seal.bottom(); ++y) {
    for (int x = seal.left(); x <= seal.right(); ++x) changed += before.Pixel(x, y) != after.Pixel(x, y);
  }
  EXPECT_EQ(changed, 0);
  const PageRegion left(PrintSheet(with), QRect(3456, 830, 300, 70));
  int ink = 0;
  for (int y = 830; y < 900; ++y) {
    for (int x = 3456; x < 3756; ++x) ink += left.Pixel(x, y) != QColor(255, 255, 255);
  }
  EXPECT_GT(ink, 300) << "the representative is printed";
}

// The built-in sample prints every text as it stands, as the form always has.
TEST_F(FittedPageTest, RecordsNotFromFilesPrintTheirTextsAsTheyStand) {
  TaxPrint invoice;
  FillSample(invoice);
  invoice.SupplierBizType = Cp949("통신업,도소매,부동산,사업서비스");
  const std::vector<DeviceOp> written = TextsWritten(SplitCopies(PrintSheet(invoice)).upper, invoice.SupplierBizType);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].font.Size, 9);
  EXPECT_EQ(written[0].font.Width, 100);
  EXPECT_NEAR(written[0].cell.width(), 31 * 75 / 2, 1);
}

}  // namespace
