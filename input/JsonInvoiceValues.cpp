#include "input/JsonInvoiceValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonValue>
#include <optional>

#include "input/InvoiceChecks.h"
#include "invoice/Amounts.h"
#include "invoice/TextHelpers.h"

namespace {

struct JsonInvoiceValuesTexts {
  Q_DECLARE_TR_FUNCTIONS(JsonInvoiceValues)
};

// The keys of the format, and where each party key goes in the record.
struct PartyKey {
  const char* key;
  AnsiString TaxPrint::*supplier;
  AnsiString TaxPrint::*buyer;
};
constexpr PartyKey kPartyKeys[] = {
    {"registration", &TaxPrint::SupplierRegNo, &TaxPrint::BuyerRegNo},
    {"name", &TaxPrint::SupplierName, &TaxPrint::BuyerName},
    {"representative", &TaxPrint::SupplierOwner, &TaxPrint::BuyerOwner},
    {"address", &TaxPrint::SupplierAddress, &TaxPrint::BuyerAddress},
    {"business_type", &TaxPrint::SupplierBizType, &TaxPrint::BuyerBizType},
    {"business_item", &TaxPrint::SupplierBizItem, &TaxPrint::BuyerBizItem},
};
constexpr const char* kFileKeys[] = {"stamp", "invoices"};
constexpr const char* kInvoiceKeys[] = {"serial", "date",  "supplier", "buyer",           "supply",
                                        "tax",    "total", "receipt",  "show_unit_price", "items"};
constexpr const char* kItemKeys[] = {"date", "name", "standard", "quantity", "unit_price", "supply", "tax", "note"};

template <std::size_t N>
QStringList Keys(const char* const (&keys)[N]) {
  QStringList list;
  for (const char* key : keys) list << QString::fromLatin1(key);
  return list;
}

QStringList PartyKeys() {
  QStringList list;
  for (const PartyKey& key : kPartyKeys) list << QString::fromLatin1(key.key);
  return list;
}

QString Child(const QString& place, const QString& key) { return ChildPlace(place, key); }
QString Element(const QString& place, int index) { return place + QStringLiteral("[%1]").arg(index); }

QString TypeName(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return JsonInvoiceValuesTexts::tr("true or false");
    case QJsonValue::Double: return JsonInvoiceValuesTexts::tr("a number");
    case QJsonValue::String: return JsonInvoiceValuesTexts::tr("a text");
    case QJsonValue::Array: return JsonInvoiceValuesTexts::tr("a list");
    case QJsonValue::Object: return JsonInvoiceValuesTexts::tr("an object");
    case QJsonValue::Undefined: break;
  }
  return JsonInvoiceValuesTexts::tr("nothing");
}

[[noreturn]] void WrongType(const QString& place, const QString& expected, const QJsonValue& found) {
  Refuse(place, JsonInvoiceValuesTexts::tr("expected %1, found %2").arg(expected, TypeName(found)));
}

void CheckKeys(const QJsonObject& object, const QString& place, const QStringList& known) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!known.contains(it.key())) {
      Refuse(Child(place, it.key()),
             JsonInvoiceValuesTexts::tr("unknown key; did you mean \"%1\"?").arg(NearestKey(it.key(), known)));
    }
  }
}

QJsonObject ObjectAt(const QJsonValue& value, const QString& place) {
  if (!value.isObject()) WrongType(place, JsonInvoiceValuesTexts::tr("an object { ... }"), value);
  return value.toObject();
}

// A text value; a missing key is an empty text, as in a new record.
QString StringAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return QString();
  if (!value.isString()) WrongType(Child(place, key), JsonInvoiceValuesTexts::tr("a text in quotes"), value);
  return value.toString();
}

std::optional<std::int32_t> AmountAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return std::nullopt;
  if (!value.isDouble()) WrongType(Child(place, key), JsonInvoiceValuesTexts::tr("a whole number"), value);
  return CheckedAmount(Child(place, key), value.toDouble());
}

bool FlagAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return false;
  if (!value.isBool()) WrongType(Child(place, key), JsonInvoiceValuesTexts::tr("true or false"), value);
  return value.toBool();
}

