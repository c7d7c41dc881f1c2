/*
 * Reads a standard Korean e-tax-invoice in XML into a print record, with its approval number,
 * warnings and notes. Parser streams the text once with QXmlStreamReader, keeps the path of open
 * elements, and stores the trimmed text and position of each known leaf element in a Field slot of
 * a Document. It stops at the first fault: a DTD, an entity reference, a wrong root, deep nesting,
 * too many items, a duplicated element or ill-formed XML. Builder then turns the slots into the
 * record in a fixed order: approval number, type code, date, purpose, parties, amounts, items,
 * required values and printed fit. Refusals from the shared checks are mapped back to element
 * paths and line:column positions.
 */
#include "input/XmlInvoiceReader.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

#include "input/InvoiceChecks.h"
#include "input/TextFits.h"
#include "invoice/TextHelpers.h"
#include "platform/Codepage.h"

namespace {

// Translation context for the messages below.
struct XmlInvoiceReaderTexts {
  Q_DECLARE_TR_FUNCTIONS(XmlInvoiceReader)
};


// A Signature element in this namespace, at any depth, marks the document signed; this only adds a
// note.
constexpr char kSignatureNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
constexpr char kItemElement[] = "TaxInvoiceTradeLineItem";
// The hundredth item element is refused before it is stored.
constexpr int kMostItems = 99;

// One value read from the document: its text and where it stands.
struct Field {
  // The element's content, trimmed of surrounding white space.
  QString text;
  // Preset by the Parser's constructor to the expected path, so a missing value can still be
  // named; replaced by the path actually read, with its prefixes, once the element is given.
  QString path;  // element path from the root, for messages
  // Where the element's content starts, 1-based in column; only used in messages when given is
  // true.
  qint64 line = 0;
  qint64 column = 0;
  // True once the element was read; a second occurrence is refused.
  bool given = false;
};

// The item elements read, by their path below the item; and the party ones below a party.
enum ItemValue { kSequence, kItemDate, kItemName, kItemStandard, kQuantity, kUnitPrice, kItemSupply, kItemTax, kItemNote, kItemValues };
// Paths below the item element, matched against the local names joined by '/'.
constexpr const char* kItemPaths[kItemValues] = {"SequenceNumeric", "PurchaseExpiryDateTime", "NameText",
                                                 "InformationText", "ChargeableUnitQuantity", "UnitPrice/UnitAmount",
                                                 "InvoiceAmount",   "TotalTax/CalculatedAmount", "DescriptionText"};
// The item keys the shared checks name a row's values by, in the order above.
constexpr const char* kItemKeys[kItemValues] = {"", "date", "name", "standard", "quantity", "unit_price", "supply", "tax", "note"};

// The enum values index both the Field arrays and the matching path and key tables; the last
// enumerator is the count.
enum PartyValue { kRegistration, kTradeName, kRepresentative, kAddress, kBusinessType, kBusinessItem, kPartyValues };
constexpr const char* kPartyPaths[kPartyValues] = {"ID", "NameText", "SpecifiedPerson/NameText", "SpecifiedAddress/LineOneText",
                                                   "TypeCode", "ClassificationCode"};
constexpr const char* kPartyKeys[kPartyValues] = {"registration", "name", "representative", "address", "business_type", "business_item"};
// Index 0 is the supplier and 1 the buyer throughout: kPartyElements, kPartyNames,
// Document::parties and the member table in Build.
constexpr const char* kPartyElements[2] = {"InvoicerParty", "InvoiceeParty"};
constexpr const char* kPartyNames[2] = {"supplier", "buyer"};

// The invoice-level values, with paths relative to the root.
enum DocumentValue { kApproval, kKind, kIssueDate, kPurpose, kSupply, kTax, kTotal, kDocumentValues };
constexpr const char* kDocumentPaths[kDocumentValues] = {
    "TaxInvoiceDocument/IssueID",
    "TaxInvoiceDocument/TypeCode",
    "TaxInvoiceDocument/IssueDateTime",
    "TaxInvoiceDocument/PurposeCode",
    "TaxInvoiceTradeSettlement/SpecifiedMonetarySummation/ChargeTotalAmount",
    "TaxInvoiceTradeSettlement/SpecifiedMonetarySummation/TaxTotalAmount",
    "TaxInvoiceTradeSettlement/SpecifiedMonetarySummation/GrandTotalAmount"};

// One item element: its slots, its numbered path, and the position just past its start tag.
// sequence is filled in by Builder::Items.
struct Item {
  Field values[kItemValues];
  QString path;  // TaxInvoice/TaxInvoiceTradeLineItem[K]
  qint64 line = 0;
  qint64 column = 0;
  int sequence = 0;
};

// items stay in document order until Builder::Items sorts them by sequence number.
struct Document {
  Field values[kDocumentValues];
  Field parties[2][kPartyValues];
  std::vector<Item> items;
  bool signed_ = false;
};

QString Root() { return QStringLiteral("TaxInvoice"); }

// Places a message as "name:line:column".
QString At(const QString& name, qint64 line, qint64 column) { return QStringLiteral("%1:%2:%3").arg(name).arg(line).arg(column); }

// A value that was given is placed at its position; a missing one only by the file name. The
// element path always prefixes the message.
[[noreturn]] void RefuseField(const QString& name, const Field& field, const QString& what) {
  Refuse(field.given ? At(name, field.line, field.column) : name, field.path + QStringLiteral(": ") + what);
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// ---- Reading the text ----------------------------------------------------------------------

class Parser {
 public:
  // Presets every invoice and party path so that a refusal for a missing value names where it
  // belongs.
  Parser(const QByteArray& bytes, const QString& name) : reader_(bytes), name_(name) {
    for (int v = 0; v < kDocumentValues; ++v) document_.values[v].path = Root() + QLatin1Char('/') + QLatin1String(kDocumentPaths[v]);
    for (int p = 0; p < 2; ++p) {
      for (int v = 0; v < kPartyValues; ++v) {
        document_.parties[p][v].path = Root() + QStringLiteral("/TaxInvoiceTradeSettlement/") + QLatin1String(kPartyElements[p]) +
                                       QLatin1Char('/') + QLatin1String(kPartyPaths[v]);
      }
    }
  }

  // Each event is handled as it comes; a refusal throws, so the first fault ends the reading.
  Document Read() {
    while (!reader_.atEnd()) {
      switch (reader_.readNext()) {
        // A DTD is refused outright, so no entity declarations are ever read.
        case QXmlStreamReader::DTD:
          RefuseHere(XmlInvoiceReaderTexts::tr("the document has a document type declaration (<!DOCTYPE ...>), which a standard e-tax-invoice "
                               "never has; it is not read"));
        case QXmlStreamReader::StartElement: Start(); break;
        // Text outside the root element is not collected.
        case QXmlStreamReader::Characters:
          if (!names_.isEmpty()) text_ += reader_.text();
          break;
        case QXmlStreamReader::EndElement: End(); break;
        case QXmlStreamReader::EntityReference:
          // Only declared entities are reported, and no declaration is ever read; refused all the same.
          RefuseHere(XmlInvoiceReaderTexts::tr("the entity &%1; is not a character of the document").arg(reader_.name().toString()));
        default: break;
      }
    }
    // The loop also ends on a parse error, so the error is checked only after it.
    if (reader_.hasError()) RefuseHere(XmlInvoiceReaderTexts::tr("not well-formed XML: %1").arg(reader_.errorString()));
    return std::move(document_);
  }

 private:
  // QXmlStreamReader counts columns from 0; the +1 makes the position 1-based.
  [[noreturn]] void RefuseHere(const QString& what) {
    Refuse(At(name_, reader_.lineNumber(), reader_.columnNumber() + 1), what);
  }

  QString Path() const { return shown_.join(QLatin1Char('/')); }

  // The root element's name and namespace are checked only when nothing is open yet. Deeper
  // elements are matched by local names alone.
  void Start() {
    const QString local = reader_.name().toString();
    if (names_.isEmpty()) {
      if (local != Root() || reader_.namespaceUri() != QLatin1String(kTaxInvoiceNamespace)) {
        const QString found = reader_.namespaceUri().isEmpty()
                                  ? XmlInvoiceReaderTexts::tr("%1 in no namespace").arg(reader_.qualifiedName().toString())
                                  : XmlInvoiceReaderTexts::tr("%1 in the namespace %2").arg(reader_.qualifiedName().toString(), reader_.namespaceUri().toString());
        RefuseHere(XmlInvoiceReaderTexts::tr("the root element is %1; a standard e-tax-invoice is %2 in the namespace %3")
                       .arg(found, Root(), QLatin1String(kTaxInvoiceNamespace)));
      }
    }
    // The depth is checked before pushing, so at most kMaxXmlNesting elements are open at once.
    if (names_.size() >= kMaxXmlNesting) RefuseHere(XmlInvoiceReaderTexts::tr("elements nest deeper than %1 levels").arg(kMaxXmlNesting));
    QString shown = reader_.qualifiedName().toString();
    // Only item elements directly under the root are counted. They are numbered from 1 in the path
    // shown, taken from the list size after the push: the first item is [1].
    if (names_.size() == 1 && local == QLatin1String(kItemElement)) {
      if (static_cast<int>(document_.items.size()) == kMostItems) {
        RefuseHere(XmlInvoiceReaderTexts::tr("more than %1 items; a standard e-tax-invoice holds at most %1").arg(kMostItems));
      }
      document_.items.emplace_back();
      shown += QStringLiteral("[%1]").arg(document_.items.size());
      Item& item = document_.items.back();
      item.path = Root() + QLatin1Char('/') + shown;
      item.line = reader_.lineNumber();
      item.column = reader_.columnNumber() + 1;
      for (int v = 0; v < kItemValues; ++v) item.values[v].path = item.path + QLatin1Char('/') + QLatin1String(kItemPaths[v]);
    }
    if (local == QLatin1String("Signature") && reader_.namespaceUri() == QLatin1String(kSignatureNamespace)) document_.signed_ = true;
    names_ << local;
    shown_ << shown;
    text_.clear();
    // Each start marks the element a leaf. When a child ends it clears this flag, so its parent is
    // never taken as a value and the text around its children is dropped.
    leaf_ = true;
    // This position is just past the start tag, where the content begins.
    line_ = reader_.lineNumber();
    column_ = reader_.columnNumber() + 1;
  }

  // Only a leaf element is taken; the end then clears the state so the parent does not count as a
  // leaf.
  void End() {
    if (leaf_) Take();
    leaf_ = false;
    text_.clear();
    names_.removeLast();
    shown_.removeLast();
  }

  // The field a leaf element at the current path fills, if any.
  Field* FieldHere() {
    if (names_.size() >= 3 && names_[1] == QLatin1String(kItemElement) && !document_.items.empty()) {
      const QString below = names_.mid(2).join(QLatin1Char('/'));
      for (int v = 0; v < kItemValues; ++v) {
        if (below == QLatin1String(kItemPaths[v])) return &document_.items.back().values[v];
      }
      return nullptr;
    }
    const QString below = names_.mid(1).join(QLatin1Char('/'));
    for (int v = 0; v < kDocumentValues; ++v) {
      if (below == QLatin1String(kDocumentPaths[v])) return &document_.values[v];
    }
    if (names_.size() >= 4 && names_[1] == QLatin1String("TaxInvoiceTradeSettlement")) {
      const QString inParty = names_.mid(3).join(QLatin1Char('/'));
      for (int p = 0; p < 2; ++p) {
        if (names_[2] != QLatin1String(kPartyElements[p])) continue;
        for (int v = 0; v < kPartyValues; ++v) {
          if (inParty == QLatin1String(kPartyPaths[v])) return &document_.parties[p][v];
        }
      }
    }
    return nullptr;
  }

  // The second occurrence of an element is refused at its own position, naming the line of the
  // first. The stored path becomes the one actually read.
  void Take() {
    Field* field = FieldHere();
    if (!field) return;
    if (field->given) {
      Refuse(At(name_, line_, column_), XmlInvoiceReaderTexts::tr("%1: the element is given twice; the first is on line %2").arg(Path()).arg(field->line));
    }
    field->given = true;
    field->text = text_.trimmed();
    field->path = Path();
    field->line = line_;
    field->column = column_;
  }

  QXmlStreamReader reader_;
  QString name_;
  Document document_;
  QStringList names_;  // local names from the root to the open element
  QStringList shown_;  // the same as the path shows them: prefixed, items numbered
  QString text_;
  bool leaf_ = false;
  qint64 line_ = 0;  // where the open element's content starts
  qint64 column_ = 0;
};

// ---- From values to the record -------------------------------------------------------------

class Builder {
 public:
  // Holds the parsed document by reference; Items sorts its items in place.
  Builder(Document& document, const QString& name) : d_(document), name_(name) {}

  // The steps run in the order of the checks, so the first fault found is the one refused.
  XmlInvoice Build() {
    XmlInvoice out;
    TaxPrint& r = out.record;
    r.FitTexts = true;
    // An electronic invoice is signed, not stamped: no picture, as for a file that says so.
    r.StampFile = AnsiString();
    r.StampNamed = false;

    const Field& approval = d_.values[kApproval];
    // An approval number may be absent; then approvalNumber stays empty.
    static const QRegularExpression approvalShape(QStringLiteral("^[0-9A-Za-z]{24}$"));
    if (approval.given && !approvalShape.match(approval.text).hasMatch()) {
      RefuseField(name_, approval, XmlInvoiceReaderTexts::tr("%1 is not an approval number of 24 letters and digits").arg(Quoted(approval.text)));
    }
    out.approvalNumber = approval.text;
    CheckKind(d_.values[kKind]);
    r.IssueDate = DateOf(d_.values[kIssueDate]);
    const Field& purpose = d_.values[kPurpose];
    // An absent purpose code is allowed; IsReceipt is 1 only for "01", so an absent code leaves it
    // 0.
    if (purpose.given && purpose.text != QLatin1String("01") && purpose.text != QLatin1String("02")) {
      RefuseField(name_, purpose, XmlInvoiceReaderTexts::tr("%1 is not a purpose code: 01 (%2, received) or 02 (%3, claimed)")
                                      .arg(Quoted(purpose.text), QStringLiteral("영수"), QStringLiteral("청구")));
    }
    r.IsReceipt = purpose.text == QLatin1String("01") ? 1 : 0;

    // Member pointers in PartyValue order, one row per party, so each slot lands in its record
    // field.
    AnsiString TaxPrint::*const fields[2][kPartyValues] = {
        {&TaxPrint::SupplierRegNo, &TaxPrint::SupplierName, &TaxPrint::SupplierOwner, &TaxPrint::SupplierAddress,
         &TaxPrint::SupplierBizType, &TaxPrint::SupplierBizItem},
        {&TaxPrint::BuyerRegNo, &TaxPrint::BuyerName, &TaxPrint::BuyerOwner, &TaxPrint::BuyerAddress, &TaxPrint::BuyerBizType,
         &TaxPrint::BuyerBizItem}};
    for (int p = 0; p < 2; ++p) {
      // Only the buyer (p == 1) may give a 13-digit resident number.
      r.*fields[p][kRegistration] = RegistrationOf(d_.parties[p][kRegistration], p == 1);
      for (int v = kTradeName; v < kPartyValues; ++v) r.*fields[p][v] = TextOf(d_.parties[p][v]);
    }

    // AmountOf refuses a missing supply or tax, so only the total needs its own missing check.
    r.SupplyAmount = AmountOf(d_.values[kSupply]);
    r.TaxAmount = AmountOf(d_.values[kTax]);
    const Field& total = d_.values[kTotal];
    if (!total.given) RefuseField(name_, total, XmlInvoiceReaderTexts::tr("the invoice's total (%1) is missing").arg(QStringLiteral("합계금액")));
    const std::int64_t totalValue = AmountOf(total);
    // The shared total check runs on the supply and tax already read; its refusal is placed at the
    // total's element.
    RefuseInPlace(total, [&] { r.TotalAmount = CheckedTotal(QString(), r.SupplyAmount, r.TaxAmount, totalValue); });
    // The form prints no payment breakdown; the record says the whole total was paid in cash.
    r.CashAmount = r.TotalAmount;

    // Items come before the required values, so required values are named after any fault in the
    // items.
    Items(out);
    Required();
    // No field is given here, so the key path in the refusal's message chooses the element that is
    // named.
    RefuseInPlace(std::nullopt, [&] { CheckPrintedFit(r, QString()); });

    // The shared warnings name places by key path; PathOf turns them into element paths.
    for (InvoiceWarning& warning : InvoiceWarnings(r, QString())) out.warnings.push_back({PathOf(warning.place), warning.message});
    for (InvoiceWarning& note : FittedTextNotes(r, QString())) out.notes.push_back({PathOf(note.place), note.message});
    const int items = static_cast<int>(d_.items.size());
    // With kItemRows rows, for example 4, and 6 items, the note reads "items 4 to 6 print as one
    // row, the fourth".
    if (items > TaxPrint::kItemRows) {
      out.notes.push_back({Root() + QLatin1Char('/') + QLatin1String(kItemElement),
                           XmlInvoiceReaderTexts::tr("items %1 to %2 print as one row, the fourth: \"%3\", their supply values and taxes added up")
                               .arg(TaxPrint::kItemRows)
                               .arg(items)
                               .arg(ToUnicode(r.ItemName[TaxPrint::kItemRows - 1]))});
    }
    if (d_.signed_) out.notes.push_back({Root() + QStringLiteral("/ds:Signature"), XmlInvoiceReaderTexts::tr("the electronic signature is not verified")});
    return out;
  }

 private:
  // Runs a shared check whose refusal names a value by its key path, and names it by its element
  // and place in the text instead.
  template <typename Check>
  void RefuseInPlace(std::optional<std::reference_wrapper<const Field>> field, Check check) {
    // With a field, the whole message is refused at that field. Without one, the message is split
    // at its first ": " into a key path and the words. A key that FieldOf knows is placed at its
    // element; any other key is shown through PathOf with the file name only.
    try {
      check();
    } catch (const EInvoiceFile& refusal) {
      QString what = ToUnicode(refusal.Message());
      QString key;
      const qsizetype colon = what.indexOf(QStringLiteral(": "));
      if (!field && colon > 0) {
        key = what.left(colon);
        what = what.mid(colon + 2);
      }
      if (field) {
        RefuseField(name_, *field, what);
      }
      const Field* named = FieldOf(key);
      if (named) RefuseField(name_, *named, what);
      Refuse(name_, PathOf(key) + QStringLiteral(": ") + what);
    }
  }

  // Two digits of kind, 01 to 04, then two of detail, 01 to 06. For example "0101" passes, "0107"
  // fails the shape, and "0301" is refused as an invoice without VAT.
  void CheckKind(const Field& kind) {
    if (!kind.given) return;
    static const QRegularExpression shape(QStringLiteral("^(0[1-4])(0[1-6])$"));
    const QRegularExpressionMatch match = shape.match(kind.text);
    if (!match.hasMatch()) {
      RefuseField(name_, kind, XmlInvoiceReaderTexts::tr("%1 is not a type code of a tax invoice: four digits, 0101 to 0206").arg(Quoted(kind.text)));
    }
    if (match.captured(1) == QLatin1String("03") || match.captured(1) == QLatin1String("04")) {
      RefuseField(name_, kind, XmlInvoiceReaderTexts::tr("%1 is a %2, an invoice without VAT, which this form of %3 does not fit")
                                   .arg(Quoted(kind.text),
                                        match.captured(1) == QLatin1String("03") ? QStringLiteral("계산서") : QStringLiteral("수정계산서"),
                                        QStringLiteral("세금계산서")));
    }
  }

  // YYYYMMDD as the record's YYYY-MM-DD; empty when not given.
  AnsiString DateOf(const Field& field) {
    // An empty text, absent or given empty, becomes an empty date; Required then refuses it if it
    // is the issue date.
    if (field.text.isEmpty()) return AnsiString();
    static const QRegularExpression shape(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    const QRegularExpressionMatch match = shape.match(field.text);
    if (!match.hasMatch()) RefuseField(name_, field, XmlInvoiceReaderTexts::tr("%1 is not a date of the form YYYYMMDD").arg(Quoted(field.text)));
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // QDate rejects dates that match the shape but are not on the calendar, such as month 13 or
    // day 31 of a 30-day month.
    if (!date.isValid()) RefuseField(name_, field, XmlInvoiceReaderTexts::tr("%1 is not a date on the calendar").arg(Quoted(field.text)));
    return AnsiString(date.toString(Qt::ISODate).toStdString());
  }

  // The shared text check gets no place of its own; RefuseInPlace places its refusal at this
  // element.
  AnsiString TextOf(const Field& field) {
    AnsiString text;
    RefuseInPlace(field, [&] { text = CheckedText(QString(), field.text); });
    return text;
  }

  // Ten digits as NNN-NN-NNNNN; a buyer's thirteen-digit resident number masked after its
  // seventh digit, as a printed copy must not show it whole.
  AnsiString RegistrationOf(const Field& field, bool buyer) {
    // For example "1234567890" becomes "123-45-67890", and a buyer's "1234561234567" becomes
    // "123456-1******". An empty value returns empty, and any other value is refused.
    const QString& id = field.text;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const bool numeric = digits.match(id).hasMatch();
    if (numeric && id.size() == 10) {
      return AnsiString(QStringLiteral("%1-%2-%3").arg(id.left(3), id.mid(3, 2), id.mid(5)).toStdString());
    }
    if (buyer && numeric && id.size() == 13) return AnsiString(QStringLiteral("%1-%2******").arg(id.left(6), id.mid(6, 1)).toStdString());
    if (id.isEmpty()) return AnsiString();
    RefuseField(name_, field, buyer ? XmlInvoiceReaderTexts::tr("%1 is neither a registration number of 10 digits nor a resident registration number of 13")
                                          .arg(Quoted(id))
                                    : XmlInvoiceReaderTexts::tr("%1 is not a registration number of 10 digits").arg(Quoted(id)));
  }

  // A whole number of won within 32 bits; a fraction of zeros is allowed.
  std::int32_t AmountOf(const Field& field) {
    // The message is chosen by the path's ending: ChargeTotalAmount is the supply, anything else
    // is the tax.
    if (!field.given) {
      RefuseField(name_, field, field.path.endsWith(QLatin1String("ChargeTotalAmount"))
                                    ? XmlInvoiceReaderTexts::tr("the invoice's supply value (%1) is missing").arg(QStringLiteral("공급가액"))
                                    : XmlInvoiceReaderTexts::tr("the invoice's tax (%1) is missing").arg(QStringLiteral("세액")));
    }
    return Whole(field);
  }

  // Leading zeros are skipped and a fraction of zeros only is allowed. For example "-000120.00"
  // captures "120" and yields -120. More than 12 digits become the largest qlonglong, so the range
  // check refuses them without toLongLong overflowing.
  std::int32_t Whole(const Field& field) {
    static const QRegularExpression shape(QStringLiteral("^-?0*([0-9]+)(\\.0*)?$"));
    const QRegularExpressionMatch match = shape.match(field.text);
    if (!match.hasMatch()) RefuseField(name_, field, XmlInvoiceReaderTexts::tr("%1 is not a whole number of won").arg(Quoted(field.text)));
    const qlonglong value = match.captured(1).size() > 12 ? std::numeric_limits<qlonglong>::max() : match.captured(1).toLongLong();
    const qlonglong signedValue = field.text.startsWith(QLatin1Char('-')) ? -value : value;
    if (signedValue < std::numeric_limits<std::int32_t>::min() || signedValue > std::numeric_limits<std::int32_t>::max()) {
      RefuseField(name_, field, XmlInvoiceReaderTexts::tr("%1 is beyond the amounts the form holds, -2147483648 to 2147483647 won").arg(field.text));
    }
    return static_cast<std::int32_t>(signedValue);
  }

  // The first pass checks each sequence number (1 to 9 digits, so toInt cannot overflow). The
  // stable sort then orders items by it, keeping document order among equal numbers.
  void Items(XmlInvoice& out) {
    TaxPrint& r = out.record;
    static const QRegularExpression sequenceShape(QStringLiteral("^[0-9]{1,9}$"));
    static const QRegularExpression quantityShape(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    for (Item& item : d_.items) {
      const Field& sequence = item.values[kSequence];
      if (!sequence.given) {
        Refuse(At(name_, item.line, item.column),
               XmlInvoiceReaderTexts::tr("%1: an item needs its sequence number (SequenceNumeric)").arg(item.path));
      }
      if (!sequenceShape.match(sequence.text).hasMatch()) {
        RefuseField(name_, sequence, XmlInvoiceReaderTexts::tr("%1 is not a sequence number (a whole number)").arg(Quoted(sequence.text)));
      }
      item.sequence = sequence.text.toInt();
    }
    std::stable_sort(d_.items.begin(), d_.items.end(), [](const Item& a, const Item& b) { return a.sequence < b.sequence; });

    bool anyPrice = false;
    std::int64_t foldedSupply = 0;
    std::int64_t foldedTax = 0;
    const int count = static_cast<int>(d_.items.size());
    const bool folding = count > TaxPrint::kItemRows;
    // Rows fill in item order. Every item from the last row on goes into that row when there are
    // more items than rows.
    for (int k = 0; k < count; ++k) {
      const Item& item = d_.items[k];
      const int row = std::min(k, TaxPrint::kItemRows - 1);
      // Folded items are still checked one by one before their amounts are added up. Only the
      // first folded item gives the row its date and name, and the per-row supply check is skipped
      // for them.
      const bool folded = folding && row == TaxPrint::kItemRows - 1;
      const AnsiString date = DateOf(item.values[kItemDate]);
      const AnsiString name = TextOf(item.values[kItemName]);
      const AnsiString standard = TextOf(item.values[kItemStandard]);
      const Field& quantity = item.values[kQuantity];
      if (!quantity.text.isEmpty() && !quantityShape.match(quantity.text).hasMatch()) {
        RefuseField(name_, quantity, XmlInvoiceReaderTexts::tr("%1 is not a number").arg(Quoted(quantity.text)));
      }
      const Field& price = item.values[kUnitPrice];
      AnsiString unitPrice;
      RefuseInPlace(price, [&] { unitPrice = CheckedUnitPrice(QString(), price.text); });
      anyPrice = anyPrice || !unitPrice.IsEmpty();
      const Field& supplyField = item.values[kItemSupply];
      if (!supplyField.given) {
        RefuseField(name_, supplyField, XmlInvoiceReaderTexts::tr("an item needs its supply value (%1)").arg(QStringLiteral("공급가액")));
      }
      const std::int32_t supply = Whole(supplyField);
      const Field& taxField = item.values[kItemTax];
      // An absent or empty item tax counts as 0.
      const std::int32_t tax = taxField.text.isEmpty() ? 0 : Whole(taxField);
      const AnsiString note = TextOf(item.values[kItemNote]);
      // Records which item each row prints, so FieldOf can map "items[i].x" back to an element;
      // the folded row is reset below to its first item.
      rowItems_[row] = k;
      if (folded) {
        if (k == row) r.ItemDate[row] = date;
        if (k == row) firstFoldedName_ = name;
        foldedSupply += supply;
        foldedTax += tax;
        continue;
      }
      RefuseInPlace(supplyField, [&] { CheckItemSupply(QString(), supply); });
      r.ItemDate[row] = date;
      r.ItemName[row] = name;
      r.ItemSpec[row] = standard;
      r.ItemQty[row] = AnsiString(quantity.text.toStdString());
      r.ItemUnitPrice[row] = unitPrice;
      r.ItemSupply[row] = DecimalText(supply);
      r.ItemTax[row] = DecimalText(tax);
      r.ItemNote[row] = note;
    }
    // The folded sums were kept in 64 bits. A sum outside 32 bits is refused at the first folded
    // item's element.
    if (folding) {
      const int row = TaxPrint::kItemRows - 1;
      rowItems_[row] = row;
      const Item& first = d_.items[row];
      const auto sum = [&](std::int64_t value, const QString& what) {
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
          Refuse(At(name_, first.line, first.column),
                 XmlInvoiceReaderTexts::tr("%1: the %2 of items %3 to %4 add up to %5, beyond the amounts the form holds, -2147483648 to 2147483647 won")
                     .arg(Root() + QLatin1Char('/') + QLatin1String(kItemElement), what)
                     .arg(row + 1)
                     .arg(count)
                     .arg(value));
        }
        return static_cast<std::int32_t>(value);
      };
      r.ItemSupply[row] = DecimalText(sum(foldedSupply, XmlInvoiceReaderTexts::tr("supply values")));
      r.ItemTax[row] = DecimalText(sum(foldedTax, XmlInvoiceReaderTexts::tr("taxes")));
      // The name is the first folded item's name plus a count of the other items folded in: 6
      // items give count − kItemRows = 2.
      r.ItemName[row] = FromUnicode(ToUnicode(firstFoldedName_) + QStringLiteral(" 외 %1건").arg(count - TaxPrint::kItemRows));
      r.ItemsFolded = true;
    }
    // The unit price column is shown when any row gave one.
    r.ShowUnitPrice = anyPrice ? 1 : 0;
  }

  // What a tax invoice is none without; named after every other fault.
  void Required() {
    // kRequiredValues names each slot by the same index. An element given empty counts as missing.
    const Field* required[] = {&d_.values[kIssueDate], &d_.parties[0][kRegistration], &d_.parties[0][kTradeName],
                               &d_.parties[1][kRegistration]};
    static_assert(std::size(required) == std::size(kRequiredValues));
    for (std::size_t i = 0; i < std::size(required); ++i) {
      if (required[i]->text.isEmpty()) RefuseField(name_, *required[i], MissingValue(kRequiredValues[i]));
    }
  }

  // The element a key path of the shared checks stands for ("buyer.name", "items[1].supply").
  const Field* FieldOf(const QString& key) const {
    // Only rows 0 to 3 match. A row with no item recorded (-1) names no element. The sequence
    // number's empty key never matches, as the captured name is never empty.
    static const QRegularExpression itemKey(QStringLiteral("^items\\[([0-3])\\]\\.([a-z_]+)$"));
    const QRegularExpressionMatch match = itemKey.match(key);
    if (match.hasMatch()) {
      const int row = match.captured(1).toInt();
      const int k = rowItems_[row];
      if (k < 0) return nullptr;
      for (int v = 0; v < kItemValues; ++v) {
        if (match.captured(2) == QLatin1String(kItemKeys[v])) return &d_.items[k].values[v];
      }
      return nullptr;
    }
    for (int p = 0; p < 2; ++p) {
      for (int v = 0; v < kPartyValues; ++v) {
        if (key == QLatin1String(kPartyNames[p]) + QLatin1Char('.') + QLatin1String(kPartyKeys[v])) return &d_.parties[p][v];
      }
    }
    if (key == QLatin1String("date")) return &d_.values[kIssueDate];
    if (key == QLatin1String("supply")) return &d_.values[kSupply];
    if (key == QLatin1String("tax")) return &d_.values[kTax];
    if (key == QLatin1String("total")) return &d_.values[kTotal];
    return nullptr;
  }

  // "items" means the item element as a whole; an unknown key is shown as it stands.
  QString PathOf(const QString& key) const {
    if (key == QLatin1String("items")) return Root() + QLatin1Char('/') + QLatin1String(kItemElement);
    const Field* field = FieldOf(key);
    return field ? field->path : key;
  }

  Document& d_;
  QString name_;
  // -1 until Items records a row's item.
  int rowItems_[TaxPrint::kItemRows] = {-1, -1, -1, -1};  // the item each row prints (the first of a folded row)
  AnsiString firstFoldedName_;
};

}  // namespace

qsizetype FirstSignificantByte(const QByteArray& bytes) {
  // Skips a UTF-8 byte order mark, then ASCII spaces, tabs and line breaks; -1 when nothing else
  // follows.
  qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r')) ++at;
  return at < bytes.size() ? at : -1;
}

XmlInvoice ReadXmlInvoice(const QByteArray& bytes, const QString& name) {
  // The whole text is parsed before anything is built; the document lives in this frame for as
  // long as the Builder refers to it.
  Document document = Parser(bytes, name).Read();
  return Builder(document, name).Build();
}
