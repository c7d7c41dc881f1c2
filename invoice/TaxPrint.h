#pragma once

#include <cstdint>

#include "platform/AnsiString.h"

class TPrinter;

// One tax invoice and the print job it is drawn on. The print command creates a record (every
// text empty, every amount and flag zero, Printer null), fills it, calls BeginPrint, PrintSheet
// once per sheet (NewPage before every sheet after the first), EndPrint, and destroys it.
// BeginPrint sets Printer.
//
// Coordinates given to the drawing primitives are form units, absolute on the page; each is
// converted on its own by ToDevice. Every failure is the toolkit's exception and travels to the
// caller. Destroying a record never ends or aborts its job.
class TaxPrint {
 public:
  static constexpr int kItemRows = 4;

  TPrinter* Printer = nullptr;
  AnsiString SupplierRegNo;
  AnsiString SupplierName;
  AnsiString SupplierOwner;
  AnsiString SupplierAddress;
  AnsiString SupplierBizType;
  AnsiString SupplierBizItem;
  AnsiString BuyerRegNo;
  AnsiString BuyerName;
  AnsiString BuyerOwner;
  AnsiString BuyerAddress;
  AnsiString BuyerBizType;
  AnsiString BuyerBizItem;
  AnsiString SerialNo;
  AnsiString IssueDate;  // YYYY-MM-DD
  std::int32_t TotalAmount = 0;
  std::int32_t SupplyAmount = 0;
  std::int32_t TaxAmount = 0;
  std::int32_t CashAmount = 0;
  std::int32_t CheckAmount = 0;
  std::int32_t NoteAmount = 0;
  std::int32_t CreditAmount = 0;
  std::uint8_t IsReceipt = 0;      // nonzero: receipt acknowledged; zero: amount claimed
  std::uint8_t ShowUnitPrice = 0;  // the unit-price column prints only when exactly 1
  AnsiString ItemDate[kItemRows];
  AnsiString ItemName[kItemRows];
  AnsiString ItemSpec[kItemRows];
  AnsiString ItemQty[kItemRows];
  AnsiString ItemUnitPrice[kItemRows];
  AnsiString ItemSupply[kItemRows];
  AnsiString ItemTax[kItemRows];
  AnsiString ItemNote[kItemRows];
  // The seal's picture file, read anew for every copy: the bitmap Stamp.bmp in the current
  // folder, unless an invoice file names another (then its path as the file system spells it,
  // and StampNamed is set: a bitmap or a PNG image, read by LoadPicture). Empty: no picture at
  // all, for an owner who stamps by hand; the seal's circle and mark print all the same.
  AnsiString StampFile = "Stamp.bmp";
  bool StampNamed = false;
  // Set for invoices read from files: a data text wider than its box is condensed, and set
  // smaller where that is not enough, to fit it (render/TextFitting.h); every such record must
  // have texts that can be fitted. Left unset, every text prints as it stands, as the built-in
  // sample always has.
  bool FitTexts = false;
  // Set when the last item row adds up several items: it prints even when their supply values
  // add up to 0, where any other row with a supply of 0 ends the rows.
  bool ItemsFolded = false;

  // The job, on the process-wide printer.
  void BeginPrint();  // EPrinter "Printing in progress" when a job is open; page 1 opens
  void NewPage();
  void EndPrint();

  // Drawing primitives in form units.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void TextOut(int x, int y, const AnsiString& text);  // top-left anchored; up to a zero byte
  void Ellipse(int left, int top, int right, int bottom);

  // Text helpers; they read no field of the record.
  // The 1-based position where the second printed line of `text` starts: the largest
  // character start from 2 to `limit`, or the first zero byte at a character start; 1 when
  // the text has nothing to split (its first byte is zero). The text must be longer than
  // `limit` bytes: a shorter one stops the program as a programming error.
  int SplitPoint(AnsiString text, int limit) const;
  // At most `count` bytes of `text` from the 0-based `offset`; empty past the end.
  AnsiString SubText(const AnsiString& text, int offset, int count) const;
  // The number in `text` with commas between groups of three digits and the leading group
  // padded with spaces to three characters below a billion; negative values and values below
  // 1000 ungrouped.
  AnsiString GroupThousands(const AnsiString& text) const;

  // One sheet, two copies of the form, on the open page (render/PrintSheet.cpp). The supply
  // value and the tax must fit their digit columns with their signs (FitsDigitColumns in
  // render/AmountsAndItems.h): a value that does not stops the program as a programming error,
  // since it would print as another number.
  void PrintSheet();

  // The steps of a copy, in the order PrintSheet runs them. Offsets in the form's tables are
  // added to the copy origin (originX, originY) before they are converted.
  void DrawStamp(int originX, int originY);                    // render/PrintSheet.cpp
  void DrawFrame(int originX, int originY);                    // render/PrintSheet.cpp, rules in FrameRules.cpp
  void DrawCaptions(int copyNumber, int originX, int originY);  // render/Captions.cpp
  void DrawCutLine(int originX, int originY);                  // render/PrintSheet.cpp
  void DrawPartyBlocks(int originX, int originY);              // render/PartyBlocks.cpp
  void DrawAmountsAndItems(int originX, int originY);          // render/AmountsAndItems.cpp
};
