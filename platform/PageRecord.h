#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "platform/Graphics.h"

// One device-level operation a printer page received, with the drawing state in force when it
// was drawn. Coordinates are device pixels at 600 dots per inch from the top-left corner of
// the printable area, y downward.
struct DeviceOp {
  enum class Kind { Line, Text, Ellipse, Image };

  Kind kind = Kind::Line;
  QPoint from;         // Line: start; Text, Image: top-left; Ellipse: left, top
  QPoint to;           // Line: end; Ellipse: right, bottom (exclusive)
  AnsiString text;     // Text: the bytes written, up to the first zero byte
  QString unicode;     // Text: the same text in Unicode, as it is drawn
  QRect cell;          // Text: the opaque cell, the text's advance wide and one em high
  int ascent = 0;      // Text: the baseline's offset below the cell's top (see Fonts.h)
  QImage image;        // Image: drawn at its own size
  TPen pen;
  TFont font;
  TBrush brush;
};

// Paper of a page in device pixels and where the printable area starts on it.
struct PaperGeometry {
  QSize paperPixels;
  QPoint printableOrigin;
};

// A page as the printer received it: the operations in drawing order.
struct PageRecord {
  PaperGeometry paper;
  std::vector<DeviceOp> ops;
};

inline constexpr int kDeviceDpi = 600;

// A4 with the printable area at the paper's corner: what a page gets when the printing system
// says nothing about its paper.
PaperGeometry DefaultPaper();
