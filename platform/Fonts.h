#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/Graphics.h"

// Turns a canvas font into the installed face that prints it. The form's two Korean face names
// map to Korean faces installed from the distribution (a fixed-pitch gothic and a myeongjo);
// any other name goes to fontconfig as it stands. Size s points becomes an em height of
// s * 600 / 72 device pixels, rounded to the nearest pixel.
QFont DeviceFont(const TFont& font);

// Where a text written with its top-left corner at `topLeft` lies: its opaque cell (advance
// width by font height) and the baseline's distance from the cell's top.
struct TextCell {
  QRect cell;
  int ascent = 0;
};
TextCell MeasureText(const TFont& font, const QString& text, QPoint topLeft);
