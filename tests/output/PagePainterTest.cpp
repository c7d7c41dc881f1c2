// Which white text cells the page painter fills first on blank paper: those that cover nothing
// drawn before them, worked out from the page's own operations; and which texts it hands to a
// PDF writer as one text object.
#include "output/PagePainter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtEndian>

#include "platform/Fonts.h"
#include "tests/support/TestFiles.h"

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

// A text in the form's fixed-pitch face, measured as the canvas measures it.
DeviceOp GothicText(const char* text, int points, QPoint topLeft, TColor colour = clBlack) {
  DeviceOp op;
  op.kind = Kind::Text;
  op.text = text;
  op.unicode = QString::fromUtf8(text);
  op.font = TFont{Cp949("돋움체"), points, colour};
  const TextCell measured = MeasureText(op.font, op.unicode, topLeft);
  op.cell = measured.cell;
  op.ascent = measured.ascent;
  return op;
}

// The page's content stream as Qt's PDF writer writes it, painted on blank paper.
QByteArray PdfContent(const PageRecord& page) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kDeviceDpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    PagePainter().Paint(painter, page, Ground::BlankWhite);
  }
  const QByteArray pdf = buffer.data();
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
    const qsizetype start = at + 7;
    const qsizetype end = pdf.indexOf("endstream", start);
    // qUncompress wants the inflated size ahead; it grows a buffer too small.
    QByteArray zipped(4, '\0');
    qToBigEndian<quint32>(1024, zipped.data());
    zipped += pdf.mid(start, end - start);
    const QByteArray content = qUncompress(zipped);
    if (content.contains("BT\n") && content.contains(" Tf ")) return content;
  }
  return {};
}

// Each text object's glyph moves ("x y"), joined by ';', and each fill of a cell ("fill x y w h"),
// in the order the content stream has them.
std::vector<std::string> TextObjectsAndFills(const QByteArray& content) {
  std::vector<std::string> found;
  static const QRegularExpression line(QStringLiteral("^(?:(BT)|(\\S+ \\S+) Td <[0-9A-F]+> Tj|(\\d+ \\d+ \\d+ \\d+) re)$"),
                                       QRegularExpression::MultilineOption);
  for (auto match = line.globalMatch(QString::fromLatin1(content)); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    if (!m.captured(1).isEmpty()) {
      found.emplace_back();
    } else if (!m.captured(2).isEmpty()) {
      std::string& moves = found.back();
      if (!moves.empty()) moves += ';';
      moves += m.captured(2).toStdString();
    } else {
      found.push_back("fill " + m.captured(3).toStdString());
    }
  }
  return found;
}

TEST(PagePainterTest, TextsInOneFaceAndColourOnWholePixelsGoToTheWriterAsOneTextObject) {
  PageRecord page;
  page.paper = PaperGeometry{QSize(1000, 1000), QPoint(0, 0)};
  // At 5 points the fixed-pitch face's em is 42 pixels, its advance 21 and its baseline 36
  // below the cell's top; at 8 points, 67, 33.484375 and 58.
  page.ops = {
      GothicText("12", 5, {100, 100}),                           // glyphs at 100 and 121
      GothicText("3", 5, {300, 100}),                            // joins: 179 on from 121
      GothicText("4", 5, {300, 300}, TColor{255, 0, 0}),         // another colour
      Rule({0, 500}, {1000, 500}, 1),                            // drawn between two texts
      GothicText("5", 5, {400, 300}, TColor{255, 0, 0}),         // after the rule
      GothicText("67", 8, {100, 600}),                           // another size
      GothicText("8", 8, {300, 600}),                            // after a glyph at 133.484375
  };
  const std::vector<std::string> expected = {
      "fill 100 100 42 42", "fill 300 100 21 42", "fill 300 300 21 42", "fill 400 300 21 42",
      "fill 100 600 67 67", "fill 300 600 33 67",
      "100 -136;21 0;179 0", "300 -336", "400 -336", "100 -658;33.4843750 0", "300 -658",
  };
  EXPECT_EQ(TextObjectsAndFills(PdfContent(page)), expected);
}

TEST(PagePainterTest, AWhiteCellOverATextComesBetweenItAndTheTextsBefore) {
  PageRecord page;
  page.paper = PaperGeometry{QSize(1000, 1000), QPoint(0, 0)};
  page.ops = {GothicText("1", 5, {100, 100}), GothicText("2", 5, {110, 100})};  // cells 100..120, 110..130
  const std::vector<std::string> expected = {"fill 100 100 21 42", "100 -136", "fill 110 100 21 42", "110 -136"};
  EXPECT_EQ(TextObjectsAndFills(PdfContent(page)), expected);
}

}  // namespace
