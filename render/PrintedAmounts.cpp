/*
 * Decides whether a whole number fits a run of digit columns and how a unit price is printed: with
 * two decimals, dropping ".00" only when that text is longer than the characters that fit before
 * the rule right of the price column.
 */
#include "render/AmountsAndItems.h"

#include <string>

#include "invoice/TextHelpers.h"
#include "render/FrameRules.h"

bool FitsDigitColumns(std::int32_t value, int columns) { return DecimalText(value).Length() <= columns; }

std::int64_t LowestInDigitColumns(int columns) {
  std::int64_t magnitude = 0;
  // Columns minus one nines, negated: 4 columns give -999, leaving one column for the minus sign.
  for (int digit = 1; digit < columns; ++digit) magnitude = magnitude * 10 + 9;
  return -magnitude;
}

AnsiString PrintedUnitPrice(const AnsiString& price) {
  if (price.IsEmpty()) return AnsiString();
  AnsiString text = AnsiString::Format("%0.2f", TextToFloat(price));
  const std::string& bytes = text.Bytes();
  if (text.Length() > UnitPriceColumnCharacters() && bytes.ends_with(".00")) {
    text = AnsiString(bytes.substr(0, bytes.size() - 3));
  }
  return text;
}

int UnitPriceColumnCharacters() {
  // Every row's price has the same rule to its right.
  static const int characters = CharactersWithin(RoomBeforeNextRule(kItemUnitPriceX, kFirstItemY, kItemSize), kItemSize);
  return characters;
}
