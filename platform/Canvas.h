#pragma once

#include <QPoint>

#include "platform/AnsiString.h"
#include "platform/Graphics.h"
#include "platform/PageRecord.h"

class TBitmap;
class TPrinter;

// The printer's drawing surface, in device pixels of the open page. The pen, font and brush
// are plain settings that keep their values from page to page and job to job. Every drawing
// call (and the device-context handle) needs an open page: while the printer is idle each
// throws EPrinter("Printer is not currently printing"). Each call is recorded on the open page
// as a DeviceOp carrying the pen, font and brush in force.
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

  QPoint PenPos() const { return penPos_; }

  // The device-context handle, for the mapping-mode call.
  struct DeviceContext* Handle();

  // The open page as recorded so far.
  const PageRecord& Page() const { return page_; }

 private:
  friend class TPrinter;
  explicit TCanvas(TPrinter& printer) : printer_(printer) {}

  void RequirePrinting() const;
  DeviceOp Stamp(DeviceOp::Kind kind) const;
  void StartPage(PaperGeometry paper);  // by value: callers pass the open page's own paper
  PageRecord TakePage();

  TPrinter& printer_;
  PageRecord page_;
  QPoint penPos_;
};
