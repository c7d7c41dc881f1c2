/*
 * Checks each value read from an invoice file against what the printed form and code page 949 can
 * hold. Each check returns the value in the record's type or throws EInvoiceFile through Refuse.
 * PrintedFitFaults gathers every digit-column and text-fit fault of a whole record, and
 * CheckPrintedFit throws only the first of them, so both report in the same order. KeyInPath,
 * ChildPlace and NearestKey build the key paths that these messages name as their place, and pick
 * a known key for "did you mean".
 */
#include "input/InvoiceChecks.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Codepage.h"
#include "input/TextFits.h"
#include "render/AmountsAndItems.h"

namespace {

// Gives tr() the context "InvoiceChecks", the same context the QT_TRANSLATE_NOOP tables below mark
// their texts with, so that tr() finds their translations.
struct InvoiceChecksTexts {
  Q_DECLARE_TR_FUNCTIONS(InvoiceChecks)
};

// Serial length bounds, applied only to a non-empty serial.
constexpr int kSerialMin = 10;
constexpr int kSerialMax = 12;
// The most digits a unit price may have before its decimal point.
constexpr int kUnitPriceDigits = 12;

// Pads to at least four upper-case hex digits: 0x1F gives "U+001F".
QString CodePoint(char32_t c) { return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper(); }

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Covers the C0 controls below space, DEL, and the C1 range 0x80 to 0x9F.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Code page 949 turns a character it lacks into '?', so a text converts cleanly when the
// conversion adds no '?' of its own.
bool FitsCodepage(const QString& text, const AnsiString& converted) {
  return std::count(converted.Bytes().begin(), converted.Bytes().end(), '?') == text.count(QLatin1Char('?'));
}

}  // namespace

// With an empty place the message is `what` alone. The exception also keeps place and what apart
// for callers that show them at a field.
void Refuse(const QString& place, const QString& what) {
  throw EInvoiceFile(FromUnicode(place.isEmpty() ? what : place + QStringLiteral(": ") + what), place, what);
}

QString MissingValue(RequiredValue value) {
  static constexpr struct {
    const char* what;
    const char16_t* term;
  } kMissing[] = {
      {QT_TRANSLATE_NOOP("InvoiceChecks", "an invoice needs its date of issue (%1)"), u"작성일자"},
      {QT_TRANSLATE_NOOP("InvoiceChecks", "an invoice needs the supplier's registration number (%1)"), u"등록번호"},
      {QT_TRANSLATE_NOOP("InvoiceChecks", "an invoice needs the supplier's trade name (%1)"), u"상호"},
      {QT_TRANSLATE_NOOP("InvoiceChecks", "an invoice needs the buyer's registration number (%1)"), u"등록번호"},
  };
  // Indexed by the enum's integer value, so the rows of kMissing must stay in RequiredValue's
  // order.
  const auto& missing = kMissing[static_cast<int>(value)];
  // The term is inserted as %1 after translation, so it stays untranslated in every language.
  return InvoiceChecksTexts::tr(missing.what).arg(QString::fromUtf16(missing.term));
}

AnsiString CheckedText(const QString& place, const QString& text) {
  // Positions in messages count code points from 1, so a character beyond U+FFFF is one position,
  // not two.
  const QList<uint> characters = text.toUcs4();
  for (int i = 0; i < characters.size(); ++i) {
    // Control characters are refused before conversion; the first one found is named.
    if (IsControl(characters[i])) {
      Refuse(place, InvoiceChecksTexts::tr("character %1 is the control character %2, which the form cannot print")
                        .arg(i + 1)
                        .arg(CodePoint(characters[i])));
    }
  }
  const AnsiString converted = FromUnicode(text);
  // The character-by-character scan below runs only when the whole text gained a '?', so it always
  // finds a culprit.
  if (FitsCodepage(text, converted)) return converted;
  for (int i = 0; i < characters.size(); ++i) {
    // Converts one code point alone, so the refusal names the first character that turns into '?'.
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[i]), 1);
    if (!FitsCodepage(one, FromUnicode(one))) {
      // The message itself is code page 949 text, so the character is named by its number.
      Refuse(place, InvoiceChecksTexts::tr("character %1 (%2) is not in code page 949, so it cannot be printed")
                        .arg(i + 1)
                        .arg(CodePoint(characters[i])));
    }
  }
  return converted;  // not reached: some character failed above
}

