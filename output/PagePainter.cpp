#include "output/PagePainter.h"

#include <QLine>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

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

  // The pen was changed behind the state's back.
  void ForgetPen() { pen_.reset(); }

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

void PaintEllipse(QPainter& painter, PaintState& state, const DeviceOp& op) {
  state.UseOutlinePen(op.pen);
  if (op.brush.Style == bsSolid) painter.setBrush(ToQColor(op.brush.Color));
  // The bounding box excludes its right and bottom edges.
  painter.drawEllipse(QRect(op.from, op.to - QPoint(1, 1)));
  painter.setBrush(Qt::NoBrush);
}

// A condensed text is the face drawn narrower from the cell's left edge, so that its glyphs
// end where its measured cell ends.
void PaintCondensedText(QPainter& painter, PaintState& state, const DeviceOp& op) {
  state.UseFont(op.font);
  state.UseTextColour(op.font.Color);
  painter.save();
  painter.translate(op.cell.left(), op.cell.top() + op.ascent);
  painter.scale(op.font.Width / 100.0, 1.0);
  painter.drawText(QPoint(0, 0), op.unicode);
  painter.restore();
}

// Glyphs of texts that follow one another in one face and colour, handed to the painter in one
// call: the same glyphs at the same places in the same order, with the painter's work for a
// text (its state, its text object) done once for the lot. Whatever else is painted must wait
// for Flush, so that nothing is drawn out of order.
class GlyphBatch {
 public:
  GlyphBatch(QPainter& painter, PaintState& state) : painter_(painter), state_(state) {}

  void Add(const QGlyphRun& run, QPointF baseline, TColor colour) {
    const QList<QPointF> offsets = run.positions();
    if (offsets.isEmpty()) return;
    const QPointF first = baseline + offsets.front();
    if (!glyphs_.isEmpty() && (!(colour == colour_) || run.flags() != flags_ || run.rawFont() != font_ || !JoinsExactly(first))) Flush();
    if (glyphs_.isEmpty()) {
      font_ = run.rawFont();
      flags_ = run.flags();
      colour_ = colour;
    }
    glyphs_.append(run.glyphIndexes());
    for (const QPointF p : offsets) {
      positions_.push_back(baseline + p);
      whole_ = whole_ && Whole(positions_.back());
    }
  }

  void Flush() {
    if (glyphs_.isEmpty()) return;
    state_.UseTextColour(colour_);
    QGlyphRun run;
    run.setRawFont(font_);
    run.setFlags(flags_);
    run.setGlyphIndexes(glyphs_);
    run.setPositions(positions_);
    // Each position already holds its text's baseline, the sum the painter made text by text.
    painter_.drawGlyphRun(QPointF(0, 0), run);
    glyphs_.clear();
    positions_.clear();
    whole_ = true;
  }

 private:
  // Qt's PDF writer places a text's first glyph from the origin and each next glyph from the
  // one before it, and a reader sums those moves as it parses them, not always to the last bit
  // (poppler's parser is off in the last bits of a decimal fraction). Whole moves from whole
  // places are summed exactly by any reader: a text joins only if its first glyph and every
  // glyph before it in the call stand on whole units.
  bool JoinsExactly(QPointF first) const { return whole_ && Whole(first); }

  static bool Whole(QPointF p) { return p.x() == std::floor(p.x()) && p.y() == std::floor(p.y()); }

  QPainter& painter_;
  PaintState& state_;
  QRawFont font_;
  QGlyphRun::GlyphRunFlags flags_;
  TColor colour_{};
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
  bool whole_ = true;  // every glyph so far stands on whole units
};

// The area an operation may have changed, as a box and, for a rule, its centre line and the
// reach of its stroke from that line.
struct Mark {
  QRectF box;
  bool rule = false;
  QPointF from, to;
  double reach = 0;
};

Mark MarkOf(const DeviceOp& op) {
  Mark mark;
  switch (op.kind) {
    case DeviceOp::Kind::Line: {
      mark.rule = true;
      mark.from = op.from;
      mark.to = op.to;
      mark.reach = std::max(op.pen.Width, 1) / 2.0 + 1.0;
      const QRectF line = QRectF(mark.from, mark.to).normalized();
      mark.box = line.adjusted(-mark.reach, -mark.reach, mark.reach, mark.reach);
      break;
    }
    case DeviceOp::Kind::Ellipse: {
      const double reach = std::max(op.pen.Width, 1) / 2.0 + 1.0;
      mark.box = QRectF(QPointF(op.from), QPointF(op.to)).normalized().adjusted(-reach, -reach, reach, reach);
      break;
    }
    case DeviceOp::Kind::Text:
      // A renderer's antialiasing takes the glyphs' edges a pixel past the cell.
      mark.box = QRectF(op.cell).adjusted(-1, -1, 1, 1);
      break;
    case DeviceOp::Kind::Image:
      mark.box = QRectF(QPointF(op.from), QSizeF(op.image.size()));
      break;
  }
  return mark;
}

