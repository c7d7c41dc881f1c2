/*
 * Finds the invoice texts that the form must shrink or condense to fit, or cannot fit at all, and
 * words the refusal and the notes about them. TextFitFindings runs the party texts and then the
 * item texts through FitText and keeps only those that do not print at their own size and full
 * width. Each finding is named by the key path of the value it came from. CannotFitText words the
 * refusal for a finding that has no fit, and FittedTextNotes turns each finding that does have a
 * fit into a note on how it was changed.
 */
#include "input/TextFits.h"

#include <QCoreApplication>
#include <cstring>

#include "input/InvoiceChecks.h"
#include "invoice/TaxPrint.h"
#include "platform/Fonts.h"
#include "render/DataTexts.h"

namespace {

struct TextFitsTexts {
  Q_DECLARE_TR_FUNCTIONS(TextFits)
};

// Maps a drawn field to the key its value has in the invoice file; both item date fields, month
// and day, come from the one "date" key.
const char* FieldKey(DataField field) {
  switch (field) {
    case DataField::RegistrationNumber: return "registration";
    case DataField::TradeName: return "name";
    case DataField::Representative: return "representative";
    case DataField::Address: return "address";
    case DataField::BusinessType: return "business_type";
    case DataField::BusinessItem: return "business_item";
    case DataField::Serial: return "serial";
    case DataField::ItemMonth:
    case DataField::ItemDay: return "date";
    case DataField::ItemName: return "name";
    case DataField::ItemStandard: return "standard";
    case DataField::ItemQuantity: return "quantity";
    case DataField::ItemUnitPrice: return "unit_price";
    case DataField::ItemSupply: return "supply";
    case DataField::ItemTax: return "tax";
    case DataField::ItemNote: return "note";
  }
  return "";
}

// Builds the key path: party texts sit under "supplier" or "buyer", item texts under "items[row]"
// with the row counted from 0, and any other text directly under the invoice's own place.
QString PlaceOf(const DataText& text, const QString& invoice) {
  QString owner = invoice;
  if (text.party != Party::None) {
    owner = ChildPlace(invoice, QString::fromLatin1(text.party == Party::Supplier ? "supplier" : "buyer"));
  } else if (text.row >= 0) {
    owner = ChildPlace(invoice, QStringLiteral("items")) + QStringLiteral("[%1]").arg(text.row);
  }
  return ChildPlace(owner, QString::fromLatin1(FieldKey(text.field)));
}

void Collect(const std::vector<DataText>& texts, const QString& place, std::vector<TextFitFinding>& findings) {
  for (const DataText& text : texts) {
    const std::optional<TextFit> fit = FitText(text.text, text.points, text.room);
    // A text that fits and keeps its own size and width is left out; a text with no fit, or one
    // fitted by a change, becomes a finding.
    if (fit && !fit->Changed(text.points)) continue;
    const int smallest = TextCellHeight(SmallestFittedSize(text.points));
    // characters is the byte length of the stored text. mostCharacters: a half-width character at
    // the smallest size takes half a cell height, scaled by kNarrowestWidth %, so the box holds
    // 200 × room / (kNarrowestWidth × height). For room 300, width 60 and height 10 that is 60000
    // / 600 = 100; the product is taken in 64 bits.
    findings.push_back({PlaceOf(text, place), text.line, text.points, fit, static_cast<int>(std::strlen(text.text.c_str())),
                        static_cast<int>(200LL * text.room / (static_cast<long long>(kNarrowestWidth) * smallest))});
  }
}

QString Subject(const TextFitFinding& finding) {
  return finding.line == 2 ? TextFitsTexts::tr("its second line") : TextFitsTexts::tr("the text");
}

}  // namespace

std::vector<TextFitFinding> TextFitFindings(const TaxPrint& record, const QString& place) {
  std::vector<TextFitFinding> findings;
  Collect(PartyTexts(record), place, findings);
  Collect(ItemTexts(record), place, findings);
  return findings;
}

QString CannotFitText(const TextFitFinding& finding) {
  return TextFitsTexts::tr("%1 is too long for its box: %2 characters wide (a Hangul syllable counts two), where the box "
                        "holds %3 even condensed to %4 % and set at half size")
      .arg(Subject(finding))
      .arg(finding.characters)
      .arg(finding.mostCharacters)
      .arg(kNarrowestWidth);
}

std::vector<InvoiceWarning> FittedTextNotes(const TaxPrint& record, const QString& place) {
  std::vector<InvoiceWarning> notes;
  for (const TextFitFinding& finding : TextFitFindings(record, place)) {
    // Texts with no fit get no note; they are left to CannotFitText's refusal.
    if (!finding.fit) continue;
    const bool second = finding.line == 2;
    QString how;
    // Three wordings: both the size and the width changed, only the size changed, or otherwise
    // only the width.
    if (finding.fit->points != finding.points && finding.fit->width != 100) {
      how = (second ? TextFitsTexts::tr("its second line prints at %1 points instead of %2 and condensed to %3 % of its width to fit its box")
                    : TextFitsTexts::tr("prints at %1 points instead of %2 and condensed to %3 % of its width to fit its box"))
                .arg(finding.fit->points)
                .arg(finding.points)
                .arg(finding.fit->width);
    } else if (finding.fit->points != finding.points) {
      how = (second ? TextFitsTexts::tr("its second line prints at %1 points instead of %2 to fit its box")
                    : TextFitsTexts::tr("prints at %1 points instead of %2 to fit its box"))
                .arg(finding.fit->points)
                .arg(finding.points);
    } else {
      how = (second ? TextFitsTexts::tr("its second line prints condensed to %1 % of its width to fit its box")
                    : TextFitsTexts::tr("prints condensed to %1 % of its width to fit its box"))
                .arg(finding.fit->width);
    }
    notes.push_back({finding.place, how});
  }
  return notes;
}
