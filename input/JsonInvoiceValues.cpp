#include "input/JsonInvoiceValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonValue>
#include <iterator>
#include <algorithm>
#include <optional>
#include <vector>

#include "input/InvoiceChecks.h"
#include "invoice/Amounts.h"
#include "invoice/TextHelpers.h"
#include "platform/Codepage.h"

namespace {

struct JsonInvoiceValuesTexts {
  Q_DECLARE_TR_FUNCTIONS(JsonInvoiceValues)
};


template <std::size_t N>
QStringList Keys(const char* const (&keys)[N]) {
  QStringList list;
  for (const char* key : keys) list << QString::fromLatin1(key);
  return list;
}

QStringList PartyKeys() { return Keys(kPartyKeys); }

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

// A refusal of the file's shape rather than of a value: an unknown key, an object or list
// missing or in the place of a plain value, more items than rows. An editor cannot show such
// a file in its fields; the reader refuses it as any other.
class EShapeFault : public EInvoiceFile {
  using EInvoiceFile::EInvoiceFile;
};

[[noreturn]] void RefuseShape(const QString& place, const QString& what) {
  throw EShapeFault(FromUnicode(place.isEmpty() ? what : place + QStringLiteral(": ") + what), place, what);
}

// Runs `check`, any refusal of which is one of the file's shape.
template <class Check>
void AsShape(Check&& check) {
  try {
    check();
  } catch (const EShapeFault&) {
    throw;
  } catch (const EInvoiceFile& refusal) {
    RefuseShape(refusal.Place(), refusal.What());
  }
}

// `container`: an object or a list is expected; an object or list found where a plain value
// is expected is as much a fault of the file's shape.
[[noreturn]] void WrongType(const QString& place, const QString& expected, const QJsonValue& found, bool container = false) {
  const QString what = JsonInvoiceValuesTexts::tr("expected %1, found %2").arg(expected, TypeName(found));
  if (container || found.isObject() || found.isArray()) RefuseShape(place, what);
  Refuse(place, what);
}

// Where the refusals of one reading go: the first is thrown, as a file is refused at its
// first fault; or, when they are kept, each is kept and the reading goes on with a stand-in
// for the refused value, so that one reading finds every fault.
class Refusals {
 public:
  explicit Refusals(std::vector<ValueRefusal>* kept = nullptr) : kept_(kept) {}

  // Runs `check`; false when it refused (only when refusals are kept).
  template <class Check>
  bool Run(Check&& check) {
    if (kept_ == nullptr) {
      check();
      return true;
    }
    try {
      check();
      return true;
    } catch (const EInvoiceFile& refusal) {
      kept_->push_back({refusal.Place(), refusal.What(), dynamic_cast<const EShapeFault*>(&refusal) != nullptr});
      return false;
    }
  }

  // What `check` gives, or `standIn` when it refused.
  template <class T, class Check>
  T Or(T standIn, Check&& check) {
    if (kept_ == nullptr) return check();
    T value = std::move(standIn);
    Run([&] { value = check(); });
    return value;
  }

  // Whether a value at `place` was refused already.
  bool At(const QString& place) const {
    return kept_ != nullptr && std::any_of(kept_->begin(), kept_->end(), [&](const ValueRefusal& r) { return r.place == place; });
  }

 private:
  std::vector<ValueRefusal>* kept_;
};

void CheckKeys(const QJsonObject& object, const QString& place, const QStringList& known, Refusals& refusals) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!known.contains(it.key())) {
      refusals.Run([&] {
        RefuseShape(Child(place, it.key()),
                    JsonInvoiceValuesTexts::tr("unknown key; did you mean \"%1\"?").arg(NearestKey(it.key(), known)));
      });
    }
  }
}

