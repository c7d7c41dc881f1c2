/*
 * Reads a recorded page back for tests. It filters the page's device operations by kind, by text
 * or by position, and splits a two-copy sheet at its stamp images. It also paints all or part of a
 * page into an image, for tests that check pixels. Every filter keeps the operations in their
 * recorded order. PageRegion and PaintedAlone both paint through PaintPage.
 */
#include "tests/support/PageQueries.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "output/PagePainter.h"
#include "platform/Fonts.h"

// The image count rises before the operation is placed, so everything up to the second image goes
// to upper, and the second image and all after it go to lower. For example, [image, text, image,
// text] gives upper [image, text] and lower [image, text].
SheetCopies SplitCopies(const PageRecord& page) {
  SheetCopies copies;
  int images = 0;
  for (const DeviceOp& op : page.ops) {
    if (op.kind == DeviceOp::Kind::Image) ++images;
    (images <= 1 ? copies.upper : copies.lower).push_back(op);
  }
  // The expectation is non-fatal, so the split is still returned when the count is wrong.
  EXPECT_EQ(images, 2) << "a sheet has one stamp per copy";
  return copies;
}

std::vector<DeviceOp> OfKind(const std::vector<DeviceOp>& ops, DeviceOp::Kind kind) {
  std::vector<DeviceOp> found;
  for (const DeviceOp& op : ops) {
    if (op.kind == kind) found.push_back(op);
  }
  return found;
}

std::vector<DeviceOp> TextsWritten(const std::vector<DeviceOp>& ops, const AnsiString& text) {
  std::vector<DeviceOp> found;
  for (const DeviceOp& op : ops) {
    if (op.kind == DeviceOp::Kind::Text && op.text == text) found.push_back(op);
  }
  return found;
}

std::vector<DeviceOp> TextsAt(const std::vector<DeviceOp>& ops, QPoint from) {
  std::vector<DeviceOp> found;
  for (const DeviceOp& op : ops) {
    if (op.kind == DeviceOp::Kind::Text && op.from == from) found.push_back(op);
  }
  return found;
}

// Only the first match counts; an empty list, or one without the text, gives -1.
int IndexOfText(const std::vector<DeviceOp>& ops, const AnsiString& text) {
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind == DeviceOp::Kind::Text && ops[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

// The image has the area's size. Translating by -topLeft puts paper point (x, y) at image pixel (x
// - left, y - top), which is how Pixel reads it back. For an area at (100, 200), paper (105, 210)
// is image pixel (5, 10).
PageRegion::PageRegion(const PageRecord& page, const QRect& area) : area_(area), image_(area.size(), QImage::Format_RGB32) {
  image_.fill(Qt::white);
  QPainter painter(&image_);
  // The same painter settings as RenderPage, so that a region reads as the whole page does.
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.translate(-area.topLeft());
  PaintPage(painter, page);
}

QColor PageRegion::Pixel(int x, int y) const {
  // A point outside the area records a non-fatal failure and gives an invalid QColor, so the test
  // goes on.
  if (!area_.contains(x, y)) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") lies outside the rendered region";
    return QColor();
  }
  return image_.pixelColor(x - area_.left(), y - area_.top());
}

DeviceOp MeasuredText(const TFont& font, const QString& text, QPoint topLeft) {
  DeviceOp op;
  op.kind = DeviceOp::Kind::Text;
  op.font = font;
  op.unicode = text;
  // The cell and ascent come from MeasureText on the operation's own font and text, so the
  // operation holds what the canvas would measure.
  const TextCell cell = MeasureText(op.font, op.unicode, topLeft);
  op.cell = cell.cell;
  op.ascent = cell.ascent;
  return op;
}

// The page holds only this operation on paper of the given size at offset (0, 0). Filling the
// image first leaves every pixel the operation does not touch in the background colour.
QImage PaintedAlone(const DeviceOp& op, QSize size, const QColor& background) {
  PageRecord page;
  page.paper = PaperGeometry{size, QPoint(0, 0)};
  page.ops.push_back(op);
  QImage image(size, QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  PaintPage(painter, page);
  return image;
}
