#pragma once

#include "render/DataTexts.h"

class TaxPrint;

// Prints one data text of a copy whose origin is (originX, originY), in the canvas's current
// face and colour: at its own size, unless the record fits its texts (TaxPrint::FitTexts) and
// this one is wider than its room; then at the size and width FitText gives, its cell's
// top-left corner kept. The canvas's font width is back at 100 and its brush as it was
// afterwards, on every path. A text to be fitted that cannot be stops the program as a
// programming error: the reader refuses such data before a job starts.
void WriteDataText(TaxPrint& sheet, int originX, int originY, const DataText& text);
