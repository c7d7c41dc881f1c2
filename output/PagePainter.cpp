#include "output/PagePainter.h"

#include <QPen>
#include <optional>

#include "platform/Fonts.h"

namespace {

QColor ToQColor(TColor color) { return QColor(color.red, color.green, color.blue); }

// The painter's pen and font as the page's operations leave them. A page sets the same few
// pens and fonts hundreds of times over, so each is built and handed to the painter only when
// it differs from the one in force.
class PaintState {
 public:
  explicit PaintState(QPainter& painter) : painter_(painter) {}

  // Rules are drawn with round ends so that joined rules meet without a notch.
  void UseRulePen(const TPen& pen) { UsePen(PenKey{pen.Color, pen.Width, true}); }
  void UseOutlinePen(const TPen& pen) { UsePen(PenKey{pen.Color, pen.Width, false}); }
  void UseTextColour(TColor colour) { UsePen(PenKey{colour, 1, false}); }

  void UseFont(const TFont& font) {
    if (font_ && font_->Size == font.Size && font_->Name == font.Name) return;
    painter_.setFont(DeviceFont(font));
    font_ = font;
  }

 private:
  struct PenKey {
    TColor colour;
    int width;
    bool round;
    friend bool operator==(const PenKey&, const PenKey&) = default;
  };

  void UsePen(const PenKey& key) {
    if (pen_ == key) return;
    painter_.setPen(key.round ? QPen(ToQColor(key.colour), key.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                              : QPen(ToQColor(key.colour), key.width));
    pen_ = key;
  }

  QPainter& painter_;
  std::optional<PenKey> pen_;
  std::optional<TFont> font_;
};

void PaintOp(QPainter& painter, PaintState& state, const DeviceOp& op) {
  switch (op.kind) {
    case DeviceOp::Kind::Line:
      state.UseRulePen(op.pen);
      painter.drawLine(op.from, op.to);
      break;
    case DeviceOp::Kind::Ellipse:
      state.UseOutlinePen(op.pen);
      if (op.brush.Style == bsSolid) painter.setBrush(ToQColor(op.brush.Color));
      // The bounding box excludes its right and bottom edges.
      painter.drawEllipse(QRect(op.from, op.to - QPoint(1, 1)));
      painter.setBrush(Qt::NoBrush);
      break;
    case DeviceOp::Kind::Text:
      if (op.brush.Style == bsSolid) painter.fillRect(op.cell, ToQColor(op.brush.Color));
      state.UseFont(op.font);
      state.UseTextColour(op.font.Color);
      if (op.font.Width == 100) {
        painter.drawText(QPoint(op.cell.left(), op.cell.top() + op.ascent), op.unicode);
        break;
      }
      // A condensed text is the face drawn narrower from the cell's left edge, so that its
      // glyphs end where its measured cell ends.
      painter.save();
      painter.translate(op.cell.left(), op.cell.top() + op.ascent);
      painter.scale(op.font.Width / 100.0, 1.0);
      painter.drawText(QPoint(0, 0), op.unicode);
      painter.restore();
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
  PaintState state(painter);
  for (const DeviceOp& op : page.ops) PaintOp(painter, state, op);
  painter.restore();
}

QImage RenderPage(const PageRecord& page) {
  QImage image(page.paper.paperPixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(static_cast<int>(kDeviceDpi / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(kDeviceDpi / 0.0254));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PaintPage(painter, page);
  return image;
}
