// Where text stands: its cell is one em high with the baseline at 0.86 of it, so that text
// covers only the rules under its characters, not the rules the form leaves visible.
#include <gtest/gtest.h>

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "app/PrintCommand.h"
#include "invoice/TaxPrint.h"
#include "output/PagePainter.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "tests/support/PageQueries.h"

namespace {

using Kind = DeviceOp::Kind;

const QColor kNavy(0, 0, 128);
const QColor kWhite(255, 255, 255);

// How many pixels of row `y` from `left` to `right` (inclusive) are not `color`.
int PixelsNotOfColor(const PageRecord& page, int y, int left, int right, const QColor& color) {
  const PageRegion row(page, QRect(QPoint(left, y), QPoint(right, y)));
  int others = 0;
  for (int x = left; x <= right; ++x) others += row.Pixel(x, y) != color;
  return others;
}

class TextCellTest : public PrintingTest {
 protected:
  const PageRecord& SamplePage() {
    PrintSampleInvoice();
    return jobs_->back().pages.at(0);
  }
};

TEST_F(TextCellTest, CellIsOneEmHighWithTheBaselineAt86Percent) {
  struct Case {
    const char* face;
    int size;
    const char* text;
    int height;
    int baseline;
  };
  const Case cases[] = {
      {"돋움체", 5, "(대표자)", 42, 36},    {"돋움체", 7, "인", 58, 50},  {"돋움체", 8, "1234", 67, 58},
      {"돋움체", 14, "111-11-11111", 117, 101}, {"명조체", 18, "세금계산서", 150, 129},
  };
  TCanvas* canvas = Printer()->Canvas();
  Printer()->BeginDoc();
  for (const Case& c : cases) {
    canvas->Font = TFont{Cp949(c.face), c.size, clBlack};
    canvas->TextOut(100, 200, Cp949(c.text));
    const DeviceOp& op = canvas->Page().ops.back();
    EXPECT_EQ(TextCellHeight(c.size), c.height) << c.size;
    EXPECT_EQ(op.cell.topLeft(), QPoint(100, 200)) << c.size;
    EXPECT_EQ(op.cell.height(), c.height) << c.size;
    EXPECT_EQ(op.ascent, c.baseline) << c.size;
    // As wide as the text's advance at that em, and the pen stops at its end.
    EXPECT_EQ(op.cell.width(), qRound(QFontMetricsF(DeviceFont(canvas->Font)).horizontalAdvance(op.unicode)))
        << c.size;
    EXPECT_EQ(canvas->PenPos(), QPoint(100 + op.cell.width(), 200)) << c.size;
    // Measuring gives the same cell as writing.
    const TextCell measured = MeasureText(canvas->Font, op.unicode, QPoint(100, 200));
    EXPECT_EQ(measured.cell, op.cell) << c.size;
    EXPECT_EQ(measured.ascent, op.ascent) << c.size;
  }
  // The gothic face is fixed-pitch: Hangul one em wide, Latin half an em.
  canvas->Font = TFont{Cp949("돋움체"), 8, clBlack};
  canvas->TextOut(0, 0, Cp949("공급자"));
  EXPECT_NEAR(canvas->Page().ops.back().cell.width(), 3 * 67, 3);
  canvas->TextOut(0, 0, "1234");
  EXPECT_NEAR(canvas->Page().ops.back().cell.width(), 4 * 67 / 2, 3);
}

TEST_F(TextCellTest, TheGlyphsAreDrawnInsideTheirCell) {
  // Painted alone on a blue page: the white cell shows where it lies, and no glyph ink falls
  // outside it for the Hangul and digits of the form.
  for (const char* face : {"돋움체", "명조체"}) {
    const DeviceOp op = MeasuredText(TFont{Cp949(face), 14, clBlack}, QStringLiteral(u"공급받는자 123-45 인"), QPoint(40, 60));
    const QImage image = PaintedAlone(op, QSize(1200, 300), QColor(0, 0, 255));
    int inkOutside = 0;
    int inkInside = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const bool ink = c.red() < 128 && c.blue() < 128;
        (op.cell.contains(x, y) ? inkInside : inkOutside) += ink;
      }
    }
    EXPECT_EQ(inkOutside, 0) << face;
    EXPECT_GT(inkInside, 1000) << face;
    EXPECT_EQ(image.pixelColor(op.cell.topLeft()), kWhite) << face;
    EXPECT_EQ(image.pixelColor(op.cell.left() - 1, op.cell.top()), QColor(0, 0, 255)) << face;
    EXPECT_EQ(image.pixelColor(op.cell.left(), op.cell.bottom() + 1), QColor(0, 0, 255)) << face;
  }
}

