// Draws the data of the amounts row and the item rows of one copy: the count of blank
// columns, the supply value and the tax one digit per column, the issue date, the item rows
// and the grouped total, and strikes "영수" or "청구".

#include "render/AmountsAndItems.h"

#include "invoice/TaxPrint.h"
#include "invoice/TextHelpers.h"
#include "platform/Contract.h"
#include "platform/Printer.h"
#include "render/DataTextWriter.h"
#include "render/DataTexts.h"

namespace {

constexpr int kDigitY = 580;

// Supply value: eleven columns from x 280, 51 apart; the units column is the last.
constexpr int kSupplyFirstX = 280;
// Tax: ten columns from x 850, 51 apart.
constexpr int kTaxFirstX = 850;
constexpr int kColumnPitch = 51;

constexpr int kBlankCountX = 215;

// The issue date's pieces: offset in YYYY-MM-DD and x under "year", "month", "day".
struct DatePiece {
  int offset;
  int x;
};
constexpr DatePiece kIssueDatePieces[] = {{2, 10}, {5, 75}, {8, 140}};

constexpr int kTotalX = 20;
constexpr int kTotalY = 1060;

// The strike through "received" (claim) or through "claimed" (receipt): two lines each.
constexpr int kStrikeLeft = 1350;
constexpr int kStrikeRight = 1430;
constexpr int kReceivedStrikeY[] = {1035, 1045};
constexpr int kClaimedStrikeY[] = {1075, 1085};

}  // namespace

void TaxPrint::DrawAmountsAndItems(int originX, int originY) {
  TFont& font = Printer->Canvas()->Font;
  auto write = [&](int x, int y, const AnsiString& text) { TextOut(originX + x, originY + y, text); };
  // One character per column, from `firstColumn` on.
  auto writeDigits = [&](int firstX, int firstColumn, const AnsiString& digits) {
    for (int k = 1; k <= digits.Length(); ++k) {
      const char character[] = {CharAt(digits, k), '\0'};
      write(firstX + kColumnPitch * (firstColumn + k - 1), kDigitY, character);
    }
  };

  // A value wider than its columns would start in the box to its left and read as another.
  TAXPRINT_REQUIRE(FitsDigitColumns(SupplyAmount, kSupplyDigitColumns));
  TAXPRINT_REQUIRE(FitsDigitColumns(TaxAmount, kTaxDigitColumns));
  font.Size = 14;
  const AnsiString supply = DecimalText(SupplyAmount);
  const int blankColumns = kSupplyDigitColumns - supply.Length();
  write(kBlankCountX, kDigitY, AnsiString::Format("%d", blankColumns));
  writeDigits(kSupplyFirstX, blankColumns, supply);
  const AnsiString tax = DecimalText(TaxAmount);
  writeDigits(kTaxFirstX, kTaxDigitColumns - tax.Length(), tax);

  font.Size = kItemSize;
  for (const DatePiece& piece : kIssueDatePieces) write(piece.x, kDigitY, SubText(IssueDate, piece.offset, 2));

  write(kTotalX, kTotalY, AnsiString::Format("%11s", GroupThousands(DecimalText(TotalAmount)).c_str()));

  for (int y : IsReceipt == 0 ? kReceivedStrikeY : kClaimedStrikeY) {
    MoveTo(originX + kStrikeLeft, originY + y);
    LineTo(originX + kStrikeRight, originY + y);
  }

  for (const DataText& text : ItemTexts(*this)) WriteDataText(*this, originX, originY, text);
}
