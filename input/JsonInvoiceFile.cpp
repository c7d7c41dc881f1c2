#include "input/JsonInvoiceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <cstring>
#include <optional>

#include "input/InvoiceChecks.h"
#include "invoice/Amounts.h"
#include "invoice/TextHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Codepage.h"
#include "platform/RegularFile.h"

namespace {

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

// ---- Places in the text -------------------------------------------------------------------

// "LINE:COLUMN" of a byte offset in UTF-8 text, 1-based, columns counted in characters.
QString LineColumn(const QByteArray& text, qsizetype offset) {
  offset = std::clamp<qsizetype>(offset, 0, text.size());
  int line = 1;
  int column = 1;
  for (qsizetype i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
  return QStringLiteral("%1:%2").arg(line).arg(column);
}

// The offset of the first byte that does not begin or continue a well-formed UTF-8
// character (no overlong forms, surrogates or values above U+10FFFF); -1 when all is well.
qsizetype FirstInvalidUtf8(const QByteArray& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    for (int k = 1; k < length; ++k) {
      if (i + k >= size) return i;
      const unsigned char next = bytes[i + k];
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return -1;
}

// ---- A key given twice ----------------------------------------------------------------------

struct Duplicate {
  qsizetype offset = 0;
  QString path;
};

// The JSON string that starts at `i` (its opening quote), unescaped into UTF-16; `i` ends past
// the closing quote. The text has been parsed by Qt already, so it is well formed; a string
// that is not simply ends at the end of the text.
QString ReadString(const QByteArray& text, qsizetype& i) {
  QByteArray utf8;
  QString result;
  ++i;
  auto flush = [&] {
    result += QString::fromUtf8(utf8);
    utf8.clear();
  };
  while (i < text.size() && text[i] != '"') {
    if (text[i] != '\\') {
      utf8 += text[i++];
      continue;
    }
    flush();
    if (++i >= text.size()) break;
    const char escape = text[i++];
    switch (escape) {
      case 'b': result += QLatin1Char('\b'); break;
      case 'f': result += QLatin1Char('\f'); break;
      case 'n': result += QLatin1Char('\n'); break;
      case 'r': result += QLatin1Char('\r'); break;
      case 't': result += QLatin1Char('\t'); break;
      case 'u': {
        bool ok = false;
        const uint unit = text.mid(i, 4).toUInt(&ok, 16);
        i += 4;
        if (ok) result += QChar(static_cast<char16_t>(unit));
        break;
      }
      default: result += QLatin1Char(escape); break;
    }
  }
  flush();
  ++i;
  return result;
}

// Qt keeps the last of two equal keys in one object without a word, so the text is walked
// once more for them. The walk keeps its own stack of open objects and lists, not the call
// stack, so deep nesting cannot exhaust it.
std::optional<Duplicate> FindDuplicateKey(const QByteArray& text) {
  struct Frame {
    bool object = false;
    bool expectKey = false;
    QSet<QString> keys;
    QString key;
    int index = 0;
  };
  std::vector<Frame> stack;
  auto path = [&stack](const QString& last) {
    QString p;
    for (std::size_t f = 0; f + 1 < stack.size(); ++f) {
      if (stack[f].object) {
        if (!p.isEmpty()) p += QLatin1Char('.');
        p += stack[f].key;
      } else {
        p += QStringLiteral("[%1]").arg(stack[f].index);
      }
    }
    if (!p.isEmpty()) p += QLatin1Char('.');
    return p + last;
  };
  qsizetype i = 0;
  while (i < text.size()) {
    const char c = text[i];
    switch (c) {
      case '{':
        stack.push_back(Frame{true, true, {}, {}, 0});
        ++i;
        break;
      case '[':
        stack.push_back(Frame{false, false, {}, {}, 0});
        ++i;
        break;
      case '}':
      case ']':
        if (!stack.empty()) stack.pop_back();
        ++i;
        break;
      case ',':
        if (!stack.empty()) {
          if (stack.back().object) stack.back().expectKey = true;
          else ++stack.back().index;
        }
        ++i;
        break;
      case '"': {
        const qsizetype start = i;
        const QString value = ReadString(text, i);
        if (!stack.empty() && stack.back().object && stack.back().expectKey) {
          Frame& frame = stack.back();
          frame.expectKey = false;
          if (frame.keys.contains(value)) return Duplicate{start, path(value)};
          frame.keys.insert(value);
          frame.key = value;
        }
        break;
      }
      default:
        ++i;
        break;
    }
  }
  return std::nullopt;
}

// ---- From JSON values to the record ---------------------------------------------------------

QString Child(const QString& place, const QString& key) { return place.isEmpty() ? key : place + QLatin1Char('.') + key; }
QString Element(const QString& place, int index) { return place + QStringLiteral("[%1]").arg(index); }

QString TypeName(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("true or false");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
  }
  return QStringLiteral("nothing");
}

[[noreturn]] void WrongType(const QString& place, const QString& expected, const QJsonValue& found) {
  Refuse(place, QStringLiteral("expected %1, found %2").arg(expected, TypeName(found)));
}

void CheckKeys(const QJsonObject& object, const QString& place, const QStringList& known) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!known.contains(it.key())) {
      Refuse(Child(place, it.key()),
             QStringLiteral("unknown key; did you mean \"%1\"?").arg(NearestKey(it.key(), known)));
    }
  }
}

