#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "input/InvoiceWarnings.h"
#include "render/TextFitting.h"

class TaxPrint;

// The data texts of an invoice that do not print as they stand: each is named by the key path
// of its value, with how the form fits it into its box, or that it cannot. One list serves the
// refusal of texts that cannot fit and the notes that --check gives on the ones fitted.
struct TextFitFinding {
  QString place;                // key path of the value, such as "invoices[0].buyer.address"
  int line = 1;                 // 2 for the second line of a text split onto two
  int points = 0;               // the text's own size
  std::optional<TextFit> fit;   // nothing: it cannot fit even at half size and 60 % width
  int characters = 0;           // its width in half-width characters (a Hangul syllable is two)
  int mostCharacters = 0;       // the most its box holds at half size and 60 % width
};

// The findings of one invoice record in drawing order; `place` is the invoice's own key path
// ("invoices[2]", empty for a file's lone invoice). Texts that fit as they are are left out.
std::vector<TextFitFinding> TextFitFindings(const TaxPrint& record, const QString& place);

// The refusal's words for a text that cannot fit (without its place).
QString CannotFitText(const TextFitFinding& finding);

// The notes on every text fitted into its box: "printed condensed to 72 % of its width to fit
// its box", or "… at 7 points instead of 14 and condensed to 60 % …".
std::vector<InvoiceWarning> FittedTextNotes(const TaxPrint& record, const QString& place);