// A quantity or unit price: a text, or a whole number written as its decimal text.
QString TextOrIntegerAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return QString();
  if (value.isString()) return value.toString();
  if (!value.isDouble()) WrongType(Child(place, key), JsonInvoiceValuesTexts::tr("a text or a whole number"), value);
  const double number = value.toDouble();
  if (number != static_cast<double>(static_cast<long long>(number))) {
    Refuse(Child(place, key), JsonInvoiceValuesTexts::tr("%1 is not a whole number; write a fraction as a text in quotes, such as \"%1\"")
                                  .arg(QString::number(number)));
  }
  return QString::fromStdString(DecimalText(CheckedAmount(Child(place, key), value.toDouble())).Bytes());
}

void ReadParty(const QJsonObject& invoice, const QString& key, const QString& place, bool supplier, TaxPrint& record) {
  const QJsonValue value = invoice.value(key);
  if (value.isUndefined()) return;
  const QString partyPlace = Child(place, key);
  const QJsonObject party = ObjectAt(value, partyPlace);
  CheckKeys(party, partyPlace, PartyKeys());
  for (const PartyKey& field : kPartyKeys) {
    const QString name = QString::fromLatin1(field.key);
    record.*(supplier ? field.supplier : field.buyer) = CheckedText(Child(partyPlace, name), StringAt(party, name, partyPlace));
  }
}

// `tenthTaxed`: the invoice's tax is a tenth of its supply, so an item without its own tax
// has a tenth of its supply too; otherwise the invoice is zero-rated (or its tax is set by
// hand) and an item's tax left out is 0.
void ReadItem(const QJsonObject& item, const QString& place, int row, bool tenthTaxed, TaxPrint& record) {
  CheckKeys(item, place, Keys(kItemKeys));
  record.ItemDate[row] = CheckedDate(Child(place, QStringLiteral("date")), StringAt(item, QStringLiteral("date"), place));
  record.ItemName[row] = CheckedText(Child(place, QStringLiteral("name")), StringAt(item, QStringLiteral("name"), place));
  record.ItemSpec[row] = CheckedText(Child(place, QStringLiteral("standard")), StringAt(item, QStringLiteral("standard"), place));
  record.ItemQty[row] = CheckedText(Child(place, QStringLiteral("quantity")),
                                    TextOrIntegerAt(item, QStringLiteral("quantity"), place));
  record.ItemUnitPrice[row] = CheckedUnitPrice(Child(place, QStringLiteral("unit_price")),
                                               TextOrIntegerAt(item, QStringLiteral("unit_price"), place));
  const std::optional<std::int32_t> supply = AmountAt(item, QStringLiteral("supply"), place);
  if (!supply) Refuse(Child(place, QStringLiteral("supply")), JsonInvoiceValuesTexts::tr("an item needs its supply value (%1)").arg(QStringLiteral("공급가액")));
  CheckItemSupply(Child(place, QStringLiteral("supply")), *supply);
  record.ItemSupply[row] = DecimalText(*supply);
  const std::optional<std::int32_t> tax = AmountAt(item, QStringLiteral("tax"), place);
  record.ItemTax[row] = DecimalText(tax ? *tax : tenthTaxed ? static_cast<std::int32_t>(TenthTax(*supply).tax) : 0);
  record.ItemNote[row] = CheckedText(Child(place, QStringLiteral("note")), StringAt(item, QStringLiteral("note"), place));
}

