/*
 * Records the drawing calls for the page the printer has open. Each call checks that a page is
 * open, then stamps the pen, font and brush in force onto a DeviceOp and appends it to page_. The
 * printer moves the canvas through its states in order: OpenJob makes the device context and the
 * first page, NextPage or TakePage hand the page on, and CloseJob ends drawing. lastPageOps_
 * carries each page's size over to the next.
 */
#include "platform/Canvas.h"

#include <utility>

#include "platform/Bitmap.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Fonts.h"

void TCanvas::RequirePageOpen() const {
  if (!pageOpen_) throw EPrinter("Printer is not currently printing");
}

DeviceOp TCanvas::Stamp(DeviceOp::Kind kind) const {
  DeviceOp op;
  op.kind = kind;
  op.pen = Pen;
  op.font = Font;
  op.brush = Brush;
  return op;
}

void TCanvas::MoveTo(int x, int y) {
  RequirePageOpen();
  penPos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
  RequirePageOpen();
  DeviceOp op = Stamp(DeviceOp::Kind::Line);
  op.from = penPos_;
  op.to = QPoint(x, y);
  page_.ops.push_back(std::move(op));
  penPos_ = QPoint(x, y);
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  RequirePageOpen();
  // Converting to text through c_str() drops everything from the first zero byte, so both the
  // measured and the recorded text stop there.
  const AnsiString written(text.c_str());  // the zero-terminated form
  QString unicode = ToUnicode(written);
  const TextCell cell = MeasureText(Font, unicode, QPoint(x, y));
  // The pen moves before the empty check: an empty text has zero advance and leaves the pen at (x,
  // y).
  penPos_ = QPoint(x + cell.cell.width(), y);
  if (written.IsEmpty()) return;
  DeviceOp op = Stamp(DeviceOp::Kind::Text);
  op.from = QPoint(x, y);
  op.text = written;
  op.unicode = std::move(unicode);
  op.cell = cell.cell;
  op.ascent = cell.ascent;
  page_.ops.push_back(std::move(op));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  RequirePageOpen();
  DeviceOp op = Stamp(DeviceOp::Kind::Ellipse);
  op.from = QPoint(left, top);
  op.to = QPoint(right, bottom);
  page_.ops.push_back(std::move(op));
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) { Draw(x, y, bitmap.Image()); }

void TCanvas::Draw(int x, int y, const QImage& image) {
  RequirePageOpen();
  // The page check comes first, so even a null image throws while no page is open.
  if (image.isNull()) return;
  DeviceOp op = Stamp(DeviceOp::Kind::Image);
  op.from = QPoint(x, y);
  op.image = image;
  page_.ops.push_back(std::move(op));
}

DeviceContext* TCanvas::Handle() {
  RequirePageOpen();
  return deviceContext_.get();
}

void TCanvas::StartPage(PaperGeometry paper) {
  // Anything recorded on the previous page and not taken by TakePage is discarded here.
  page_ = PageRecord{paper, {}};
  // Pages of a form are alike: room for as many operations as the last page took spares the
  // record growing step by step.
  page_.ops.reserve(lastPageOps_);
  penPos_ = QPoint();
}

void TCanvas::OpenJob(PaperGeometry paper) {
  deviceContext_ = std::make_unique<DeviceContext>();
  StartPage(paper);
  pageOpen_ = true;
}

void TCanvas::NextPage() { StartPage(page_.paper); }

PageRecord TCanvas::TakePage() {
  PageRecord page = std::move(page_);
  lastPageOps_ = page.ops.size();
  // This leaves a blank page on the same paper, so drawing can go on without a call to StartPage.
  page_ = PageRecord{page.paper, {}};
  return page;
}

void TCanvas::CloseJob() {
  pageOpen_ = false;
  deviceContext_.reset();
  page_ = PageRecord{page_.paper, {}};
}
