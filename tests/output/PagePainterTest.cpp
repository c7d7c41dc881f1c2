// Which white text cells the page painter fills first on blank paper: those that cover nothing
// drawn before them, worked out from the page's own operations.
#include "output/PagePainter.h"

#include <gtest/gtest.h>

namespace {

using Kind = DeviceOp::Kind;

DeviceOp Rule(QPoint from, QPoint to, int width) {
  DeviceOp op;
  op.kind = Kind::Line;
  op.from = from;
  op.to = to;
  op.pen = TPen{clBlack, width};
  return op;
}

DeviceOp Text(QRect cell, TBrush brush = TBrush{}) {
  DeviceOp op;
  op.kind = Kind::Text;
  op.cell = cell;
  op.ascent = cell.height() * 86 / 100;
  op.text = "8";
  op.unicode = QStringLiteral("8");
  op.brush = brush;
  return op;
}

DeviceOp Ellipse(QPoint from, QPoint to, int width) {
  DeviceOp op = Rule(from, to, width);
  op.kind = Kind::Ellipse;
  return op;
}

DeviceOp Image(QPoint at, QSize size) {
  DeviceOp op;
  op.kind = Kind::Image;
  op.from = at;
  op.image = QImage(size, QImage::Format_RGB32);
  op.image.fill(Qt::black);
  return op;
}

TEST(PagePainterTest, AWhiteCellIsFilledFirstExactlyWhenItCoversNothingDrawnBefore) {
  struct Case {
    const char* what;
    DeviceOp before;
    QRect cell;
    bool idle;
  };
  // A rule of width w reaches w / 2 + 1 pixels from its centre line, round at its ends; a text
  // a pixel around its cell; a cell takes the pixels from its left to its right and its top to
  // its bottom.
  const Case cases[] = {
      {"below a rule of 3, two pixels clear", Rule({0, 100}, {300, 100}, 3), QRect(50, 103, 40, 20), true},
      {"below a rule of 3, within its antialiased pixel", Rule({0, 100}, {300, 100}, 3), QRect(50, 102, 40, 20), false},
      {"above a rule of 3, within its antialiased pixel", Rule({0, 100}, {300, 100}, 3), QRect(50, 78, 40, 20), false},
      {"above a rule of 3, clear", Rule({0, 100}, {300, 100}, 3), QRect(50, 77, 40, 20), true},
      {"past a rule's end, clear of its cap", Rule({0, 100}, {100, 100}, 4), QRect(103, 90, 40, 20), true},
      {"past a rule's end, within its cap", Rule({0, 100}, {100, 100}, 4), QRect(102, 90, 40, 20), false},
      {"beside a round cap's corner, inside the cap's box", Rule({0, 100}, {100, 100}, 6), QRect(103, 103, 40, 20), true},
      {"beside a round cap's corner, within the cap", Rule({0, 100}, {100, 100}, 6), QRect(102, 102, 40, 20), false},
      {"beside a slanted rule", Rule({0, 0}, {200, 200}, 1), QRect(120, 40, 40, 40), true},
      {"across a slanted rule", Rule({0, 0}, {200, 200}, 1), QRect(100, 60, 40, 60), false},
      {"a pixel beside a text's cell", Text(QRect(0, 0, 50, 117)), QRect(51, 0, 50, 117), true},
      {"next to a text's cell, within its glyphs' antialiasing", Text(QRect(0, 0, 50, 117)), QRect(50, 0, 50, 117), false},
      {"below a clear text's cell, within its glyphs' antialiasing", Text(QRect(0, 0, 50, 117), TBrush{clWhite, bsClear}), QRect(0, 117, 50, 117), false},
      {"a pixel below a text's cell", Text(QRect(0, 0, 50, 117)), QRect(0, 118, 50, 117), true},
      {"beside a picture", Image({10, 10}, {100, 100}), QRect(110, 10, 50, 20), true},
      {"over a picture's last column", Image({10, 10}, {100, 100}), QRect(109, 10, 50, 20), false},
      {"beside an ellipse's box and half its pen and a pixel", Ellipse({10, 10}, {110, 110}, 2), QRect(112, 10, 50, 20), true},
      {"within an ellipse's pen", Ellipse({10, 10}, {110, 110}, 2), QRect(111, 10, 50, 20), false},
  };
  for (const Case& c : cases) {
    PageRecord page;
    page.paper = PaperGeometry{QSize(400, 400), QPoint(0, 0)};
    page.ops = {c.before, Text(c.cell)};
    const std::vector<bool> idle = PagePainter::IdleFills(page);
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[1], c.idle) << c.what;
  }
}

TEST(PagePainterTest, OnlyWhiteSolidCellsAreFilledFirstAndWhatComesAfterDoesNotCount) {
  PageRecord page;
  page.paper = PaperGeometry{QSize(400, 400), QPoint(0, 0)};
  page.ops = {
      Text(QRect(10, 10, 40, 40)),                            // first on the page
      Text(QRect(60, 10, 40, 40), TBrush{TColor{255, 255, 0}, bsSolid}),  // a coloured cell always shows
      Text(QRect(110, 10, 40, 40), TBrush{clWhite, bsClear}),  // a clear one is never filled
      Rule({0, 30}, {400, 30}, 1),                            // over the three cells, after them
      Text(QRect(10, 200, 40, 40)),
      Rule({0, 220}, {400, 220}, 1),
  };
  EXPECT_EQ(PagePainter::IdleFills(page), (std::vector<bool>{true, false, false, false, true, false}));
}

}  // namespace
