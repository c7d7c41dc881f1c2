#pragma once

#include <cstdint>

#include "platform/AnsiString.h"

// What the amounts and item rows of a copy print for a record's data, so that a reader can
// refuse data the form would print as something else before a job starts. Defined in
// PrintedAmounts.cpp, which holds no Korean text, so that the reader (and its fuzzer, built
// by a compiler without code page 949) can use it without the drawing steps.

// Where the item rows' texts stand, in form units: the first row's top, the unit price's x,
// and their size in points.
inline constexpr int kFirstItemY = 730;
inline constexpr int kItemUnitPriceX = 770;
inline constexpr int kItemSize = 10;

// The digit columns of the amount band: one character a column, a minus sign included.
inline constexpr int kSupplyDigitColumns = 11;
inline constexpr int kTaxDigitColumns = 10;

// Whether `value` as decimal text, its sign included, fits `columns` digit columns. The
// printing of a copy requires this of the supply value and of the tax.
bool FitsDigitColumns(std::int32_t value, int columns);
// The lowest value that fits `columns` digit columns with its minus sign (-999999999 for ten).
std::int64_t LowestInDigitColumns(int columns);

// The text an item's unit price prints as when unit prices are shown: empty for an empty
// price; two decimals ("12.50", a text without a number "0.00"); a whole price whose two
// decimals would be wider than the column without its ".00" ("12500"). It may still be wider
// than the column: then it is fitted into it like any other data text.
AnsiString PrintedUnitPrice(const AnsiString& price);
// The unit-price column's room in one-byte characters, from the price's x to the rule at 900.
int UnitPriceColumnCharacters();