TEST_F(TextCellTest, EachTextIsPaintedInItsOwnSizeAndColourWhateverCameBefore) {
  // One text after another on one page, each changing one thing from the text before it: its
  // glyphs fill most of its own cell's height and end where the cell ends, in its own colour.
  struct Case {
    const char* face;
    int size;
    TColor colour;
  };
  const Case cases[] = {
      {"돋움체", 14, clBlack}, {"돋움체", 5, clBlack}, {"돋움체", 14, clBlack}, {"돋움체", 14, clRed},
      {"명조체", 14, clRed},   {"돋움체", 14, clNavy}, {"돋움체", 8, clNavy},
  };
  PageRecord page;
  page.paper = PaperGeometry{QSize(1000, 1800), QPoint(0, 0)};
  int top = 60;
  for (const Case& c : cases) {
    DeviceOp op;
    op.kind = Kind::Text;
    op.font = TFont{Cp949(c.face), c.size, c.colour};
    op.unicode = QStringLiteral(u"공급 인");
    const TextCell cell = MeasureText(op.font, op.unicode, QPoint(40, top));
    op.cell = cell.cell;
    op.ascent = cell.ascent;
    page.ops.push_back(op);
    top += 150 + 40;
  }
  const QImage image = RenderPage(page);
  for (std::size_t i = 0; i < page.ops.size(); ++i) {
    const DeviceOp& op = page.ops[i];
    const QColor colour(op.font.Color.red, op.font.Color.green, op.font.Color.blue);
    int inkTop = -1;
    int inkBottom = -1;
    int inkLeft = image.width();
    int inkRight = -1;
    int inkOfItsColour = 0;
    // A band wider than the cell, short of the texts above and below.
    for (int y = op.cell.top() - 35; y <= op.cell.bottom() + 35; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c == kWhite) continue;
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        inkOfItsColour += c == colour;
      }
    }
    const int inkHeight = inkBottom - inkTop + 1;
    EXPECT_GE(inkHeight, op.cell.height() * 6 / 10) << "text " << i << " drawn too small";
    EXPECT_LE(inkHeight, op.cell.height()) << "text " << i << " drawn too large";
    EXPECT_GT(inkOfItsColour, 20) << "text " << i << " not in its own colour";
    // Drawn in the face it was measured in, the glyphs end where its cell ends.
    EXPECT_GE(inkLeft, op.cell.left()) << "text " << i;
    EXPECT_GE(op.cell.right(), inkRight) << "text " << i << " drawn wider than measured";
    EXPECT_LE(op.cell.right() - inkRight, op.cell.height() / 4) << "text " << i << " drawn narrower than measured";
  }
}

