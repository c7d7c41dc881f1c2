#include "render/DataTexts.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "invoice/FormUnits.h"
#include "invoice/TaxPrint.h"
#include "invoice/TextHelpers.h"
#include "platform/Fonts.h"
#include "render/AmountsAndItems.h"
#include "render/FrameRules.h"

namespace {

// Where one party's data stands: x of each field's cell, offsets from the copy origin.
struct PartyColumns {
  int left;      // registration number, trade name, address, business type
  int ownerX;    // representative, right of the "name" caption
  int bizItemX;  // business item, right of the "item" caption
};

constexpr PartyColumns kSupplierColumns{155, 550, 480};
constexpr PartyColumns kBuyerColumns{915, 1340, 1240};

constexpr int kRegNoY = 175;
constexpr int kOwnerY = 245;
constexpr int kBizY = 410;

constexpr int kRegNoSize = 14;
constexpr int kTradeNameSize = 11;
constexpr int kPartySize = 9;  // representative, address, business type and item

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
constexpr int kSerialSize = 12;
constexpr int kSerialMinLength = 10;

// Item rows: the first at kFirstItemY, 75 apart; the x of each field.
constexpr int kItemPitch = 75;
struct ItemColumn {
  DataField field;
  int x;
};
constexpr ItemColumn kItemColumns[] = {
    {DataField::ItemMonth, 10},       {DataField::ItemDay, 55},        {DataField::ItemName, 110},
    {DataField::ItemStandard, 460},   {DataField::ItemQuantity, 590},  {DataField::ItemUnitPrice, kItemUnitPriceX},
    {DataField::ItemSupply, 910},     {DataField::ItemTax, 1210},      {DataField::ItemNote, 1410},
};

// The representative's room up to the near edge of the seal circle's outline.
int RoomBeforeSeal(int x) {
  constexpr int kOutlineHalf = 2;  // the thin rules' pen, 4 pixels
  return ToDevice(kCopyOriginX + kSealCircle.left) - kOutlineHalf - ToDevice(kCopyOriginX + x);
}

// RoomBeforeNextRule for the few places the form has, worked out once per thread: a reader
// asks for every text of every invoice of a large file.
int Room(int x, int y, int points) {
  thread_local std::unordered_map<std::uint64_t, int> rooms;
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 40) ^
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 16) ^
                            static_cast<std::uint64_t>(static_cast<std::uint16_t>(points));
  const auto known = rooms.find(key);
  if (known != rooms.end()) return known->second;
  return rooms.emplace(key, RoomBeforeNextRule(x, y, points)).first->second;
}

class TextList {
 public:
  TextList(const TaxPrint& record, std::vector<DataText>& texts) : record_(record), texts_(texts) {}

  void Add(DataText text) {
    text.room = Room(text.x, text.y, text.points);
    texts_.push_back(std::move(text));
  }

  // A text split onto two lines where it is longer than the field's limit.
  void AddWrapped(DataText text, const TwoLineField& at) {
    if (text.text.Length() <= at.limit) {
      text.y = at.singleY;
      Add(std::move(text));
      return;
    }
    const AnsiString whole = text.text;
    const int split = record_.SplitPoint(whole, at.limit);
    text.y = at.firstY;
    text.text = AnsiString(whole.c_str(), static_cast<std::size_t>(split - 1));
    Add(text);
    text.y = at.secondY;
    text.line = 2;
    text.text = AnsiString(whole.c_str() + split - 1, static_cast<std::size_t>(whole.Length() - split + 1));
    text.overlapsLineAbove = ToDevice(kUpperCopyOriginY + at.firstY) + TextCellHeight(text.points) >
                             ToDevice(kUpperCopyOriginY + at.secondY);
    Add(std::move(text));
  }

 private:
  const TaxPrint& record_;
  std::vector<DataText>& texts_;
};

struct PartyValues {
  Party party;
  const PartyColumns& at;
  const AnsiString& regNo;
  const AnsiString& name;
  const AnsiString& owner;
  const AnsiString& address;
  const AnsiString& bizType;
  const AnsiString& bizItem;
};

void AddParty(TextList& list, const PartyValues& p) {
  auto text = [&p](DataField field, int x, int points, const AnsiString& value) {
    return DataText{.field = field, .party = p.party, .x = x, .points = points, .text = value};
  };
  list.AddWrapped(text(DataField::TradeName, p.at.left, kTradeNameSize, p.name), kTradeName);
  DataText owner = text(DataField::Representative, p.at.ownerX, kPartySize, p.owner);
  owner.y = kOwnerY;
  list.Add(owner);
  list.AddWrapped(text(DataField::Address, p.at.left, kPartySize, p.address), kAddress);
  DataText bizType = text(DataField::BusinessType, p.at.left, kPartySize, p.bizType);
  bizType.y = kBizY;
  list.Add(bizType);
  DataText bizItem = text(DataField::BusinessItem, p.at.bizItemX, kPartySize, p.bizItem);
  bizItem.y = kBizY;
  list.Add(bizItem);
  DataText regNo = text(DataField::RegistrationNumber, p.at.left, kRegNoSize, p.regNo);
  regNo.y = kRegNoY;
  list.Add(regNo);
}

}  // namespace

std::vector<DataText> PartyTexts(const TaxPrint& r) {
  std::vector<DataText> texts;
  TextList list(r, texts);
  AddParty(list, {Party::Supplier, kSupplierColumns, r.SupplierRegNo, r.SupplierName, r.SupplierOwner, r.SupplierAddress,
                  r.SupplierBizType, r.SupplierBizItem});
  const std::size_t buyerFirst = texts.size();
  AddParty(list, {Party::Buyer, kBuyerColumns, r.BuyerRegNo, r.BuyerName, r.BuyerOwner, r.BuyerAddress, r.BuyerBizType,
                  r.BuyerBizItem});
  for (std::size_t i = buyerFirst; i < texts.size(); ++i) {
    if (texts[i].field == DataField::Representative) texts[i].room = std::min(texts[i].room, RoomBeforeSeal(texts[i].x));
  }
  if (r.SerialNo.Length() >= kSerialMinLength) {
    for (const SerialPiece& piece : kSerialPieces) {
      list.Add(DataText{.field = DataField::Serial, .x = piece.x, .y = kSerialY, .points = kSerialSize,
                        .text = r.SubText(r.SerialNo, piece.offset, 2)});
    }
  }
  return texts;
}

std::vector<DataText> ItemTexts(const TaxPrint& r) {
  std::vector<DataText> texts;
  TextList list(r, texts);
  for (int row = 0; row < TaxPrint::kItemRows; ++row) {
    const bool foldedRow = r.ItemsFolded && row == TaxPrint::kItemRows - 1;
    if (TextToInteger(r.ItemSupply[row]) == 0 && !foldedRow) break;
    const AnsiString values[] = {r.SubText(r.ItemDate[row], 5, 2), r.SubText(r.ItemDate[row], 8, 2),
                                 r.ItemName[row], r.ItemSpec[row], r.ItemQty[row], PrintedUnitPrice(r.ItemUnitPrice[row]),
                                 r.ItemSupply[row], r.ItemTax[row], r.ItemNote[row]};
    for (std::size_t column = 0; column < std::size(kItemColumns); ++column) {
      const ItemColumn& at = kItemColumns[column];
      if (at.field == DataField::ItemUnitPrice && r.ShowUnitPrice != 1) continue;
      list.Add(DataText{.field = at.field, .row = row, .x = at.x, .y = kFirstItemY + kItemPitch * row, .points = kItemSize,
                        .text = values[column]});
    }
  }
  return texts;
}
