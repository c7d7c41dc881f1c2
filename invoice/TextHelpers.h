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
