#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "invoice/FormUnits.h"
#include "output/MemoryDestination.h"
#include "platform/PageRecord.h"
#include "tests/support/PrintingIntoMemory.h"
#include "tests/support/TestFiles.h"

// Reading a printed page back.

// The operations of each copy on a sheet: each copy starts with its stamp image.
struct SheetCopies {
  std::vector<DeviceOp> upper;
  std::vector<DeviceOp> lower;
};
SheetCopies SplitCopies(const PageRecord& page);

std::vector<DeviceOp> OfKind(const std::vector<DeviceOp>& ops, DeviceOp::Kind kind);
std::vector<DeviceOp> TextsWritten(const std::vector<DeviceOp>& ops, const AnsiString& text);
// The texts written at the device point `from`.
std::vector<DeviceOp> TextsAt(const std::vector<DeviceOp>& ops, QPoint from);
// Index of the first operation writing `text`, or -1.
int IndexOfText(const std::vector<DeviceOp>& ops, const AnsiString& text);
// The top-left device point of a form position.
inline QPoint Device(int x, int y) { return QPoint(ToDevice(x), ToDevice(y)); }

// A part of a recorded page painted as the whole page would be (white paper, 600 dots per
// inch), for tests that read a few pixels: painting only that part is much cheaper than an A4
// page. Points are paper pixels, as in RenderPage's image, and must lie inside the area.
class PageRegion {
 public:
  PageRegion(const PageRecord& page, const QRect& area);

  QColor Pixel(int x, int y) const;
  QColor Pixel(QPoint at) const { return Pixel(at.x(), at.y()); }

 private:
  QRect area_;
  QImage image_;
};

// A text operation measured as the canvas measures it, with its cell's top-left corner at
// `topLeft`, painted alone on a page of `size` filled with `background` (which shows where its
// white cell lies and where its ink falls).
DeviceOp MeasuredText(const TFont& font, const QString& text, QPoint topLeft);
QImage PaintedAlone(const DeviceOp& op, QSize size, const QColor& background);

// Every test of a printed sheet runs in a scratch folder with the sample stamp, printing into
// memory.
class PrintingTest : public PrintingIntoMemory {
 protected:
  ScratchDirectory scratch_;
};
