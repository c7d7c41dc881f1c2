#include "input/InvoiceDraft.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "input/InvoiceChecks.h"
#include "input/InvoiceWarnings.h"
#include "input/JsonInvoiceFile.h"
#include "input/JsonInvoiceReader.h"
#include "input/JsonInvoiceValues.h"
#include "input/TextFits.h"
#include "input/XmlInvoiceReader.h"
#include "invoice/Amounts.h"
#include "platform/Codepage.h"

namespace {

// The file reader's own words for a file that cannot be read.
struct JsonInvoiceFileTexts {
  Q_DECLARE_TR_FUNCTIONS(JsonInvoiceFile)
};

// ---- Reading ---------------------------------------------------------------------------------

// Refuses, in the reader's words, the first fault of an invoice's shape; its values may be
// refused all they like.
void RefuseShapeFaults(const QJsonValue& invoice, const QString& place, bool lone) {
  std::vector<ValueRefusal> refusals;
  CheckedInvoiceRecord(invoice, place, lone, refusals);
  for (const ValueRefusal& refusal : refusals) {
    if (refusal.shape) Refuse(refusal.place, refusal.what);
  }
}

// ---- Writing ---------------------------------------------------------------------------------

// The order keys of an object at one level are written in; keys it does not list follow.
// A lone invoice's "stamp" comes before its own keys.
struct KeyOrder {
  const char* const* keys;
  std::size_t count;
  bool stampFirst = false;
};
template <std::size_t N>
constexpr KeyOrder OrderOf(const char* const (&keys)[N], bool stampFirst = false) {
  return {keys, N, stampFirst};
}

QByteArray JsonString(const QString& text) {
  QByteArray out = "\"";
  for (const char byte : text.toUtf8()) {
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(byte) < 0x20) {
          out += QStringLiteral("\\u%1").arg(static_cast<uint>(byte), 4, 16, QLatin1Char('0')).toLatin1();
        } else {
          out += byte;
        }
    }
  }
  return out + '"';
}

// A whole number as digits alone; any other number in the fewest digits that read back as it.
QByteArray JsonNumber(double number) {
  if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9007199254740992.0) {
    return QByteArray::number(static_cast<qint64>(number));
  }
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  return QByteArray(digits, static_cast<qsizetype>(written.ptr - digits));
}

void Write(QByteArray& out, const QJsonValue& value, int depth, const KeyOrder* order);

// The order of the members of the object (or of each object of the list) that `key` holds.
const KeyOrder* ChildOrder(const QString& key, const KeyOrder* parent) {
  static constexpr KeyOrder invoice = OrderOf(kInvoiceKeys);
  static constexpr KeyOrder party = OrderOf(kPartyKeys);
  static constexpr KeyOrder item = OrderOf(kItemKeys);
  if (parent == nullptr || parent->keys == kPartyKeys || parent->keys == kItemKeys) return nullptr;
  if (parent->keys == kFileKeys) return key == QLatin1String("invoices") ? &invoice : nullptr;  // each element
  if (key == QLatin1String("supplier") || key == QLatin1String("buyer")) return &party;
  if (key == QLatin1String("items")) return &item;  // the order of each element
  return nullptr;
}

void Indent(QByteArray& out, int depth) { out += QByteArray(2 * depth, ' '); }

void WriteObject(QByteArray& out, const QJsonObject& object, int depth, const KeyOrder* order) {
  QStringList keys;
  if (order != nullptr && order->stampFirst && object.contains(QStringLiteral("stamp"))) keys << QStringLiteral("stamp");
  if (order != nullptr) {
    for (std::size_t k = 0; k < order->count; ++k) {
      const QString key = QString::fromLatin1(order->keys[k]);
      if (object.contains(key)) keys << key;
    }
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!keys.contains(it.key())) keys << it.key();
  }
  if (keys.isEmpty()) {
    out += "{}";
    return;
  }
  out += "{\n";
  for (qsizetype k = 0; k < keys.size(); ++k) {
    Indent(out, depth + 1);
    out += JsonString(keys[k]) + ": ";
    const QJsonValue value = object.value(keys[k]);
    Write(out, value, depth + 1, ChildOrder(keys[k], order));
    out += k + 1 < keys.size() ? ",\n" : "\n";
  }
  Indent(out, depth);
  out += '}';
}

