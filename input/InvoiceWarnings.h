#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TaxPrint;

// What looks wrong in an invoice that the checks accepted: amounts that do not add up and
// registration numbers that are not as the tax office issues them. A warning never refuses
// anything (the data may be right all the same); the command line shows warnings before it
// prints, and an editor can show the same words at the same fields, as each warning names
// its value by the key path the reader uses for it.
struct InvoiceWarning {
  QString place;    // key path of the value, such as "invoices[0].items[1].supply"
  QString message;  // what does not add up, in words

  bool operator==(const InvoiceWarning&) const = default;
};

// The warnings about one invoice record, in the order of its fields: the supplier's and the
// buyer's registration numbers, the tax, the items' sum, then each item's supply and tax.
// `place` is the invoice's own key path ("invoices[2]", or empty for a file's lone invoice).
// Empty texts and item rows without a supply value are not looked at: the reader refuses
// the ones an invoice needs.
std::vector<InvoiceWarning> InvoiceWarnings(const TaxPrint& invoice, const QString& place);

// Quantity × unit price with its fraction dropped, when both are plain numbers as a unit price
// is written ("3", "12.5", "-2") and the product's whole part has at most 12 digits.
std::optional<std::int64_t> TruncatedProduct(const QString& quantity, const QString& unitPrice);

// "place: message", as the command line shows a warning.
QString WarningText(const InvoiceWarning& warning);

// A business registration number: empty when `number` is NNN-NN-NNNNN with the right check
// digit, or is a personal number of 13 digits NNNNNN-NNNNNNN, some of them masked as '*';
// otherwise what is wrong with it.
QString RegistrationFault(const QString& number);
