#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <iterator>
#include <optional>
#include <vector>

#include "invoice/TaxPrint.h"

// From the JSON values of an invoice file to invoice records, with every check of a value (the
// text itself, UTF-8 JSON without a key given twice, is the reader's to check). Each function
// throws EInvoiceFile with "place: what" for the first fault it meets, in a fixed order of
// checks: keys first, then the values in the order of the record, and last what a tax
// invoice cannot be without (its date, the supplier's registration number and trade name,
// the buyer's registration number). An item's tax left out is a tenth of its supply when the
// invoice's tax is a tenth of the invoice's supply, and 0 otherwise.

// One refused value: its key path and what is wrong, in the words of the refusal. `shape`:
// the fault is in the file's shape rather than in a value (an unknown key, an object or list
// missing or where a plain value belongs, more items than rows).
struct ValueRefusal {
  QString place;
  QString what;
  bool shape = false;
};

// One invoice read as ListedInvoice reads it, in the same order of checks, but keeping every
// refusal in `refusals` instead of throwing the first: a refused value stands in the record as
// empty, false or 0 (a refused tax or total as computed from the supply), an item or party
// that is not an object as absent. `lone`: the file's top object, as LoneInvoice reads it (a
// "stamp" key beside the invoice's own). Throws nothing for what the invoice holds.
TaxPrint CheckedInvoiceRecord(const QJsonValue& invoice, const QString& place, bool lone, std::vector<ValueRefusal>& refusals);

// The keys of the file format, each list in the order of the README's table: the file's top
// object around a list, an invoice (a lone invoice may also hold "stamp"), a party, an item.
inline constexpr const char* kFileKeys[] = {"stamp", "invoices"};
inline constexpr const char* kInvoiceKeys[] = {"serial", "date",  "supplier", "buyer",           "supply",
                                               "tax",    "total", "receipt",  "show_unit_price", "items"};
inline constexpr const char* kPartyKeys[] = {"registration", "name", "representative", "address", "business_type", "business_item"};
inline constexpr const char* kItemKeys[] = {"date", "name", "standard", "quantity", "unit_price", "supply", "tax", "note"};

// The keys of a party (supplier or buyer) as kPartyKeys lists them, and where each value goes
// in the record.
struct PartyKey {
  const char* key;
  AnsiString TaxPrint::*supplier;
  AnsiString TaxPrint::*buyer;
};
inline constexpr PartyKey kPartyFields[] = {
    {"registration", &TaxPrint::SupplierRegNo, &TaxPrint::BuyerRegNo},
    {"name", &TaxPrint::SupplierName, &TaxPrint::BuyerName},
    {"representative", &TaxPrint::SupplierOwner, &TaxPrint::BuyerOwner},
    {"address", &TaxPrint::SupplierAddress, &TaxPrint::BuyerAddress},
    {"business_type", &TaxPrint::SupplierBizType, &TaxPrint::BuyerBizType},
    {"business_item", &TaxPrint::SupplierBizItem, &TaxPrint::BuyerBizItem},
};
static_assert(std::size(kPartyFields) == std::size(kPartyKeys));

// One invoice of the file's list; `place` is its key path, such as "invoices[2]".
TaxPrint ListedInvoice(const QJsonValue& invoice, const QString& place);

// The stamp the file's top object names, as an absolute path from `folder`; empty: none named
// (Stamp.bmp in the current folder); nullopt: `null`, no picture (the owner stamps by hand).
std::optional<QString> CheckedStamp(const QJsonObject& top, const QString& folder);

// The file's top object as its one invoice, beside which a stamp may stand.
TaxPrint LoneInvoice(const QJsonObject& top);

// The file's top object around a list of invoices: its keys and the list. The invoices are
// checked one by one as ListedInvoice; `count` says how many the list holds.
void CheckInvoiceList(const QJsonObject& top, qsizetype count);