QJsonObject ObjectAt(const QJsonValue& value, const QString& place) {
  if (!value.isObject()) WrongType(place, QStringLiteral("an object { ... }"), value);
  return value.toObject();
}

// A text value; a missing key is an empty text, as in a new record.
QString StringAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return QString();
  if (!value.isString()) WrongType(Child(place, key), QStringLiteral("a text in quotes"), value);
  return value.toString();
}

std::optional<std::int32_t> AmountAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return std::nullopt;
  if (!value.isDouble()) WrongType(Child(place, key), QStringLiteral("a whole number"), value);
  return CheckedAmount(Child(place, key), value.toDouble());
}

bool FlagAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return false;
  if (!value.isBool()) WrongType(Child(place, key), QStringLiteral("true or false"), value);
  return value.toBool();
}

// A quantity or unit price: a text, or a whole number written as its decimal text.
QString TextOrIntegerAt(const QJsonObject& object, const QString& key, const QString& place) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return QString();
  if (value.isString()) return value.toString();
  if (!value.isDouble()) WrongType(Child(place, key), QStringLiteral("a text or a whole number"), value);
  const double number = value.toDouble();
  if (number != static_cast<double>(static_cast<long long>(number))) {
    Refuse(Child(place, key), QStringLiteral("%1 is not a whole number; write a fraction as a text in quotes, such as \"%1\"")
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

void ReadItem(const QJsonObject& item, const QString& place, int row, TaxPrint& record) {
  CheckKeys(item, place, Keys(kItemKeys));
  record.ItemDate[row] = CheckedDate(Child(place, QStringLiteral("date")), StringAt(item, QStringLiteral("date"), place));
  record.ItemName[row] = CheckedText(Child(place, QStringLiteral("name")), StringAt(item, QStringLiteral("name"), place));
  record.ItemSpec[row] = CheckedText(Child(place, QStringLiteral("standard")), StringAt(item, QStringLiteral("standard"), place));
  record.ItemQty[row] = CheckedText(Child(place, QStringLiteral("quantity")),
                                    TextOrIntegerAt(item, QStringLiteral("quantity"), place));
  record.ItemUnitPrice[row] = CheckedUnitPrice(Child(place, QStringLiteral("unit_price")),
                                               TextOrIntegerAt(item, QStringLiteral("unit_price"), place));
  const std::int32_t supply = AmountAt(item, QStringLiteral("supply"), place).value_or(0);
  CheckItemSupply(Child(place, QStringLiteral("supply")), supply);
  record.ItemSupply[row] = DecimalText(supply);
  const std::optional<std::int32_t> tax = AmountAt(item, QStringLiteral("tax"), place);
  record.ItemTax[row] = tax ? DecimalText(*tax) : AnsiString();
  record.ItemNote[row] = CheckedText(Child(place, QStringLiteral("note")), StringAt(item, QStringLiteral("note"), place));
}

TaxPrint ReadInvoice(const QJsonObject& invoice, const QString& place, const QStringList& known) {
  CheckKeys(invoice, place, known);
  TaxPrint record;
  record.SerialNo = CheckedSerial(Child(place, QStringLiteral("serial")), StringAt(invoice, QStringLiteral("serial"), place));
  record.IssueDate = CheckedDate(Child(place, QStringLiteral("date")), StringAt(invoice, QStringLiteral("date"), place));
  ReadParty(invoice, QStringLiteral("supplier"), place, true, record);
  ReadParty(invoice, QStringLiteral("buyer"), place, false, record);

  const std::optional<std::int32_t> supply = AmountAt(invoice, QStringLiteral("supply"), place);
  if (!supply) Refuse(Child(place, QStringLiteral("supply")), QStringLiteral("the supply value is missing"));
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
    if (!items.isArray()) WrongType(itemsPlace, QStringLiteral("a list [ ... ]"), items);
    const QJsonArray rows = items.toArray();
    CheckItemCount(itemsPlace, static_cast<int>(rows.size()), TaxPrint::kItemRows);
    for (int row = 0; row < rows.size(); ++row) {
      const QString itemPlace = Element(itemsPlace, row);
      ReadItem(ObjectAt(rows.at(row), itemPlace), itemPlace, row, record);
    }
  }
  return record;
}

InvoiceFile ReadDocument(const QJsonDocument& document, const QString& folder) {
  if (!document.isObject()) {
    Refuse(QString(), QStringLiteral("expected an invoice object { ... } or {\"invoices\": [ ... ]}, found a list"));
  }
  const QJsonObject top = document.object();
  InvoiceFile file;
  const QJsonValue stamp = top.value(QStringLiteral("stamp"));
  if (!stamp.isUndefined()) {
    if (!stamp.isString()) WrongType(QStringLiteral("stamp"), QStringLiteral("a file name in quotes"), stamp);
    if (stamp.toString().isEmpty()) Refuse(QStringLiteral("stamp"), QStringLiteral("name a bitmap file, or leave the key out"));
    file.stamp = QDir::cleanPath(QDir(folder).absoluteFilePath(stamp.toString()));
  }
  const QJsonValue invoices = top.value(QStringLiteral("invoices"));
  if (invoices.isUndefined()) {
    // One invoice; a stamp may stand beside its keys.
    file.invoices.push_back(ReadInvoice(top, QString(), Keys(kInvoiceKeys) << QStringLiteral("stamp")));
    return file;
  }
  CheckKeys(top, QString(), Keys(kFileKeys));
  if (!invoices.isArray()) WrongType(QStringLiteral("invoices"), QStringLiteral("a list [ ... ]"), invoices);
  const QJsonArray list = invoices.toArray();
  if (list.isEmpty()) Refuse(QStringLiteral("invoices"), QStringLiteral("the list holds no invoice"));
  file.invoices.reserve(list.size());
  const QStringList known = Keys(kInvoiceKeys);
  for (int i = 0; i < list.size(); ++i) {
    const QString place = Element(QStringLiteral("invoices"), i);
    file.invoices.push_back(ReadInvoice(ObjectAt(list.at(i), place), place, known));
  }
  return file;
}

[[noreturn]] void RefuseAt(const QString& name, const QByteArray& text, qsizetype offset, const QString& what) {
  throw EInvoiceFile(FromUnicode(name + QLatin1Char(':') + LineColumn(text, offset) + QStringLiteral(": ") + what));
}

[[noreturn]] void RefuseTooLarge(const QString& name) {
  Refuse(name, QStringLiteral("the file is larger than %1 MiB").arg(kMaxInvoiceFileBytes / (1024 * 1024)));
}

}  // namespace