double PointToBox(QPointF p, const QRectF& box) {
  const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
  const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
  return std::hypot(dx, dy);
}

double PointToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double length2 = QPointF::dotProduct(ab, ab);
  const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
  const QPointF nearest = a + t * ab;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Whether the segment passes through the box (Liang and Barsky's clipping).
bool SegmentMeetsBox(QPointF a, QPointF b, const QRectF& box) {
  double t0 = 0;
  double t1 = 1;
  const double d[2] = {b.x() - a.x(), b.y() - a.y()};
  const double lo[2] = {box.left() - a.x(), box.top() - a.y()};
  const double hi[2] = {box.right() - a.x(), box.bottom() - a.y()};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (lo[axis] > 0 || hi[axis] < 0) return false;
      continue;
    }
    double enter = lo[axis] / d[axis];
    double leave = hi[axis] / d[axis];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return false;
  }
  return true;
}

// Whether two boxes overlap by more than an edge, as QRectF::intersects answers, worked out
// here where a page's cells are checked against their neighbours' marks thousands of times.
bool Overlap(const QRectF& a, const QRectF& b) {
  const auto span = [](double at, double length) { return length < 0 ? std::pair(at + length, at) : std::pair(at, at + length); };
  const auto [left1, right1] = span(a.x(), a.width());
  const auto [left2, right2] = span(b.x(), b.width());
  if (left1 == right1 || left2 == right2 || left1 >= right2 || left2 >= right1) return false;
  const auto [top1, bottom1] = span(a.y(), a.height());
  const auto [top2, bottom2] = span(b.y(), b.height());
  return top1 != bottom1 && top2 != bottom2 && top1 < bottom2 && top2 < bottom1;
}

// Whether a mark reaches into the cell's pixels, the cell taken as the area its pixels cover.
bool Reaches(const Mark& mark, const QRectF& cell) {
  if (!Overlap(mark.box, cell)) return false;
  if (!mark.rule) return true;
  if (SegmentMeetsBox(mark.from, mark.to, cell)) return true;
  // Apart, a segment and a box are nearest at an end of the one or a corner of the other.
  double distance = std::min(PointToBox(mark.from, cell), PointToBox(mark.to, cell));
  for (const QPointF corner : {cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight()}) {
    distance = std::min(distance, PointToSegment(corner, mark.from, mark.to));
  }
  return distance < mark.reach;
}

double SegmentToSegment(QPointF a, QPointF b, QPointF c, QPointF d) {
  const auto side = [](QPointF o, QPointF p, QPointF q) {
    const double cross = (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
    return (cross > 0) - (cross < 0);
  };
  if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return 0;
  return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b), PointToSegment(d, a, b)});
}

// Whether two rules may change a pixel in common.
bool RulesMeet(const Mark& a, const Mark& b) {
  return Overlap(a.box, b.box) && SegmentToSegment(a.from, a.to, b.from, b.to) < a.reach + b.reach;
}

// The painter's clip in page units, widened by two of the device's pixels for antialiasing;
// nothing when the painter does not clip.
std::optional<QRectF> ClipWithMargin(const QPainter& painter) {
  if (!painter.hasClipping()) return std::nullopt;
  const QTransform& toDevice = painter.worldTransform();
  const double scale = std::min(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
  if (!(scale > 0)) return std::nullopt;
  const double margin = 2.0 / scale;
  return painter.clipBoundingRect().adjusted(-margin, -margin, margin, margin);
}

// Marks are listed by the squares of a grid of this many pixels that their boxes meet, so
// that a cell is checked only against the marks near it.
constexpr int kGridPixels = 256;

}  // namespace

QRectF Reach(const DeviceOp& op) {
  if (op.kind == DeviceOp::Kind::Text) {
    const double margin = op.cell.height() / 2.0 + 1.0;
    return QRectF(op.cell).adjusted(-margin, -margin, margin, margin);
  }
  return MarkOf(op).box.adjusted(-1, -1, 1, 1);
}

