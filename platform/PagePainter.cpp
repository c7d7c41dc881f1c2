/*
 * Replays recorded device operations onto a QPainter. PaintPage shifts the painter to the
 * printable origin and draws each operation in recorded order; RenderPage does the same onto a
 * white, paper-sized image tagged at the device resolution.
 */
#include "platform/PagePainter.h"

#include <QPen>

#include "platform/Fonts.h"

namespace {

QColor ToQColor(TColor color) { return QColor(color.red, color.green, color.blue); }

void PaintOp(QPainter& painter, const DeviceOp& op) {
  switch (op.kind) {
    case DeviceOp::Kind::Line:
      // Round caps and joins are used for lines only; ellipse outlines use QPen's defaults.
      painter.setPen(QPen(ToQColor(op.pen.Color), op.pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawLine(op.from, op.to);
      break;
    case DeviceOp::Kind::Ellipse:
      painter.setPen(QPen(ToQColor(op.pen.Color), op.pen.Width));
      painter.setBrush(ToQColor(op.brush.Color));
      // The bounding box excludes its right and bottom edges.
      painter.drawEllipse(QRect(op.from, op.to - QPoint(1, 1)));
      // Cleared so that later operations on the same painter do not inherit this fill.
      painter.setBrush(Qt::NoBrush);
      break;
    case DeviceOp::Kind::Text:
      // The cell is filled with the brush colour before the glyphs are drawn, whatever the brush
      // style.
      painter.fillRect(op.cell, ToQColor(op.brush.Color));
      painter.setFont(DeviceFont(op.font));
      painter.setPen(ToQColor(op.font.Color));
      // The baseline lies ascent pixels below the cell's top.
      painter.drawText(QPoint(op.cell.left(), op.cell.top() + op.ascent), op.unicode);
      break;
    case DeviceOp::Kind::Image:
      painter.drawImage(op.from, op.image);
      break;
  }
}

}  // namespace

void PaintPage(QPainter& painter, const PageRecord& page) {
  painter.save();
  painter.translate(page.paper.printableOrigin);
  for (const DeviceOp& op : page.ops) PaintOp(painter, op);
  painter.restore();
}

QImage RenderPage(const PageRecord& page) {
  QImage image(page.paper.paperPixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  // 600 / 0.0254 is 23622.04, which is truncated to 23622 dots per metre.
  image.setDotsPerMeterX(static_cast<int>(kDeviceDpi / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(kDeviceDpi / 0.0254));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PaintPage(painter, page);
  return image;
}