QJsonObject ObjectAt(const QJsonValue& value, const QString& place) {
  if (!value.isObject()) WrongType(place, JsonInvoiceValuesTexts::tr("an object { ... }"), value, true);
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

void ReadParty(const QJsonObject& invoice, const QString& key, const QString& place, bool supplier, TaxPrint& record,
               Refusals& refusals) {
  const QJsonValue value = invoice.value(key);
  if (value.isUndefined()) return;
  const QString partyPlace = Child(place, key);
  QJsonObject party;
  if (!refusals.Run([&] { party = ObjectAt(value, partyPlace); })) return;
  CheckKeys(party, partyPlace, PartyKeys(), refusals);
  for (const PartyKey& field : kPartyFields) {
    const QString name = QString::fromLatin1(field.key);
    record.*(supplier ? field.supplier : field.buyer) =
        refusals.Or(AnsiString(), [&] { return CheckedText(Child(partyPlace, name), StringAt(party, name, partyPlace)); });
  }
}

// `tenthTaxed`: the invoice's tax is a tenth of its supply, so an item without its own tax
// has a tenth of its supply too; otherwise the invoice is zero-rated (or its tax is set by
// hand) and an item's tax left out is 0.
void ReadItem(const QJsonObject& item, const QString& place, int row, bool tenthTaxed, TaxPrint& record, Refusals& refusals) {
  CheckKeys(item, place, Keys(kItemKeys), refusals);
  const auto text = [&](const QString& name, auto check, auto value) {
    return refusals.Or(AnsiString(), [&] { return check(Child(place, name), value(item, name, place)); });
  };
  record.ItemDate[row] = text(QStringLiteral("date"), CheckedDate, StringAt);
  record.ItemName[row] = text(QStringLiteral("name"), CheckedText, StringAt);
  record.ItemSpec[row] = text(QStringLiteral("standard"), CheckedText, StringAt);
  record.ItemQty[row] = text(QStringLiteral("quantity"), CheckedText, TextOrIntegerAt);
  record.ItemUnitPrice[row] = text(QStringLiteral("unit_price"), CheckedUnitPrice, TextOrIntegerAt);
  const std::optional<std::int32_t> supply = refusals.Or(std::optional<std::int32_t>(), [&] {
    const std::optional<std::int32_t> given = AmountAt(item, QStringLiteral("supply"), place);
    if (!given) Refuse(Child(place, QStringLiteral("supply")), JsonInvoiceValuesTexts::tr("an item needs its supply value (%1)").arg(QStringLiteral("공급가액")));
    CheckItemSupply(Child(place, QStringLiteral("supply")), *given);
    return given;
  });
  if (supply) record.ItemSupply[row] = DecimalText(*supply);
  const std::optional<std::int32_t> tax =
      refusals.Or(std::optional<std::int32_t>(), [&] { return AmountAt(item, QStringLiteral("tax"), place); });
  record.ItemTax[row] = DecimalText(tax ? *tax : tenthTaxed ? static_cast<std::int32_t>(TenthTax(supply.value_or(0)).tax) : 0);
  record.ItemNote[row] = text(QStringLiteral("note"), CheckedText, StringAt);
}

TaxPrint ReadInvoice(const QJsonObject& invoice, const QString& place, const QStringList& known, Refusals& refusals) {
  CheckKeys(invoice, place, known, refusals);
  TaxPrint record;
  record.FitTexts = true;
  record.SerialNo = refusals.Or(AnsiString(), [&] {
    return CheckedSerial(Child(place, QStringLiteral("serial")), StringAt(invoice, QStringLiteral("serial"), place));
  });
  record.IssueDate = refusals.Or(AnsiString(), [&] {
    return CheckedDate(Child(place, QStringLiteral("date")), StringAt(invoice, QStringLiteral("date"), place));
  });
  ReadParty(invoice, QStringLiteral("supplier"), place, true, record, refusals);
  ReadParty(invoice, QStringLiteral("buyer"), place, false, record, refusals);

  std::optional<std::int32_t> supply;
  std::optional<std::int32_t> tax;
  std::optional<std::int32_t> total;
  bool amountsSound = refusals.Run([&] {
    supply = AmountAt(invoice, QStringLiteral("supply"), place);
    if (!supply) Refuse(Child(place, QStringLiteral("supply")), JsonInvoiceValuesTexts::tr("the supply value is missing"));
  });
  amountsSound = refusals.Run([&] { tax = AmountAt(invoice, QStringLiteral("tax"), place); }) && amountsSound;
  amountsSound = refusals.Run([&] { total = AmountAt(invoice, QStringLiteral("total"), place); }) && amountsSound;
  // A refused amount stands as 0 (the supply) or as computed (the tax and total).
  if (!supply) supply = 0;
  const TaxAndTotal tenth = TenthTax(*supply);
  record.SupplyAmount = *supply;
  record.TaxAmount = tax ? *tax : static_cast<std::int32_t>(tenth.tax);
  const std::int64_t sum = std::int64_t{record.SupplyAmount} + record.TaxAmount;
  const std::int32_t sumOrZero = sum == static_cast<std::int32_t>(sum) ? static_cast<std::int32_t>(sum) : 0;
  // A total is compared only with amounts that were given as they are: after a refused
  // supply or tax it would be refused for their fault.
  record.TotalAmount = !amountsSound ? sumOrZero : refusals.Or(sumOrZero, [&] {
    return CheckedTotal(Child(place, QStringLiteral("total")), record.SupplyAmount, record.TaxAmount,
                        total ? *total : tax ? std::int64_t{*supply} + *tax : tenth.total);
  });
  // The form prints no payment breakdown; the record says the whole total was paid in cash.
  record.CashAmount = record.TotalAmount;
  record.CheckAmount = 0;
  record.NoteAmount = 0;
  record.CreditAmount = 0;
  record.IsReceipt = refusals.Or(false, [&] { return FlagAt(invoice, QStringLiteral("receipt"), place); }) ? 1 : 0;
  record.ShowUnitPrice = refusals.Or(false, [&] { return FlagAt(invoice, QStringLiteral("show_unit_price"), place); }) ? 1 : 0;

  const QJsonValue items = invoice.value(QStringLiteral("items"));
  if (!items.isUndefined()) {
    const QString itemsPlace = Child(place, QStringLiteral("items"));
    QJsonArray rows;
    if (refusals.Run([&] {
          if (!items.isArray()) WrongType(itemsPlace, JsonInvoiceValuesTexts::tr("a list [ ... ]"), items, true);
          rows = items.toArray();
        })) {
      refusals.Run([&] { AsShape([&] { CheckItemCount(itemsPlace, static_cast<int>(rows.size()), TaxPrint::kItemRows); }); });
      for (int row = 0; row < std::min<int>(static_cast<int>(rows.size()), TaxPrint::kItemRows); ++row) {
        const QString itemPlace = Element(itemsPlace, row);
        QJsonObject item;
        if (!refusals.Run([&] { item = ObjectAt(rows.at(row), itemPlace); })) continue;
        ReadItem(item, itemPlace, row, record.TaxAmount == tenth.tax, record, refusals);
      }
    }
  }

  // A tax invoice is none without these; they come last so that any other fault of the
  // invoice is named first.
  const struct {
    const AnsiString& value;
    const char* party;  // or null: a key of the invoice itself
    const char* key;
  } required[] = {
      {record.IssueDate, nullptr, "date"},
      {record.SupplierRegNo, "supplier", "registration"},
      {record.SupplierName, "supplier", "name"},
      {record.BuyerRegNo, "buyer", "registration"},
  };
  static_assert(std::size(required) == std::size(kRequiredValues));
  for (std::size_t i = 0; i < std::size(required); ++i) {
    const auto& field = required[i];
    if (field.value.IsEmpty()) {
      const QString owner = field.party ? Child(place, QString::fromLatin1(field.party)) : place;
      const QString at = Child(owner, QString::fromLatin1(field.key));
      // A value refused for what it says is not missing as well.
      if (refusals.At(at)) continue;
      refusals.Run([&] { Refuse(at, MissingValue(kRequiredValues[i])); });
    }
  }
  for (const PlacedFault& fault : PrintedFitFaults(record, place)) {
    refusals.Run([&] { Refuse(fault.place, fault.what); });
  }
  return record;
}

}  // namespace

