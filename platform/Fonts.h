#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/Graphics.h"

// The faces that print a canvas font, and where text stands. DeviceFont and MeasureText share
// process-wide caches of resolved faces and measured widths that are not locked: call them on
// the window thread only.

// Turns a canvas font into the installed face that prints it. The form's two Korean face names
// map to Korean faces installed from the distribution (a fixed-pitch gothic and a myeongjo);
// any other name goes to fontconfig as it stands. The face is drawn at an em of
// TextCellHeight(size) device pixels.
QFont DeviceFont(const TFont& font);

// The one rule for where text stands, used alike by measuring, recording and painting.
// A size of s points gives a cell exactly round(s * 600 / 72) device pixels high (at least
// one), which is also the em the glyphs are drawn at, as in the faces the form was laid out
// for, whose ascent and descent together make the em. A substitute face's own ascent and
// descent never size the cell: they would make it cover rules the form leaves visible.
int TextCellHeight(int points);
// The baseline's distance below the top of a cell `cellHeight` pixels high:
// round(0.86 * cellHeight), which keeps the Hangul of the form's faces inside the cell.
int BaselineOffset(int cellHeight);

// Where a text written with its top-left corner at `topLeft` lies: its opaque cell (the text's
// advance, condensed to the font's Width, wide, TextCellHeight high) and the baseline's
// distance from the cell's top.
struct TextCell {
  QRect cell;
  int ascent = 0;
};
TextCell MeasureText(const TFont& font, const QString& text, QPoint topLeft);
