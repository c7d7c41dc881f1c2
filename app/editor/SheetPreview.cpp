#include "app/editor/SheetPreview.h"

#include <QPainter>
#include <cmath>

#include "invoice/TaxPrint.h"
#include "platform/Printer.h"

PageRecord RecordSheet(TaxPrint& record, PaperGeometry paper) {
  const std::unique_ptr<TPrinter> recording = TPrinter::Recording(paper);
  record.Printer = recording.get();
  try {
    record.PrintSheet();
  } catch (...) {
    record.Printer = nullptr;
    throw;
  }
  record.Printer = nullptr;
  return recording->TakeRecordedPage();
}

QImage PaintSheet(const PageRecord& page, double scale, PreviewCopies copies, PagePainter& painter) {
  const QSize paper = page.paper.paperPixels;
  const int paperHeight = copies == PreviewCopies::Both ? paper.height() : paper.height() / 2;
  const QSize size(std::max(1, static_cast<int>(std::lround(paper.width() * scale))),
                   std::max(1, static_cast<int>(std::lround(paperHeight * scale))));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter canvas(&image);
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  canvas.scale(scale, scale);
  painter.Paint(canvas, page, Ground::BlankWhite);
  return image;
}

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetView::SetImage(QImage image) {
  const bool resized = image.size() != image_.size();
  image_ = std::move(image);
  if (resized) {
    setFixedSize(image_.size());
    updateGeometry();
  }
  update();
}

void SheetView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.drawImage(0, 0, image_);
}