// `order` applies to an object, or to each object of a list.
void Write(QByteArray& out, const QJsonValue& value, int depth, const KeyOrder* order) {
  switch (value.type()) {
    case QJsonValue::Null: out += "null"; break;
    case QJsonValue::Bool: out += value.toBool() ? "true" : "false"; break;
    case QJsonValue::Double: out += JsonNumber(value.toDouble()); break;
    case QJsonValue::String: out += JsonString(value.toString()); break;
    case QJsonValue::Object: WriteObject(out, value.toObject(), depth, order); break;
    case QJsonValue::Array: {
      const QJsonArray array = value.toArray();
      if (array.isEmpty()) {
        out += "[]";
        break;
      }
      out += "[\n";
      for (qsizetype i = 0; i < array.size(); ++i) {
        Indent(out, depth + 1);
        Write(out, array.at(i), depth + 1, order);
        out += i + 1 < array.size() ? ",\n" : "\n";
      }
      Indent(out, depth);
      out += ']';
      break;
    }
    case QJsonValue::Undefined: out += "null"; break;  // not reached: an object holds no undefined value
  }
}

// ---- Records ---------------------------------------------------------------------------------

// The text of a record a key path of an invoice names, for the texts the form fits.
AnsiString* TextAt(TaxPrint& record, const QString& place) {
  static const QRegularExpression path(QStringLiteral("^(?:(supplier|buyer)\\.|items\\[([0-3])\\]\\.)?([a-z_]+)$"));
  const QRegularExpressionMatch match = path.match(place);
  if (!match.hasMatch()) return nullptr;
  const QString key = match.captured(3);
  if (match.capturedLength(1) > 0) {
    const bool supplier = match.captured(1) == QLatin1String("supplier");
    for (const PartyKey& field : kPartyFields) {
      if (key == QLatin1String(field.key)) return &(record.*(supplier ? field.supplier : field.buyer));
    }
    return nullptr;
  }
  if (match.capturedLength(2) > 0) {
    const int row = match.captured(2).toInt();
    const struct {
      const char* key;
      AnsiString (TaxPrint::*texts)[TaxPrint::kItemRows];
    } items[] = {
        {"date", &TaxPrint::ItemDate},         {"name", &TaxPrint::ItemName},
        {"standard", &TaxPrint::ItemSpec},     {"quantity", &TaxPrint::ItemQty},
        {"unit_price", &TaxPrint::ItemUnitPrice}, {"supply", &TaxPrint::ItemSupply},
        {"tax", &TaxPrint::ItemTax},           {"note", &TaxPrint::ItemNote},
    };
    for (const auto& field : items) {
      if (key == QLatin1String(field.key)) return &(record.*field.texts)[row];
    }
    return nullptr;
  }
  return key == QLatin1String("serial") ? &record.SerialNo : nullptr;
}

}  // namespace