void PaintPageArea(QImage& image, const QRect& area, const PageRecord& page, double scale, PagePainter& painter) {
  QPainter canvas(&image);
  canvas.setClipRect(area);
  canvas.fillRect(area, Qt::white);
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  canvas.scale(scale, scale);
  painter.Paint(canvas, page, Ground::BlankWhite);
}

std::vector<bool> PagePainter::IdleFills(const PageRecord& page) { return IdleFillsAmong(page, std::vector<bool>(page.ops.size(), true)); }

std::vector<bool> PagePainter::IdleFillsAmong(const PageRecord& page, const std::vector<bool>& painted) {
  const std::size_t count = page.ops.size();
  std::vector<bool> idle(count, false);
  const int columns = page.paper.paperPixels.width() / kGridPixels + 2;
  const int rows = page.paper.paperPixels.height() / kGridPixels + 2;
  const auto square = [](double at, int squares) { return std::clamp(static_cast<int>(std::floor(at / kGridPixels)) + 1, 0, squares - 1); };
  std::vector<Mark> marks;
  marks.reserve(count);
  std::vector<QRect> spans;  // squares met, as columns and rows
  spans.reserve(count);
  // Each square's marks in drawing order, the lists one after another.
  std::vector<int> start(static_cast<std::size_t>(columns * rows) + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (!painted[i]) {
      marks.emplace_back();
      spans.emplace_back();  // meets no square
      continue;
    }
    marks.push_back(MarkOf(page.ops[i]));
    const QRectF& box = marks.back().box;
    spans.emplace_back(QPoint(square(box.left(), columns), square(box.top(), rows)), QPoint(square(box.right(), columns), square(box.bottom(), rows)));
    for (int y = spans.back().top(); y <= spans.back().bottom(); ++y) {
      for (int x = spans.back().left(); x <= spans.back().right(); ++x) ++start[static_cast<std::size_t>(y * columns + x) + 1];
    }
  }
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<int> listed(static_cast<std::size_t>(start.back()));
  std::vector<int> filled(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    for (int y = spans[i].top(); y <= spans[i].bottom(); ++y) {
      for (int x = spans[i].left(); x <= spans[i].right(); ++x) listed[static_cast<std::size_t>(filled[static_cast<std::size_t>(y * columns + x)]++)] = static_cast<int>(i);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const DeviceOp& op = page.ops[i];
    if (!painted[i] || op.kind != DeviceOp::Kind::Text || op.brush.Style != bsSolid || !(op.brush.Color == clWhite)) continue;
    const QRectF cell(op.cell);
    bool covers = false;
    for (int y = spans[i].top(); y <= spans[i].bottom() && !covers; ++y) {
      for (int x = spans[i].left(); x <= spans[i].right() && !covers; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * columns + x);
        // A square's marks are in drawing order: those from this text on come after it.
        for (int k = start[at]; k < start[at + 1] && listed[static_cast<std::size_t>(k)] < static_cast<int>(i); ++k) {
          if (Reaches(marks[static_cast<std::size_t>(listed[static_cast<std::size_t>(k)])], cell)) {
            covers = true;
            break;
          }
        }
      }
    }
    idle[i] = !covers;
  }
  return idle;
}

int PagePainter::FontIndex(const TFont& font) {
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i].size == font.Size && fonts_[i].name == font.Name) return static_cast<int>(i);
  }
  fonts_.push_back(FontKey{font.Name, font.Size});
  return static_cast<int>(fonts_.size() - 1);
}

// Distinct texts kept: a job's captions and most of its data repeat on every sheet, and the
// few that do not would otherwise pile up over a long job.
constexpr std::size_t kMaxShapedTexts = 4096;

const PagePainter::Shaped& PagePainter::Shape(const TFont& font, const QString& text) {
  ShapedKey key{FontIndex(font), text};
  const auto known = shaped_.find(key);
  if (known != shaped_.end()) return known->second;
  if (shaped_.size() >= kMaxShapedTexts) shaped_.clear();
  QTextLayout layout(text, DeviceFont(font));
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  Shaped shaped;
  const qreal ascent = line.isValid() ? line.ascent() : 0;
  for (QGlyphRun run : layout.glyphRuns()) {
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p.ry() -= ascent;
    run.setPositions(positions);
    shaped.runs.push_back(std::move(run));
  }
  return shaped_.emplace(std::move(key), std::move(shaped)).first->second;
}

