#pragma once

#include "platform/AnsiString.h"

// Operations on code page 949 texts used by the drawing of the form's data.

// The byte at a 1-based position, for reading and writing; ERangeError("Range check error")
// outside 1..Length(). Writing changes that text only.
char& CharAt(AnsiString& text, int position);
char CharAt(const AnsiString& text, int position);

// An integer as decimal text: "-" for negatives, no padding, no grouping ("%ld").
AnsiString DecimalText(long value);

// Decimal text to integer, leniently: leading white space, one optional sign, then digits up
// to the first byte that is not one. No digits gives 0; nothing is reported, overflow wraps.
long TextToInteger(const AnsiString& text);

// Decimal text to a floating-point value, leniently: leading white space, then optional sign,
// digits, decimal point and exponent, up to the first byte that does not fit. No number gives 0.
double TextToFloat(const AnsiString& text);

// Widths of data texts on the page, from their bytes alone so that checks need no fonts. Every
// data text prints in the form's fixed-pitch gothic face, where each byte of a code page 949
// text is half an em wide (a Hangul syllable, two bytes, one em) and the em is the text's cell
// height at its size (TextCellHeight). The real face's advances are at most these widths.

// Device pixels that `text` up to its first zero byte takes at `points`, rounded up.
int PrintedWidth(const AnsiString& text, int points);
// The most one-byte characters that `pixels` of room hold at `points`.
int CharactersWithin(int pixels, int points);
