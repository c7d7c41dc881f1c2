#pragma once

#include <QImage>
#include <QWidget>

#include "output/PagePainter.h"
#include "platform/PageRecord.h"
#include "platform/Picture.h"

class TaxPrint;

// The sheet of one invoice record as it will print, for looking at on screen. The record is
// drawn by its own PrintSheet onto a printer of its own (TPrinter::Recording), so the page is
// the one a job would get without any job being opened, and the recorded page is replayed onto
// an image by the program's page painter: no second drawing of the form exists.

// The page `record` prints on paper `paper` (the record's Printer is pointed at the recording
// printer for the call and reset to null), its named stamp read through `pictures` when given.
// Throws what drawing throws (a stamp that cannot be read).
PageRecord RecordSheet(TaxPrint& record, PaperGeometry paper = DefaultPaper(), PictureMemo* pictures = nullptr);

// What the preview shows of a sheet: both copies, or the upper one only (the upper half of
// the paper, above the cut line).
enum class PreviewCopies { Both, Upper };

// The page painted on white at `scale` image pixels per device pixel (600 per inch), cut to
// `copies`. One painter serves the pages of one preview in turn (it keeps shaped texts).
QImage PaintSheet(const PageRecord& page, double scale, PreviewCopies copies, PagePainter& painter);

// A widget that shows a sheet at its image's own size, for a scroll area to hold. The image is
// always the one PaintSheet paints of the page last shown; a page that differs from the one
// before it only in texts, at the same scale and cut, has only the area of those texts painted
// anew (a keystroke's worth), by the same painter clipped to that area, unless a picture lies
// in that area.
class SheetView : public QWidget {
  Q_OBJECT
 public:
  explicit SheetView(QWidget* parent = nullptr);

  void ShowPage(PageRecord page, double scale, PreviewCopies copies);
  const QImage& Image() const { return image_; }
  QSize sizeHint() const override { return image_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  PageRecord page_;
  double scale_ = 0;  // 0: nothing shown yet
  PreviewCopies copies_ = PreviewCopies::Both;
  PagePainter painter_;
};