namespace {

// The JSON values of an invoice record read from a standard e-tax-invoice. Amounts are whole
// numbers; an item's tax is written always and the invoice's only where it is not the tenth
// the reader computes, so the file reads back as the same record.
QJsonObject InvoiceObjectOf(const TaxPrint& r) {
  const auto putText = [](QJsonObject& object, const char* key, const AnsiString& text) {
    if (!text.IsEmpty()) object.insert(QLatin1String(key), ToUnicode(text));
  };
  const auto party = [&](const AnsiString& regNo, const AnsiString& name, const AnsiString& owner, const AnsiString& address,
                         const AnsiString& bizType, const AnsiString& bizItem) {
    QJsonObject object;
    putText(object, "registration", regNo);
    putText(object, "name", name);
    putText(object, "representative", owner);
    putText(object, "address", address);
    putText(object, "business_type", bizType);
    putText(object, "business_item", bizItem);
    return object;
  };
  QJsonObject invoice;
  putText(invoice, "date", r.IssueDate);
  invoice.insert(QStringLiteral("supplier"), party(r.SupplierRegNo, r.SupplierName, r.SupplierOwner, r.SupplierAddress,
                                                   r.SupplierBizType, r.SupplierBizItem));
  invoice.insert(QStringLiteral("buyer"),
                 party(r.BuyerRegNo, r.BuyerName, r.BuyerOwner, r.BuyerAddress, r.BuyerBizType, r.BuyerBizItem));
  invoice.insert(QStringLiteral("supply"), r.SupplyAmount);
  if (r.TaxAmount != ComputedTax(r.SupplyAmount)) invoice.insert(QStringLiteral("tax"), r.TaxAmount);
  if (r.IsReceipt) invoice.insert(QStringLiteral("receipt"), true);
  if (r.ShowUnitPrice == 1) invoice.insert(QStringLiteral("show_unit_price"), true);
  QJsonArray items;
  for (int row = 0; row < TaxPrint::kItemRows; ++row) {
    if (r.ItemSupply[row].IsEmpty()) break;
    QJsonObject item;
    putText(item, "date", r.ItemDate[row]);
    putText(item, "name", r.ItemName[row]);
    putText(item, "standard", r.ItemSpec[row]);
    putText(item, "quantity", r.ItemQty[row]);
    putText(item, "unit_price", r.ItemUnitPrice[row]);
    item.insert(QStringLiteral("supply"), TypedAmount(ToUnicode(r.ItemSupply[row])));
    item.insert(QStringLiteral("tax"), TypedAmount(ToUnicode(r.ItemTax[row])));
    putText(item, "note", r.ItemNote[row]);
    items.append(item);
  }
  if (!items.isEmpty()) invoice.insert(QStringLiteral("items"), items);
  return invoice;
}

}  // namespace

InvoiceDraft ParseInvoiceDraft(const QByteArray& bytes, const QString& name) {
  if (bytes.size() > kMaxInvoiceFileBytes) {
    Refuse(name, JsonInvoiceFileTexts::tr("the file is larger than %1 MiB").arg(kMaxInvoiceFileBytes / (1024 * 1024)));
  }
  const qsizetype first = FirstSignificantByte(bytes);
  if (first >= 0 && bytes[first] == '<') {
    InvoiceDraft draft;
    draft.imported = true;
    draft.stamp = QJsonValue(QJsonValue::Null);
    draft.invoices.push_back(InvoiceObjectOf(ReadXmlInvoice(bytes, name).record));
    return draft;
  }
  const JsonInvoiceTree tree = ReadJsonInvoiceTree(bytes, name);
  InvoiceDraft draft;
  try {
    // Where a named stamp is looked for does not matter here: it is kept as the file has it.
    CheckedStamp(tree.top, QDir::rootPath());
    if (tree.top.contains(QStringLiteral("stamp"))) draft.stamp = tree.top.value(QStringLiteral("stamp"));
    draft.listed = tree.top.contains(QStringLiteral("invoices"));
    if (draft.listed) {
      CheckInvoiceList(tree.top, tree.count);
      for (std::size_t i = 0; i < tree.invoices.size(); ++i) {
        RefuseShapeFaults(tree.invoices[i], QStringLiteral("invoices[%1]").arg(i), false);
        draft.invoices.push_back(tree.invoices[i].toObject());
      }
    } else {
      RefuseShapeFaults(tree.top, QString(), true);
      QJsonObject invoice = tree.top;
      invoice.remove(QStringLiteral("stamp"));
      draft.invoices.push_back(invoice);
    }
  } catch (const EInvoiceFile& refusal) {
    throw EInvoiceFile(FromUnicode(name + QStringLiteral(": ")) + refusal.Message());
  }
  return draft;
}

InvoiceDraft ReadInvoiceDraft(const QString& path) { return ParseInvoiceDraft(ReadInvoiceFileBytes(path), path); }

QByteArray CanonicalInvoiceJson(const InvoiceDraft& draft) {
  QByteArray out;
  // A file holds one invoice alone, or a list of one or more.
  if (!draft.listed && draft.invoices.size() == 1) {
    QJsonObject invoice = draft.invoices.front();
    if (draft.stamp) invoice.insert(QStringLiteral("stamp"), *draft.stamp);
    static constexpr KeyOrder lone = OrderOf(kInvoiceKeys, true);
    WriteObject(out, invoice, 0, &lone);
  } else {
    QJsonObject file;
    if (draft.stamp) file.insert(QStringLiteral("stamp"), *draft.stamp);
    QJsonArray invoices;
    for (const QJsonObject& invoice : draft.invoices) invoices.append(invoice);
    file.insert(QStringLiteral("invoices"), invoices);
    static constexpr KeyOrder top = OrderOf(kFileKeys);
    WriteObject(out, file, 0, &top);
  }
  return out + '\n';
}