TaxPrint ReadInvoice(const QJsonObject& invoice, const QString& place, const QStringList& known) {
  CheckKeys(invoice, place, known);
  TaxPrint record;
  record.FitTexts = true;
  record.SerialNo = CheckedSerial(Child(place, QStringLiteral("serial")), StringAt(invoice, QStringLiteral("serial"), place));
  record.IssueDate = CheckedDate(Child(place, QStringLiteral("date")), StringAt(invoice, QStringLiteral("date"), place));
  ReadParty(invoice, QStringLiteral("supplier"), place, true, record);
  ReadParty(invoice, QStringLiteral("buyer"), place, false, record);

  const std::optional<std::int32_t> supply = AmountAt(invoice, QStringLiteral("supply"), place);
  if (!supply) Refuse(Child(place, QStringLiteral("supply")), JsonInvoiceValuesTexts::tr("the supply value is missing"));
  const TaxAndTotal tenth = TenthTax(*supply);
  const std::optional<std::int32_t> tax = AmountAt(invoice, QStringLiteral("tax"), place);
  const std::optional<std::int32_t> total = AmountAt(invoice, QStringLiteral("total"), place);
  record.SupplyAmount = *supply;
  record.TaxAmount = tax ? *tax : static_cast<std::int32_t>(tenth.tax);
  record.TotalAmount = CheckedTotal(Child(place, QStringLiteral("total")), record.SupplyAmount, record.TaxAmount,
                                    total ? *total : tax ? std::int64_t{*supply} + *tax : tenth.total);
  // The form prints no payment breakdown; the record says the whole total was paid in cash.
  record.CashAmount = record.TotalAmount;
  record.CheckAmount = 0;
  record.NoteAmount = 0;
  record.CreditAmount = 0;
  record.IsReceipt = FlagAt(invoice, QStringLiteral("receipt"), place) ? 1 : 0;
  record.ShowUnitPrice = FlagAt(invoice, QStringLiteral("show_unit_price"), place) ? 1 : 0;

  const QJsonValue items = invoice.value(QStringLiteral("items"));
  if (!items.isUndefined()) {
    const QString itemsPlace = Child(place, QStringLiteral("items"));
    if (!items.isArray()) WrongType(itemsPlace, JsonInvoiceValuesTexts::tr("a list [ ... ]"), items);
    const QJsonArray rows = items.toArray();
    CheckItemCount(itemsPlace, static_cast<int>(rows.size()), TaxPrint::kItemRows);
    for (int row = 0; row < rows.size(); ++row) {
      const QString itemPlace = Element(itemsPlace, row);
      ReadItem(ObjectAt(rows.at(row), itemPlace), itemPlace, row, record.TaxAmount == tenth.tax, record);
    }
  }

  // A tax invoice is none without these; they come last so that any other fault of the
  // invoice is named first.
  const struct {
    const AnsiString& value;
    const char* party;  // or null: a key of the invoice itself
    const char* key;
    const char* what;
    const char16_t* term;
  } required[] = {
      {record.IssueDate, nullptr, "date", QT_TRANSLATE_NOOP("JsonInvoiceValues", "an invoice needs its date of issue (%1)"), u"작성일자"},
      {record.SupplierRegNo, "supplier", "registration", QT_TRANSLATE_NOOP("JsonInvoiceValues", "an invoice needs the supplier's registration number (%1)"), u"등록번호"},
      {record.SupplierName, "supplier", "name", QT_TRANSLATE_NOOP("JsonInvoiceValues", "an invoice needs the supplier's trade name (%1)"), u"상호"},
      {record.BuyerRegNo, "buyer", "registration", QT_TRANSLATE_NOOP("JsonInvoiceValues", "an invoice needs the buyer's registration number (%1)"), u"등록번호"},
  };
  for (const auto& field : required) {
    if (field.value.IsEmpty()) {
      const QString owner = field.party ? Child(place, QString::fromLatin1(field.party)) : place;
      Refuse(Child(owner, QString::fromLatin1(field.key)), JsonInvoiceValuesTexts::tr(field.what).arg(QString::fromUtf16(field.term)));
    }
  }
  CheckPrintedFit(record, place);
  return record;
}

}  // namespace

TaxPrint ListedInvoice(const QJsonValue& invoice, const QString& place) {
  return ReadInvoice(ObjectAt(invoice, place), place, Keys(kInvoiceKeys));
}

std::optional<QString> CheckedStamp(const QJsonObject& top, const QString& folder) {
  const QJsonValue stamp = top.value(QStringLiteral("stamp"));
  if (stamp.isUndefined()) return QString();
  if (stamp.isNull()) return std::nullopt;
  if (!stamp.isString()) WrongType(QStringLiteral("stamp"), JsonInvoiceValuesTexts::tr("a file name in quotes"), stamp);
  if (stamp.toString().isEmpty()) {
    Refuse(QStringLiteral("stamp"), JsonInvoiceValuesTexts::tr("name a bitmap or PNG file, write null for no picture, or leave the key out"));
  }
  return QDir::cleanPath(QDir(folder).absoluteFilePath(stamp.toString()));
}

TaxPrint LoneInvoice(const QJsonObject& top) {
  return ReadInvoice(top, QString(), Keys(kInvoiceKeys) << QStringLiteral("stamp"));
}

void CheckInvoiceList(const QJsonObject& top, qsizetype count) {
  CheckKeys(top, QString(), Keys(kFileKeys));
  const QJsonValue invoices = top.value(QStringLiteral("invoices"));
  if (!invoices.isArray()) WrongType(QStringLiteral("invoices"), JsonInvoiceValuesTexts::tr("a list [ ... ]"), invoices);
  if (count == 0) Refuse(QStringLiteral("invoices"), JsonInvoiceValuesTexts::tr("the list holds no invoice"));
}