void PagePainter::Paint(QPainter& painter, const PageRecord& page, Ground ground) {
  painter.save();
  painter.translate(page.paper.printableOrigin);
  PaintState state(painter);
  // Under a clip, what cannot reach it is left out: a rule with the call it is in, below.
  const std::optional<QRectF> clip = ClipWithMargin(painter);
  std::vector<bool> painted(page.ops.size(), true);
  if (clip) {
    for (std::size_t i = 0; i < page.ops.size(); ++i) painted[i] = Reach(page.ops[i]).intersects(*clip);
  }
  const std::vector<bool> idle = ground == Ground::BlankWhite ? IdleFillsAmong(page, painted) : std::vector<bool>(page.ops.size(), false);
  // The cells that cover nothing are filled first, one after another with one brush. They are
  // not left out, nor filled in one call: either changes how poppler blends glyph edges in
  // and next to them.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  for (std::size_t i = 0; i < page.ops.size(); ++i) {
    if (idle[i]) painter.drawRect(page.ops[i].cell);
  }
  painter.setBrush(Qt::NoBrush);
  state.ForgetPen();
  std::vector<QLine> rules;
  std::vector<Mark> ruleMarks;
  GlyphBatch glyphs(painter, state);
  for (std::size_t i = 0; i < page.ops.size(); ++i) {
    const DeviceOp& op = page.ops[i];
    if (!painted[i] && op.kind != DeviceOp::Kind::Line) continue;
    const bool plainText = op.kind == DeviceOp::Kind::Text && op.font.Width == 100 && (op.brush.Style != bsSolid || idle[i]);
    if (!plainText) glyphs.Flush();
    switch (op.kind) {
      case DeviceOp::Kind::Line: {
        // One call strokes its rules as one outline, whose edges a renderer blends as a whole:
        // a rule that would share a pixel with one before it in the call starts the next call.
        rules.clear();
        ruleMarks.clear();
        std::size_t next = i;
        for (; next < page.ops.size(); ++next) {
          const DeviceOp& rule = page.ops[next];
          if (rule.kind != DeviceOp::Kind::Line || !(rule.pen.Color == op.pen.Color) || rule.pen.Width != op.pen.Width) break;
          const Mark mark = MarkOf(rule);
          if (std::any_of(ruleMarks.begin(), ruleMarks.end(), [&mark](const Mark& before) { return RulesMeet(before, mark); })) break;
          ruleMarks.push_back(mark);
          rules.emplace_back(rule.from, rule.to);
        }
        // A call none of whose rules reaches the clip leaves no pixel; the calls are cut as
        // they would be unclipped, so the calls that are made blend their edges alike.
        const bool reachesClip = !clip || std::any_of(ruleMarks.begin(), ruleMarks.end(), [&clip](const Mark& m) { return m.box.intersects(*clip); });
        if (reachesClip) {
          state.UseRulePen(op.pen);
          painter.drawLines(rules.data(), static_cast<int>(rules.size()));
        }
        i = next - 1;
        break;
      }
      case DeviceOp::Kind::Text:
        if (op.brush.Style == bsSolid && !idle[i]) painter.fillRect(op.cell, ToQColor(op.brush.Color));
        if (op.font.Width != 100) {
          PaintCondensedText(painter, state, op);
          break;
        }
        {
          const QPointF baseline(op.cell.left(), op.cell.top() + op.ascent);
          for (const QGlyphRun& run : Shape(op.font, op.unicode).runs) glyphs.Add(run, baseline, op.font.Color);
        }
        break;
      case DeviceOp::Kind::Ellipse:
        PaintEllipse(painter, state, op);
        break;
      case DeviceOp::Kind::Image:
        painter.drawImage(op.from, op.image);
        break;
    }
  }
  glyphs.Flush();
  painter.restore();
}

std::size_t PagePainter::ShapedKeyHash::operator()(const ShapedKey& key) const noexcept {
  const std::u16string_view text(reinterpret_cast<const char16_t*>(key.text.utf16()), static_cast<std::size_t>(key.text.size()));
  return std::hash<std::u16string_view>()(text) * 31 + static_cast<std::size_t>(key.font);
}

void PaintPage(QPainter& painter, const PageRecord& page) { PagePainter().Paint(painter, page, Ground::Unknown); }

QImage RenderPage(const PageRecord& page) {
  QImage image(page.paper.paperPixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(static_cast<int>(kDeviceDpi / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(kDeviceDpi / 0.0254));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PagePainter().Paint(painter, page, Ground::BlankWhite);
  return image;
}