namespace {

std::vector<DraftFinding> FindingsOf(const TaxPrint& record, const std::vector<ValueRefusal>& refusals) {
  std::vector<DraftFinding> findings;
  for (const ValueRefusal& refusal : refusals) {
    // As the command line shows it: through code page 949, as every refusal's message is.
    findings.push_back({DraftFinding::Kind::Refusal, refusal.place, ToUnicode(FromUnicode(refusal.what))});
  }
  if (!findings.empty()) return findings;
  for (const InvoiceWarning& warning : InvoiceWarnings(record, QString())) {
    findings.push_back({DraftFinding::Kind::Warning, warning.place, warning.message});
  }
  for (const InvoiceWarning& note : FittedTextNotes(record, QString())) {
    findings.push_back({DraftFinding::Kind::Note, note.place, note.message});
  }
  return findings;
}

// The checked record made one that can be drawn, with the stamp a file reader would give it.
void MakeDrawable(TaxPrint& record, const std::optional<QJsonValue>& stamp, const QString& folder) {
  // What the checks of the printed page refuse is still in the record: a text too long for its
  // box, an amount too wide for its digit columns. Neither is drawn.
  for (const PlacedFault& fault : PrintedFitFaults(record, QString())) {
    if (AnsiString* text = TextAt(record, fault.place)) *text = AnsiString();
    if (fault.place == QLatin1String("supply")) record.SupplyAmount = 0;
    if (fault.place == QLatin1String("tax")) record.TaxAmount = 0;
  }
  // The stamp as a file reader gives it to printing; a stamp it would refuse is none named.
  if (stamp && stamp->isNull()) {
    record.StampFile = AnsiString();
    record.StampNamed = false;
  } else if (stamp && stamp->isString() && !stamp->toString().isEmpty()) {
    record.StampFile = AnsiString(QFile::encodeName(QDir::cleanPath(QDir(folder).absoluteFilePath(stamp->toString()))).constData());
    record.StampNamed = true;
  }
}

}  // namespace

std::vector<DraftFinding> CheckDraftInvoice(const QJsonObject& invoice) {
  std::vector<ValueRefusal> refusals;
  const TaxPrint record = CheckedInvoiceRecord(invoice, QString(), false, refusals);
  return FindingsOf(record, refusals);
}

TaxPrint DraftRecord(const QJsonObject& invoice, const std::optional<QJsonValue>& stamp, const QString& folder) {
  std::vector<ValueRefusal> refusals;
  TaxPrint record = CheckedInvoiceRecord(invoice, QString(), false, refusals);
  MakeDrawable(record, stamp, folder);
  return record;
}

CheckedDraft CheckDraftAndRecord(const QJsonObject& invoice, const std::optional<QJsonValue>& stamp, const QString& folder) {
  std::vector<ValueRefusal> refusals;
  CheckedDraft checked{{}, CheckedInvoiceRecord(invoice, QString(), false, refusals)};
  checked.findings = FindingsOf(checked.record, refusals);
  MakeDrawable(checked.record, stamp, folder);
  return checked;
}

QJsonValue TypedAmount(const QString& typed) {
  if (typed.isEmpty()) return QJsonValue(QJsonValue::Undefined);
  static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
  if (number.match(typed).hasMatch()) {
    const double value = typed.toDouble();
    if (std::isfinite(value)) return QJsonValue(value);
  }
  return QJsonValue(typed);
}

QString FieldText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: return QString::fromLatin1(JsonNumber(value.toDouble()));
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    default: return QString();
  }
}

std::int64_t ComputedTax(std::int32_t supply) { return TenthTax(supply).tax; }

std::int64_t ComputedTotal(std::int32_t supply, std::int64_t tax) { return std::int64_t{supply} + tax; }

std::optional<std::int32_t> OfferedItemSupply(const QString& quantity, const QString& unitPrice) {
  const std::optional<std::int64_t> product = TruncatedProduct(quantity, unitPrice);
  if (!product || *product < std::numeric_limits<std::int32_t>::min() || *product > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*product);
}
