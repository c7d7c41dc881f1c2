#pragma once

#include <QImage>
#include <QPoint>
#include <memory>

#include "platform/AnsiString.h"
#include "platform/Gdi.h"
#include "platform/Graphics.h"
#include "platform/PageRecord.h"

class TBitmap;

// The printer's drawing surface, in device pixels of the open page. The pen, font and brush
// are plain settings that keep their values from page to page and job to job. Every drawing
// call (and the device-context handle) needs an open page: while none is open each throws
// EPrinter("Printer is not currently printing"). Each call is recorded on the open page as a
// DeviceOp carrying the pen, font and brush in force. The printer opens and closes the pages;
// the canvas owns the page being drawn and the device context of the job.
class TCanvas {
 public:
  TPen Pen;
  TFont Font;
  TBrush Brush;

  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  void MoveTo(int x, int y);
  // A line with the pen from the current position to (x, y), which becomes current.
  void LineTo(int x, int y);
  // Text with its cell's top-left corner at (x, y), written up to its first zero byte on an
  // opaque cell of the brush colour; the current position moves to the text's end.
  void TextOut(int x, int y, const AnsiString& text);
  // The ellipse inscribed in left, top, right, bottom: outlined with the pen, filled with the brush.
  void Ellipse(int left, int top, int right, int bottom);
  // The bitmap's top-left corner at (x, y), one image pixel to one device pixel; an empty
  // bitmap draws nothing.
  void Draw(int x, int y, const TBitmap& bitmap);
  // The same for an image already decoded (a seal read by LoadPicture); a null image draws nothing.
  void Draw(int x, int y, const QImage& image);

  QPoint PenPos() const { return penPos_; }

  // The device-context handle of the open job, for the mapping-mode call.
  struct DeviceContext* Handle();

  // The open page as recorded so far.
  const PageRecord& Page() const { return page_; }

 private:
  // Only the printer opens and closes pages.
  friend class TPrinter;
  TCanvas() = default;

  void RequirePageOpen() const;
  DeviceOp Stamp(DeviceOp::Kind kind) const;
  // An empty page on `paper`, the pen at the origin.
  void StartPage(PaperGeometry paper);
  // A job's first page, with a fresh device context.
  void OpenJob(PaperGeometry paper);
  // The next page of the job, on the same paper.
  void NextPage();
  // The open page as recorded; a new empty page on the same paper stays open.
  PageRecord TakePage();
  // No page is open any more: drawing throws until the next job.
  void CloseJob();

  PageRecord page_;
  std::size_t lastPageOps_ = 0;
  QPoint penPos_;
  bool pageOpen_ = false;
  std::unique_ptr<DeviceContext> deviceContext_;
};