TEST_F(TextCellTest, TheRuleUnderTheRegistrationNumbersStaysWhole) {
  const PageRecord& page = SamplePage();
  // The supplier's rule (4 pixels thick) and the bottom of the recipient's box (8 thick), both
  // at form y 230 of the upper copy, device y 791: rows 789 to 792 are ink in both.
  for (const char* number : {"111-11-11111", "123-12-12345"}) {
    const std::vector<DeviceOp> written = TextsWritten(page.ops, number);
    ASSERT_EQ(written.size(), 2u) << number;
    const QRect cell = written[0].cell;
    EXPECT_EQ(written[0].font.Size, 14);
    EXPECT_EQ(cell.height(), 117);
    for (int y = 789; y <= 792; ++y) EXPECT_EQ(PixelsNotOfColor(page, y, cell.left(), cell.right(), kNavy), 0) << number;
  }
  EXPECT_EQ(PageRegion(page, QRect(1000, 791, 1, 1)).Pixel(1000, 791), kNavy);
  EXPECT_EQ(PageRegion(page, QRect(2800, 791, 1, 1)).Pixel(2800, 791), kNavy);
}

TEST_F(TextCellTest, TheSealMarkLeavesTheCircleWhole) {
  const PageRecord& sample = SamplePage();
  const std::vector<DeviceOp> upper = SplitCopies(sample).upper;
  const std::vector<DeviceOp> circles = OfKind(upper, Kind::Ellipse);
  const std::vector<DeviceOp> marks = TextsWritten(upper, Cp949("인"));
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].cell, QRect(3791, 839, marks[0].cell.width(), 58));

  PageRecord circleAlone;
  circleAlone.paper = sample.paper;
  circleAlone.ops = {circles[0]};
  PageRecord circleAndMark = circleAlone;
  circleAndMark.ops.push_back(marks[0]);
  const QRect around(3760, 810, 120, 120);
  const PageRegion before(circleAlone, around);
  const PageRegion after(circleAndMark, around);
  // The circle's box is 3779..3860 by 827..908: centre (3819.5, 867.5), radius 40.5, outline 4
  // pixels wide. Whole means every ray from the centre still crosses the outline's ink.
  const QPointF centre(3819.5, 867.5);
  auto crossesInk = [&](const PageRegion& region, double degrees) {
    const double a = qDegreesToRadians(degrees);
    for (double r = 36; r <= 46; r += 0.25) {
      const QPoint p = (centre + r * QPointF(std::cos(a), std::sin(a))).toPoint();
      if (region.Pixel(p) == kNavy) return true;
    }
    return false;
  };
  for (int degrees = 0; degrees < 360; ++degrees) {
    ASSERT_TRUE(crossesInk(before, degrees)) << degrees;
    EXPECT_TRUE(crossesInk(after, degrees)) << "a gap in the circle at " << degrees << " degrees";
  }
  int mark = 0;
  for (int y = 839; y < 839 + 58; ++y) {
    for (int x = 3791; x < 3849; ++x) mark += after.Pixel(x, y) != kWhite && before.Pixel(x, y) == kWhite;
  }
  EXPECT_GT(mark, 100) << "the mark stands inside the circle";
}

TEST_F(TextCellTest, TheSecondLineOfASplitTradeNameLeavesTheRuleBelowWhole) {
  TaxPrint invoice;
  invoice.SupplierName = Cp949("가나다라마바사아자차");  // 20 bytes: two lines
  invoice.BuyerName = Cp949("공급받는회사의긴상호");
  invoice.BeginPrint();
  invoice.PrintSheet();
  invoice.EndPrint();
  const PageRecord& page = jobs_->back().pages.at(0);
  const std::vector<DeviceOp> upper = SplitCopies(page).upper;
  // The second lines start at form (155, 270) and (915, 270) of the upper copy; the rule
  // below them, at form y 310, lies at device y 983.
  for (const QPoint topLeft : {Device(255, 370), Device(1015, 370)}) {
    const std::vector<DeviceOp> written = TextsAt(upper, topLeft);
    ASSERT_EQ(written.size(), 1u) << topLeft.x();
    const QRect cell = written[0].cell;
    EXPECT_EQ(written[0].font.Size, 11);
    EXPECT_EQ(cell.height(), 92);
    EXPECT_GE(cell.width(), 3 * 92);
    EXPECT_EQ(PixelsNotOfColor(page, 983, cell.left(), cell.right(), kNavy), 0) << topLeft.x();
  }
}

}  // namespace