AnsiString CheckedDate(const QString& place, const QString& text) {
  // An empty date is allowed and stays empty.
  if (text.isEmpty()) return AnsiString();
  static const QRegularExpression shape(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
  const QRegularExpressionMatch match = shape.match(text);
  if (!match.hasMatch()) Refuse(place, InvoiceChecksTexts::tr("%1 is not a date of the form YYYY-MM-DD").arg(Quoted(text)));
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  // The pattern accepts any digits, so this catches a month of 13 or a 30th of February.
  if (!date.isValid()) Refuse(place, InvoiceChecksTexts::tr("%1 is not a date on the calendar").arg(Quoted(text)));
  return AnsiString(text.toStdString());
}

AnsiString CheckedSerial(const QString& place, const QString& text) {
  for (const QChar c : text) {
    // Checks UTF-16 units, so any character beyond U+FFFF is refused here as a surrogate half.
    // This also makes the size below a count of characters.
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
      Refuse(place, InvoiceChecksTexts::tr("a serial number holds printable ASCII characters only, not \"%1\"").arg(c));
    }
  }
  // For example, "12345" has 5 characters and is refused, while an empty serial passes.
  if (!text.isEmpty() && (text.size() < kSerialMin || text.size() > kSerialMax)) {
    Refuse(place, InvoiceChecksTexts::tr("%1 has %2 characters; the form prints a serial number of %3 to %4 characters "
                                 "whole, so give one of that length or an empty one")
                      .arg(Quoted(text))
                      .arg(text.size())
                      .arg(kSerialMin)
                      .arg(kSerialMax));
  }
  return AnsiString(text.toStdString());
}

std::int32_t CheckedAmount(const QString& place, double value) {
  // Refuses NaN, infinities and fractions such as 12.5. Seventeen significant digits show the
  // value as it actually arrived.
  if (!std::isfinite(value) || value != std::trunc(value)) {
    Refuse(place, InvoiceChecksTexts::tr("%1 is not a whole number of won").arg(value, 0, 'g', 17));
  }
  // Whole but too large, such as 3e9, is refused here. The cast below therefore sees only values
  // within the int32 range.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    Refuse(place, InvoiceChecksTexts::tr("%1 is outside the amounts the form holds (-2147483648 to 2147483647)").arg(value, 0, 'f', 0));
  }
  return static_cast<std::int32_t>(value);
}

AnsiString CheckedUnitPrice(const QString& place, const QString& text) {
  if (text.isEmpty()) return AnsiString();
  // Allows an optional minus sign and fraction, but no '+', exponent or bare ".5".
  static const QRegularExpression plain(QStringLiteral("^-?([0-9]+)(\\.[0-9]+)?$"));
  const QRegularExpressionMatch match = plain.match(text);
  if (!match.hasMatch()) {
    Refuse(place, InvoiceChecksTexts::tr("%1 is not a plain number; write it like \"12500\" or \"12.5\", without "
                                                "grouping commas or units").arg(Quoted(text)));
  }
  // Group 1 holds the digits before the point, leading zeros included. "0000000000001" has 13
  // digits and is refused.
  if (match.capturedLength(1) > kUnitPriceDigits) {
    Refuse(place, InvoiceChecksTexts::tr("%1 has more than %2 digits before the point").arg(Quoted(text)).arg(kUnitPriceDigits));
  }
  return AnsiString(text.toStdString());
}

void CheckItemSupply(const QString& place, std::int32_t supply) {
  if (supply == 0) {
    Refuse(place, InvoiceChecksTexts::tr("an item's supply value must not be 0: the form stops printing item rows at such a row"));
  }
}

void CheckItemCount(const QString& place, int count, int rows) {
  // A count equal to the number of rows passes.
  if (count > rows) Refuse(place, InvoiceChecksTexts::tr("%1 items; the form has rows for %2").arg(count).arg(rows));
}

std::int32_t CheckedTotal(const QString& place, std::int32_t supply, std::int32_t tax, std::int64_t total) {
  // Computed in 64 bits, so two int32 values cannot overflow.
  const std::int64_t sum = static_cast<std::int64_t>(supply) + tax;
  // Mismatch is checked before range. With supply 2147483647 and tax 1, a total of 2147483648
  // matches the sum and is then refused for range.
  if (total != sum) {
    Refuse(place, InvoiceChecksTexts::tr("%1 is not supply + tax = %2 + %3 = %4").arg(total).arg(supply).arg(tax).arg(sum));
  }
  if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max()) {
    Refuse(place, InvoiceChecksTexts::tr("supply + tax = %1 is outside the amounts the form holds (-2147483648 to 2147483647)").arg(sum));
  }
  return static_cast<std::int32_t>(sum);
}

