#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "invoice/TaxPrint.h"

// An invoice file as an editor holds it, and what an editor asks of the file format: reading
// a file without refusing the values a user is still to mend, writing it back in one fixed
// form, every check of an invoice at once at its fields, and the record its page is drawn
// from. The checks and their words are the file reader's own (JsonInvoiceValues.h,
// InvoiceWarnings.h, TextFits.h): what an editor marks is what `taxprint --check` says.

// An invoice file being edited: each invoice as the JSON object the file format gives it,
// values as the user typed them (see TypedAmount), keys in any order.
struct InvoiceDraft {
  bool listed = false;                // {"stamp": ..., "invoices": [...]} rather than a lone invoice
  std::optional<QJsonValue> stamp;    // the "stamp" key as the file had it (a text or null), or absent
  std::vector<QJsonObject> invoices;  // a lone invoice's object has no "stamp" key
  // Read from a standard e-tax-invoice in XML: one new invoice, to be saved as a JSON file under
  // a name the user picks, never over the document it came from.
  bool imported = false;
};

// Reads the invoice file `path` for editing. Refuses with EInvoiceFile, in the reader's words
// and with its place ("FILE:LINE:COLUMN: ..." or "FILE: invoices[1].buyer.nmae: ..."), what is
// not an invoice file an editor can show: a file that cannot be read or is over 16 MiB, text
// that is not UTF-8, malformed JSON, a key given twice, an unknown key, a value of the wrong
// shape where an object or a list belongs (or an object or list where a plain value belongs),
// an empty list of invoices, more items than the form has rows. Keeps every value the reader
// would refuse for what it says (a bad date, a fractional or too large amount, a character
// code page 949 lacks, a text where a number belongs): CheckDraftInvoice names those.
InvoiceDraft ReadInvoiceDraft(const QString& path);

// A standard e-tax-invoice in XML (told by its first significant byte, '<') is read by the XML
// reader, with its refusals, into a lone invoice that holds what the JSON file format would
// hold for it ("stamp": null, as an electronic invoice is signed, not stamped), `imported` set.

// The same reading of bytes in memory; `name` stands for the file in messages.
InvoiceDraft ParseInvoiceDraft(const QByteArray& bytes, const QString& name);

// The canonical text of a draft: UTF-8 (no \u escapes but for control characters), keys in
// the order of the file format's table (a lone invoice's "stamp" first; at the file's level
// "stamp" before "invoices"), two spaces of indentation, a final newline. A whole number is
// written without point or exponent. Keys are written as the draft holds them, so a key left
// out stays out. A draft that is not `listed` but holds other than one invoice is written as
// a list. Reading a canonical file with ParseInvoiceDraft and writing it again gives the same
// bytes, and the file reader makes of it the records it makes of the file read.
//
// So that saving an unchanged file changes no byte, an editor sets a key only for what the
// user typed: an emptied field removes its key unless the file had the key (then it stays an
// empty text), and a tax or total is set only where the file had it or the user typed a value
// other than the computed one (ComputedTax, ComputedTotal).
QByteArray CanonicalInvoiceJson(const InvoiceDraft& draft);

// One finding at one field of one invoice, in the very words `taxprint --check` prints after
// "FILE: PLACE: " (or "FILE: warning: PLACE: ", "FILE: note: PLACE: "). `key` is the value's
// key path inside the invoice, as the reader names places but without "invoices[N].":
// "serial", "date", "supplier.name", "items[2].unit_price", "tax"; "" for the invoice itself.
struct DraftFinding {
  enum class Kind { Refusal, Warning, Note };
  Kind kind = Kind::Refusal;
  QString key;
  QString message;

  bool operator==(const DraftFinding&) const = default;
};

// Every finding of one invoice at once: all its refusals (what --print would refuse), each at
// its key, in the order the reader checks them (so the first is the one the reader names);
// when there is none, its warnings, then its notes on fitted texts.
std::vector<DraftFinding> CheckDraftInvoice(const QJsonObject& invoice);

// The record a preview draws, as printing would draw it. For an invoice without refusals it
// is exactly the record the reader makes of it with the stamp `stamp` (as a file holds the
// key; relative to `folder`), so that a preview is the print; with refusals it is the best
// record that can be drawn: each refused value empty or 0, a tax or total refused as what
// it is computed to be. Never throws for what an invoice holds.
TaxPrint DraftRecord(const QJsonObject& invoice, const std::optional<QJsonValue>& stamp, const QString& folder);

// CheckDraftInvoice's findings and DraftRecord's record of one invoice, read once: what a
// keystroke in the editor needs.
struct CheckedDraft {
  std::vector<DraftFinding> findings;
  TaxPrint record;
};
CheckedDraft CheckDraftAndRecord(const QJsonObject& invoice, const std::optional<QJsonValue>& stamp, const QString& folder);

// The value to keep for what a user typed into an amount field (supply, tax, total, an
// item's supply or tax): nothing (undefined: leave the key out) for an empty field; a JSON
// number where the text is one as JSON writes it ("1200", "-5", "12.5"); otherwise the text
// itself, so that the reader names it ("expected a whole number, found a text").
QJsonValue TypedAmount(const QString& typed);

// The text an amount, quantity, unit price or any text value shows in its field: a number
// as JSON writes it, a text as it is, nothing for any other value.
QString FieldText(const QJsonValue& value);

// What an editor offers until the user types a value of their own, by the reader's rules:
// the tax of a supply (a tenth, truncated), the total of a supply and tax, and an item's
// supply as quantity × unit price (with the fraction dropped) when both are plain numbers
// and the product is a 32-bit amount.
std::int64_t ComputedTax(std::int32_t supply);
std::int64_t ComputedTotal(std::int32_t supply, std::int64_t tax);
std::optional<std::int32_t> OfferedItemSupply(const QString& quantity, const QString& unitPrice);
