#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "invoice/TaxPrint.h"
#include "platform/AnsiString.h"
#include "platform/Exceptions.h"

// The checks every invoice gets, whatever file format it came in. Each check either gives the
// value as the invoice record holds it or throws EInvoiceFile with a message that names the
// place (`place` is the reader's name for the value, such as "invoices[2].buyer.name") and
// says what is wrong in words a user can act on. Nothing here prints or reads files.

// A file refused whole: its message names the file and the place of the fault. A refusal of
// one value (Refuse) also keeps its place and its words apart, for whoever shows them at the
// value's field; other refusals have both empty.
class EInvoiceFile : public Exception {
 public:
  using Exception::Exception;
  EInvoiceFile(AnsiString message, QString place, QString what)
      : Exception(std::move(message)), place_(std::move(place)), what_(std::move(what)) {}
  const QString& Place() const { return place_; }
  const QString& What() const { return what_; }

 private:
  QString place_;
  QString what_;
};

// Throws EInvoiceFile with "place: what" (UTF-8 in, code page 949 out).
[[noreturn]] void Refuse(const QString& place, const QString& what);

// A printable text: every character must exist in code page 949 and none may be a control
// character; the offending one is named by its code point.
AnsiString CheckedText(const QString& place, const QString& text);

// A date as YYYY-MM-DD that is a real calendar date, or empty.
AnsiString CheckedDate(const QString& place, const QString& text);

// A serial number the form prints whole: empty, or 10 to 12 printable ASCII characters.
AnsiString CheckedSerial(const QString& place, const QString& text);

// An amount: a whole number within 32 bits (JSON numbers arrive as doubles).
std::int32_t CheckedAmount(const QString& place, double value);

// A unit price the form reads as written: a plain decimal number ("12500", "12.5", "-3"),
// no grouping, at most 12 digits before the point; or empty.
AnsiString CheckedUnitPrice(const QString& place, const QString& text);

// Refuses a zero supply value of an item row: the form stops printing rows at such a row.
void CheckItemSupply(const QString& place, std::int32_t supply);

// Refuses an invoice with more item rows than the form has.
void CheckItemCount(const QString& place, int count, int rows);

// A total that fits 32 bits and equals supply + tax.
std::int32_t CheckedTotal(const QString& place, std::int32_t supply, std::int32_t tax, std::int64_t total);

// Refuses a record whose data the form would print as something else: a supply value or tax
// whose sign and digits take more digit columns than its box has, or a text that cannot be
// fitted into its box even condensed and set at half size (TextFits.h). `place` is the
// invoice's key path ("invoices[2]"; empty for a file's lone invoice).
void CheckPrintedFit(const TaxPrint& record, const QString& place);

// What a tax invoice is none without, in the order their absence is refused (after every other
// fault of its invoice), and the words of that refusal: "an invoice needs its date of issue
// (작성일자)", "... the supplier's registration number (등록번호)", "... the supplier's trade
// name (상호)", "... the buyer's registration number (등록번호)".
enum class RequiredValue { IssueDate, SupplierRegistration, SupplierName, BuyerRegistration };
inline constexpr RequiredValue kRequiredValues[] = {RequiredValue::IssueDate, RequiredValue::SupplierRegistration,
                                                    RequiredValue::SupplierName, RequiredValue::BuyerRegistration};
QString MissingValue(RequiredValue value);

// Every refusal CheckPrintedFit would make, in its order: the place and the words of each.
struct PlacedFault {
  QString place;
  QString what;
};
std::vector<PlacedFault> PrintedFitFaults(const TaxPrint& record, const QString& place);

// A key as a key path shows it: a name of ASCII letters, digits and '_' (not starting with a
// digit) as it is; any other key in quotes as JSON writes it, with \" and \\, and \uXXXX for a
// control character or a character code page 949 lacks, so that the path (a code page 949
// message) neither loses nor hides a character of the key, nor reads as two keys.
QString KeyInPath(const QString& key);

// The key path of `key` in the object at `place` ("invoices[2]" and "buyer": "invoices[2].buyer").
QString ChildPlace(const QString& place, const QString& key);

// The nearest of `known` to `key` by edit distance (the first of equals), for "did you mean".
QString NearestKey(const QString& key, const QStringList& known);