InvoiceFile ParseJsonInvoices(const QByteArray& bytes, const QString& name, const QString& folder) {
  if (bytes.size() > kMaxInvoiceFileBytes) RefuseTooLarge(name);
  // A byte-order mark is no part of the text an editor shows, so places are counted after it.
  const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  const qsizetype invalid = FirstInvalidUtf8(text);
  if (invalid >= 0) {
    RefuseAt(name, text, invalid,
             QStringLiteral("the file is not UTF-8 text (byte 0x%1 here)")
                 .arg(QString::number(static_cast<unsigned char>(text[invalid]), 16).toUpper()));
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError) {
    // Qt's offset lies just past the character its parser stopped at (except for text after
    // the document, where it is that text's start); the place named is that character.
    qsizetype at = error.offset;
    if (error.error != QJsonParseError::GarbageAtEnd && at > 0) --at;
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    RefuseAt(name, text, at, QStringLiteral("not valid JSON: %1").arg(error.errorString()));
  }
  if (const std::optional<Duplicate> duplicate = FindDuplicateKey(text)) {
    RefuseAt(name, text, duplicate->offset, duplicate->path + QStringLiteral(": the key is given twice in one object"));
  }
  try {
    InvoiceFile file = ReadDocument(document, folder);
    file.path = name;
    if (!file.stamp.isEmpty()) {
      const AnsiString stampFile(QFile::encodeName(file.stamp).constData());
      for (TaxPrint& invoice : file.invoices) invoice.StampFile = stampFile;
    }
    return file;
  } catch (const EInvoiceFile& fault) {
    throw EInvoiceFile(FromUnicode(name + QStringLiteral(": ")) + fault.Message());
  }
}

InvoiceFile ReadJsonInvoiceFile(const QString& path) {
  const RegularFile source = ReadRegularFile(QFile::encodeName(path).constData(), kMaxInvoiceFileBytes);
  switch (source.fault) {
    case RegularFile::Fault::None: break;
    case RegularFile::Fault::CannotOpen:
      Refuse(path, QStringLiteral("cannot open the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
    case RegularFile::Fault::NotRegular: Refuse(path, QStringLiteral("cannot open the file: it is not a regular file"));
    case RegularFile::Fault::TooLarge: RefuseTooLarge(path);
    case RegularFile::Fault::CannotRead:
      Refuse(path, QStringLiteral("cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
  }
  const QByteArray& bytes = source.bytes;
  InvoiceFile file = ParseJsonInvoices(bytes, path, QFileInfo(path).absolutePath());
  try {
    TBitmap().LoadFromFile(file.invoices.front().StampFile);
  } catch (const Exception& fault) {
    Refuse(path, (file.stamp.isEmpty() ? QStringLiteral("the stamp Stamp.bmp in the current folder: ")
                                       : QStringLiteral("stamp: ")) +
                     ToUnicode(fault.Message()));
  }
  return file;
}