TaxPrint ListedInvoice(const QJsonValue& invoice, const QString& place) {
  Refusals first;
  return ReadInvoice(ObjectAt(invoice, place), place, Keys(kInvoiceKeys), first);
}

TaxPrint CheckedInvoiceRecord(const QJsonValue& invoice, const QString& place, bool lone, std::vector<ValueRefusal>& refusals) {
  Refusals kept(&refusals);
  QJsonObject object;
  if (!kept.Run([&] { object = ObjectAt(invoice, place); })) {
    TaxPrint record;
    record.FitTexts = true;
    return record;
  }
  return ReadInvoice(object, place, lone ? Keys(kInvoiceKeys) << QStringLiteral("stamp") : Keys(kInvoiceKeys), kept);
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
  Refusals first;
  return ReadInvoice(top, QString(), Keys(kInvoiceKeys) << QStringLiteral("stamp"), first);
}

void CheckInvoiceList(const QJsonObject& top, qsizetype count) {
  Refusals first;
  CheckKeys(top, QString(), Keys(kFileKeys), first);
  const QJsonValue invoices = top.value(QStringLiteral("invoices"));
  if (!invoices.isArray()) WrongType(QStringLiteral("invoices"), JsonInvoiceValuesTexts::tr("a list [ ... ]"), invoices, true);
  if (count == 0) Refuse(QStringLiteral("invoices"), JsonInvoiceValuesTexts::tr("the list holds no invoice"));
}
