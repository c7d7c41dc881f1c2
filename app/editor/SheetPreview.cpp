#include "app/editor/SheetPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "invoice/TaxPrint.h"
#include "platform/Printer.h"

PageRecord RecordSheet(TaxPrint& record, PaperGeometry paper, PictureMemo* pictures) {
  const std::unique_ptr<TPrinter> recording = TPrinter::Recording(paper, pictures);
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

namespace {

// An operation's reach in image pixels, a pixel more on each side for antialiasing.
QRect ImageReach(const DeviceOp& op, const PageRecord& page, double scale) {
  const QRectF device = Reach(op).translated(page.paper.printableOrigin);
  return QRectF(device.topLeft() * scale, device.bottomRight() * scale).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// Paints `page` onto `image` within `area` of the image only.
void PaintArea(QImage& image, const QRegion& area, const PageRecord& page, double scale, PagePainter& painter) {
  // One rectangle at a time: Qt blends a rule's edge a shade apart unclipped, or under a clip
  // of several rectangles.
  for (const QRect& part : area) PaintPageArea(image, part, page, scale, painter);
}

bool SameImage(const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey() || a == b; }

bool SameOp(const DeviceOp& a, const DeviceOp& b) {
  return a.kind == b.kind && a.from == b.from && a.to == b.to && a.cell == b.cell && a.ascent == b.ascent && a.text == b.text &&
         a.unicode == b.unicode && a.pen.Color == b.pen.Color && a.pen.Width == b.pen.Width && a.font.Name == b.font.Name &&
         a.font.Size == b.font.Size && a.font.Color == b.font.Color && a.font.Width == b.font.Width && a.brush.Color == b.brush.Color &&
         a.brush.Style == b.brush.Style && SameImage(a.image, b.image);
}

// A page's operations as its other operations in order, and the texts before, between and
// after them.
struct TextsBetween {
  std::vector<const DeviceOp*> others;
  std::vector<std::vector<const DeviceOp*>> texts{1};
};

TextsBetween SplitTexts(const PageRecord& page) {
  TextsBetween split;
  for (const DeviceOp& op : page.ops) {
    if (op.kind == DeviceOp::Kind::Text) {
      split.texts.back().push_back(&op);
    } else {
      split.others.push_back(&op);
      split.texts.emplace_back();
    }
  }
  return split;
}

// The device areas in which `after` may differ from `before` when only texts differ between
// them: with every other operation the same and in the same order, the texts that differ in
// each stretch between two of those, past the stretch's common start and end. Nothing when any
// other operation differs (a rule's or a picture's change repaints the page); no area when
// nothing changed.
std::optional<std::vector<QRectF>> ChangedTexts(const PageRecord& before, const PageRecord& after) {
  if (before.paper.paperPixels != after.paper.paperPixels || before.paper.printableOrigin != after.paper.printableOrigin) return std::nullopt;
  const TextsBetween was = SplitTexts(before);
  const TextsBetween is = SplitTexts(after);
  if (was.others.size() != is.others.size()) return std::nullopt;
  for (std::size_t i = 0; i < was.others.size(); ++i) {
    if (!SameOp(*was.others[i], *is.others[i])) return std::nullopt;
  }
  std::vector<QRectF> areas;
  for (std::size_t k = 0; k < was.texts.size(); ++k) {
    const std::vector<const DeviceOp*>& a = was.texts[k];
    const std::vector<const DeviceOp*>& b = is.texts[k];
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t head = 0;
    while (head < common && SameOp(*a[head], *b[head])) ++head;
    std::size_t tail = 0;
    while (tail < common - head && SameOp(*a[a.size() - 1 - tail], *b[b.size() - 1 - tail])) ++tail;
    for (std::size_t i = head; i < a.size() - tail; ++i) areas.push_back(Reach(*a[i]));
    for (std::size_t i = head; i < b.size() - tail; ++i) areas.push_back(Reach(*b[i]));
  }
  return areas;
}

}  // namespace

QImage PaintSheet(const PageRecord& page, double scale, PreviewCopies copies, PagePainter& painter) {
  const QSize paper = page.paper.paperPixels;
  const int paperHeight = copies == PreviewCopies::Both ? paper.height() : paper.height() / 2;
  const QSize size(std::max(1, static_cast<int>(std::lround(paper.width() * scale))),
                   std::max(1, static_cast<int>(std::lround(paperHeight * scale))));
  QImage image(size, QImage::Format_RGB32);
  PaintArea(image, QRegion(image.rect()), page, scale, painter);
  return image;
}

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetView::ShowPage(PageRecord page, double scale, PreviewCopies copies) {
  const std::optional<std::vector<QRectF>> changed =
      scale == scale_ && copies == copies_ ? ChangedTexts(page_, page) : std::nullopt;
  if (!changed) {
    const QSize before = image_.size();
    image_ = PaintSheet(page, scale, copies, painter_);
    if (image_.size() != before) {
      setFixedSize(image_.size());
      updateGeometry();
    }
    update();
  } else {
    QRegion area;
    for (const QRectF& box : *changed) {
      const QRectF device = box.translated(page.paper.printableOrigin);
      area += QRectF(device.topLeft() * scale, device.bottomRight() * scale).toAlignedRect().adjusted(-2, -2, 2, 2) & image_.rect();
    }
    // Qt smooths a scaled picture a shade apart where a clip cuts it: a change beside one
    // repaints the sheet.
    const bool besidePicture = std::any_of(page.ops.begin(), page.ops.end(), [&](const DeviceOp& op) {
      return op.kind == DeviceOp::Kind::Image && area.intersects(ImageReach(op, page, scale));
    });
    if (besidePicture) {
      image_ = PaintSheet(page, scale, copies, painter_);
      update();
    } else if (!area.isEmpty()) {
      // Of the texts, only those that reach into the area are painted: in it, the same pixels
      // as the whole page gives. Every rule is: rules are stroked in calls of several, and a
      // call of fewer blends its edges apart.
      PageRecord reaching{page.paper, {}};
      for (const DeviceOp& op : page.ops) {
        if (op.kind != DeviceOp::Kind::Text || area.intersects(ImageReach(op, page, scale))) reaching.ops.push_back(op);
      }
      PaintArea(image_, area, reaching, scale, painter_);
      update(area);
    }
  }
  page_ = std::move(page);
  scale_ = scale;
  copies_ = copies;
}

void SheetView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.drawImage(area.topLeft(), image_, area);
  // Past the image (before the first page is shown) the window's ground shows.
  const QRegion rest = QRegion(area) - image_.rect();
  for (const QRect& part : rest) painter.fillRect(part, palette().window());
}
