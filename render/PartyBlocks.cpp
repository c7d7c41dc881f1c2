// Draws the data of the two parties of one copy in black: registration number, trade name
// and address (split onto two lines when too long), representative, business type and item.

#include "invoice/FormUnits.h"
#include "invoice/TaxPrint.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"

namespace {

// Where one party's data stands: x of each field's cell, offsets from the copy origin.
struct PartyColumns {
  int left;      // registration number, trade name, address, business type
  int ownerX;    // representative, right of the "name" caption
  int bizItemX;  // business item, right of the "item" caption
};

constexpr PartyColumns kSupplier{155, 550, 480};
constexpr PartyColumns kRecipient{915, 1340, 1240};

constexpr int kRegNoY = 175;
constexpr int kOwnerY = 245;
constexpr int kBizY = 410;

// A field that may take two lines: where it stands on one line, and on two.
struct TwoLineField {
  int limit;  // longest text in bytes that stays on one line
  int singleY;
  int firstY;
  int secondY;
};

constexpr TwoLineField kTradeName{15, 252, 235, 270};
constexpr TwoLineField kAddress{36, 335, 320, 355};

// The serial number's six two-byte pieces in the lower row of the number box; the cell between
// the two thick rules carries the printed dash and gets none.
struct SerialPiece {
  int offset;
  int x;
};
constexpr SerialPiece kSerialPieces[] = {{0, 1120}, {2, 1180}, {4, 1300}, {6, 1360}, {8, 1420}, {10, 1480}};
constexpr int kSerialY = 100;
constexpr int kSerialMinLength = 10;

// Leaves text cells unfilled while it lives, when asked to; the canvas keeps its brush from job
// to job, so the solid brush comes back on every path.
class ClearBrush {
 public:
  ClearBrush(TBrush& brush, bool clear) : brush_(brush), style_(brush.Style) {
    if (clear) brush_.Style = bsClear;
  }
  ~ClearBrush() { brush_.Style = style_; }
  ClearBrush(const ClearBrush&) = delete;
  ClearBrush& operator=(const ClearBrush&) = delete;

 private:
  TBrush& brush_;
  TBrushStyle style_;
};

}  // namespace

void TaxPrint::DrawPartyBlocks(int originX, int originY) {
  TFont& font = Printer->Canvas()->Font;
  auto write = [&](int x, int y, const AnsiString& text) { TextOut(originX + x, originY + y, text); };
  auto writeWrapped = [&](int x, const TwoLineField& field, const AnsiString& text) {
    if (text.Length() <= field.limit) {
      write(x, field.singleY, text);
      return;
    }
    const int split = SplitPoint(text, field.limit);
    write(x, field.firstY, AnsiString(text.c_str(), static_cast<std::size_t>(split - 1)));
    // Where the lines stand closer than a cell is high (a trade name's), an opaque second cell
    // would erase the first line's descenders.
    const int cellHeight = TextCellHeight(font.Size);
    const bool overlapping = ToDevice(originY + field.firstY) + cellHeight > ToDevice(originY + field.secondY);
    const ClearBrush clear(Printer->Canvas()->Brush, overlapping);
    write(x, field.secondY, AnsiString(text.c_str() + split - 1, static_cast<std::size_t>(text.Length() - split + 1)));
  };
  auto writeParty = [&](const PartyColumns& at, const AnsiString& regNo, const AnsiString& name, const AnsiString& owner,
                        const AnsiString& address, const AnsiString& bizType, const AnsiString& bizItem) {
    font.Size = 11;
    writeWrapped(at.left, kTradeName, name);
    font.Size = 9;
    write(at.ownerX, kOwnerY, owner);
    writeWrapped(at.left, kAddress, address);
    write(at.left, kBizY, bizType);
    write(at.bizItemX, kBizY, bizItem);
    font.Size = 14;
    write(at.left, kRegNoY, regNo);
  };

  font.Color = clBlack;
  writeParty(kSupplier, SupplierRegNo, SupplierName, SupplierOwner, SupplierAddress, SupplierBizType, SupplierBizItem);
  writeParty(kRecipient, BuyerRegNo, BuyerName, BuyerOwner, BuyerAddress, BuyerBizType, BuyerBizItem);

  font.Size = 12;
  if (SerialNo.Length() >= kSerialMinLength) {
    for (const SerialPiece& piece : kSerialPieces) write(piece.x, kSerialY, SubText(SerialNo, piece.offset, 2));
  }
}
