#pragma once

#include <vector>

#include "platform/AnsiString.h"

class TaxPrint;

// Where each data text of a record stands on a copy of the form, at what size, and how much
// room its box gives it: the one list that the drawing steps print and that a reader checks
// before a job starts, so that the two never disagree on what fits. Holds no Korean text.

// Which value of the record a text prints.
enum class DataField {
  RegistrationNumber,
  TradeName,
  Representative,
  Address,
  BusinessType,
  BusinessItem,
  Serial,
  ItemMonth,
  ItemDay,
  ItemName,
  ItemStandard,
  ItemQuantity,
  ItemUnitPrice,
  ItemSupply,
  ItemTax,
  ItemNote,
};

enum class Party { Supplier, Buyer, None };

struct DataText {
  DataField field;
  Party party = Party::None;  // for the parties' fields
  int row = -1;               // item row from 0, for the items' fields
  int line = 1;               // 2 for the second line of a text split onto two
  int x = 0, y = 0;           // top-left corner, form units from the copy origin
  int points = 0;             // its size
  AnsiString text;            // as printed, up to its first zero byte
  // Device pixels from its x to the near edge of the pen of the first rule to its right that
  // its cell meets (the outer frame included); the buyer's representative ends at the seal
  // circle instead. The supplier's stamp picture bounds nothing.
  int room = 0;
  // Drawn without its white cell: the second line of a trade name stands closer to the first
  // than a cell is high, and an opaque cell would erase the first line's descenders.
  bool overlapsLineAbove = false;
};

// The parties' texts in drawing order: for the supplier, then the buyer, the trade name (one
// or two lines), representative, address (one or two lines), business type and item, and the
// registration number; then the serial number's six pieces when it has ten bytes or more.
std::vector<DataText> PartyTexts(const TaxPrint& record);

// The item rows' texts in drawing order, row by row up to the first row whose supply value
// reads as zero: month, day, name, standard, quantity, the unit price when unit prices are
// shown (as PrintedUnitPrice gives it), supply value, tax and note.
std::vector<DataText> ItemTexts(const TaxPrint& record);
