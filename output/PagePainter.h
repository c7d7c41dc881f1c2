#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <unordered_map>
#include <vector>

#include "platform/PageRecord.h"

// Replays a recorded page onto a painter whose unit is one device pixel at 600 dots per inch
// with the origin at the paper's corner; the page's printable-area offset is applied here.
// Text cells are painted with the brush colour first, then the glyphs at the baseline. Every
// text cell is filled, whatever lies on the device already.
void PaintPage(QPainter& painter, const PageRecord& page);

// The whole paper of a page as an image at 600 dots per inch, white where nothing was drawn.
QImage RenderPage(const PageRecord& page);

// Where an operation may leave pixels, in device pixels before the printable area's offset,
// with room to spare: a rule or an ellipse its box and its pen's reach and a pixel, a text its
// cell and half its height around it for glyphs that reach past the em box, a picture its
// rectangle and a pixel.
QRectF Reach(const DeviceOp& op);

// What lies on the device where a page is painted.
enum class Ground {
  Unknown,     // anything: every text cell is filled
  BlankWhite,  // white paper with nothing on it yet
};

// Paints pages as PaintPage does, with less work for the painter and the same pixels: on blank
// white paper the white text cells that cover nothing drawn before them are filled first, one
// after another with one brush, each distinct text is shaped once and kept for later pages,
// and rules with one pen that share no pixel are handed over in one call. Under a clip, what
// cannot reach it is not handed over at all (a keystroke's repaint of a preview). One painter
// of pages serves the pages of one document in turn.
class PagePainter {
 public:
  void Paint(QPainter& painter, const PageRecord& page, Ground ground);

  // Whether each operation of the page is a white text cell that covers nothing drawn before
  // it, so that it may be filled before everything else. A rule covers its stroked outline
  // with round caps and one pixel more for antialiasing, an ellipse its box with half its pen
  // and a pixel, a text its cell and a pixel, an image its rectangle.
  static std::vector<bool> IdleFills(const PageRecord& page);

 private:
  // IdleFills for the operations marked `painted` only; the others are taken as not drawn.
  static std::vector<bool> IdleFillsAmong(const PageRecord& page, const std::vector<bool>& painted);

  struct Shaped {
    QList<QGlyphRun> runs;  // positioned with the baseline at y = 0
  };
  struct ShapedKey {
    int font;  // index into fonts_
    QString text;
    friend bool operator==(const ShapedKey&, const ShapedKey&) = default;
  };
  struct ShapedKeyHash {
    std::size_t operator()(const ShapedKey& key) const noexcept;
  };
  const Shaped& Shape(const TFont& font, const QString& text);
  int FontIndex(const TFont& font);

  struct FontKey {
    AnsiString name;
    int size;
  };
  std::vector<FontKey> fonts_;
  std::unordered_map<ShapedKey, Shaped, ShapedKeyHash> shaped_;
};

// Paints `page` onto `image` at `scale` image pixels per device pixel, white where nothing is
// drawn, within `area` of the image only (clipped to it): what an on-screen view of a page
// paints, all of it or a part at a time.
void PaintPageArea(QImage& image, const QRect& area, const PageRecord& page, double scale, PagePainter& painter);