void CheckPrintedFit(const TaxPrint& record, const QString& place) {
  const std::vector<PlacedFault> faults = PrintedFitFaults(record, place);
  // Throws only the first fault, so the refusal matches the head of PrintedFitFaults' list.
  if (!faults.empty()) Refuse(faults.front().place, faults.front().what);
}

std::vector<PlacedFault> PrintedFitFaults(const TaxPrint& record, const QString& place) {
  std::vector<PlacedFault> faults;
  // Joins the invoice's place and a record key with '.', or gives the bare key for a lone invoice.
  auto at = [&place](const QString& key) { return place.isEmpty() ? key : place + QLatin1Char('.') + key; };
  struct DigitBox {
    const char* key;
    const char* name;
    std::int32_t value;
    int columns;
  };
  // The digit boxes are checked before any text, so their faults come first in the list.
  const DigitBox boxes[] = {{"supply", QT_TRANSLATE_NOOP("InvoiceChecks", "supply value"), record.SupplyAmount, kSupplyDigitColumns},
                            {"tax", QT_TRANSLATE_NOOP("InvoiceChecks", "tax"), record.TaxAmount, kTaxDigitColumns}};
  for (const DigitBox& box : boxes) {
    if (FitsDigitColumns(box.value, box.columns)) continue;
    // Only a negative value can be too wide: its minus sign takes a column of its own.
    faults.push_back({at(QString::fromLatin1(box.key)),
                      InvoiceChecksTexts::tr("%1 takes %2 digit columns with its minus sign, but the %3 box has %4; the box holds "
                                             "amounts down to %5")
                          .arg(box.value)
                          .arg(QString::number(box.value).size())
                          .arg(InvoiceChecksTexts::tr(box.name))
                          .arg(box.columns)
                          .arg(LowestInDigitColumns(box.columns))});
  }
  // Text faults follow in the order TextFitFindings gives them; fitting texts are skipped.
  for (const TextFitFinding& finding : TextFitFindings(record, place)) {
    if (!finding.fit) faults.push_back({finding.place, CannotFitText(finding)});
  }
  return faults;
}

QString KeyInPath(const QString& key) {
  static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // Plain names such as "buyer" stay bare; "unit price" becomes "\"unit price\"".
  if (name.match(key).hasMatch()) return key;
  QString written = QStringLiteral("\"");
  for (const char32_t c : key.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    static const QString shortEscapes = QStringLiteral("\b\f\n\r\t");
    if (c == U'"' || c == U'\\') {
      written += QLatin1Char('\\') + one;
    } else if (c < 0x80 && shortEscapes.contains(QChar(c))) {
      // shortEscapes and "bfnrt" list the escapes in the same order, so '\n' at index 2 picks 'n'.
      // The c < 0x80 test limits this lookup to ASCII.
      written += QString(QLatin1Char('\\')) + QLatin1Char("bfnrt"[shortEscapes.indexOf(QChar(c))]);
    } else if (IsControl(c) || !FitsCodepage(one, FromUnicode(one))) {
      // As JSON escapes it: a character beyond U+FFFF as its two surrogate halves.
      for (const QChar unit : one) written += QStringLiteral("\\u") + QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    } else {
      // Any character code page 949 holds is kept as it is, Korean included.
      written += one;
    }
  }
  return written + QLatin1Char('"');
}

QString ChildPlace(const QString& place, const QString& key) {
  // ("invoices[2]", "buyer") gives "invoices[2].buyer"; ("", "a b") gives "\"a b\"".
  return place.isEmpty() ? KeyInPath(key) : place + QLatin1Char('.') + KeyInPath(key);
}

QString NearestKey(const QString& key, const QStringList& known) {
  // With an empty `known`, the result is an empty string.
  QString nearest;
  int best = std::numeric_limits<int>::max();
  for (const QString& candidate : known) {
    // Levenshtein distance, one row at a time.
    std::vector<int> row(candidate.size() + 1);
    // The first row holds the distance from an empty key to each prefix of the candidate.
    for (int j = 0; j <= candidate.size(); ++j) row[j] = j;
    for (int i = 1; i <= key.size(); ++i) {
      // diagonal carries the previous row's value at j-1, and above saves row[j] before it is
      // overwritten; together they replace a full matrix.
      int diagonal = row[0];
      row[0] = i;
      for (int j = 1; j <= candidate.size(); ++j) {
        const int above = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (key[i - 1] == candidate[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    // The strict < keeps the first of equally near candidates. "recipt" against "receipt" scores
    // 1, one inserted 'e'.
    if (row[candidate.size()] < best) {
      best = row[candidate.size()];
      nearest = candidate;
    }
  }
  return nearest;
}
