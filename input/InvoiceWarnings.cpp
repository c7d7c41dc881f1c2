#include "input/InvoiceWarnings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdint>
#include <vector>

#include "input/InvoiceChecks.h"
#include "invoice/Amounts.h"
#include "invoice/TaxPrint.h"
#include "platform/Codepage.h"

namespace {

struct InvoiceWarningsTexts {
  Q_DECLARE_TR_FUNCTIONS(InvoiceWarnings)
};

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// A plain decimal number as the reader takes a unit price: an optional minus, digits, and
// an optional point with digits after it.
bool IsPlainNumber(const QString& text) {
  static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  return plain.match(text).hasMatch();
}

// An exact decimal product of two plain numbers, so that 3 × 0.1 is 0.3 and no rounding of
// binary fractions can make a right supply look wrong (or the other way round).
struct Decimal {
  bool negative = false;
  std::vector<int> digits;  // most significant first, the point `scale` digits from the end
  int scale = 0;
};

Decimal ParseDecimal(const QString& text) {
  Decimal number;
  for (const QChar c : text) {
    if (c == QLatin1Char('-')) {
      number.negative = true;
    } else if (c == QLatin1Char('.')) {
      number.scale = static_cast<int>(text.size() - text.indexOf(QLatin1Char('.')) - 1);
    } else {
      number.digits.push_back(c.digitValue());
    }
  }
  return number;
}

Decimal Multiply(const Decimal& a, const Decimal& b) {
  std::vector<int> sum(a.digits.size() + b.digits.size(), 0);
  for (std::size_t i = a.digits.size(); i-- > 0;) {
    for (std::size_t j = b.digits.size(); j-- > 0;) sum[i + j + 1] += a.digits[i] * b.digits[j];
  }
  for (std::size_t k = sum.size(); k-- > 1;) {
    sum[k - 1] += sum[k] / 10;
    sum[k] %= 10;
  }
  Decimal product;
  product.negative = a.negative != b.negative;
  product.digits = std::move(sum);
  product.scale = a.scale + b.scale;
  return product;
}

// The whole part's digits (no leading zeros) and whether a fraction remains.
struct Parts {
  QString whole;
  bool fraction = false;
};

Parts Split(const Decimal& number) {
  Parts parts;
  const std::size_t wholeDigits = number.digits.size() - static_cast<std::size_t>(number.scale);
  for (std::size_t k = 0; k < number.digits.size(); ++k) {
    if (k < wholeDigits) {
      if (!parts.whole.isEmpty() || number.digits[k] != 0) parts.whole += QChar(u'0' + number.digits[k]);
    } else if (number.digits[k] != 0) {
      parts.fraction = true;
    }
  }
  return parts;
}

// The product as a user writes it: no trailing zeros after the point, no point for a whole.
QString ProductText(const Decimal& number) {
  const Parts parts = Split(number);
  QString fraction;
  for (std::size_t k = number.digits.size() - static_cast<std::size_t>(number.scale); k < number.digits.size(); ++k) {
    fraction += QChar(u'0' + number.digits[k]);
  }
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  const QString whole = parts.whole.isEmpty() ? QStringLiteral("0") : parts.whole;
  const bool zero = parts.whole.isEmpty() && fraction.isEmpty();
  return (number.negative && !zero ? QStringLiteral("-") : QString()) + whole +
         (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

// A whole number of won matches a product with a fraction when it is the product with the
// fraction dropped or rounded up: less than one won away.
bool Matches(const Decimal& product, std::int64_t supply) {
  const Parts parts = Split(product);
  if (parts.whole.size() > 12) return false;  // far beyond any 32-bit supply
  const std::int64_t whole = parts.whole.isEmpty() ? 0 : parts.whole.toLongLong();
  const std::int64_t up = whole + (parts.fraction ? 1 : 0);
  return product.negative ? (supply >= -up && supply <= -whole) : (supply >= whole && supply <= up);
}

// The rule of business registration numbers: weights 1,3,7,1,3,7,1,3,5 on the first nine
// digits, plus the tens of five times the ninth; the tenth digit brings the sum to a multiple
// of ten.
int CheckDigit(const QString& digits) {
  static const int weights[] = {1, 3, 7, 1, 3, 7, 1, 3, 5};
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += digits[i].digitValue() * weights[i];
  sum += digits[8].digitValue() * 5 / 10;
  return (10 - sum % 10) % 10;
}

void CheckTax(std::vector<InvoiceWarning>& warnings, const QString& place, std::int64_t tax, std::int32_t supply) {
  const std::int64_t tenth = TenthTax(supply).tax;
  if (tax != 0 && tax != tenth) {
    warnings.push_back({place, InvoiceWarningsTexts::tr("the tax %1 is neither 0 nor a tenth of the supply value %2, which is %3")
                                   .arg(tax)
                                   .arg(supply)
                                   .arg(tenth)});
  }
}

}  // namespace

QString RegistrationFault(const QString& number) {
  static const QRegularExpression business(QStringLiteral("^[0-9]{3}-[0-9]{2}-[0-9]{5}$"));
  static const QRegularExpression personal(QStringLiteral("^[0-9*]{6}-[0-9*]{7}$"));
  if (personal.match(number).hasMatch()) return QString();
  if (!business.match(number).hasMatch()) {
    return InvoiceWarningsTexts::tr("%1 is not a registration number of the form NNN-NN-NNNNN").arg(Quoted(number));
  }
  const QString digits = QString(number).remove(QLatin1Char('-'));
  const int expected = CheckDigit(digits);
  if (digits[9].digitValue() == expected) return QString();
  return InvoiceWarningsTexts::tr("%1 has a wrong check digit: the first nine digits give %2 as the last one, not %3")
      .arg(Quoted(number))
      .arg(expected)
      .arg(digits[9]);
}

std::vector<InvoiceWarning> InvoiceWarnings(const TaxPrint& invoice, const QString& place) {
  std::vector<InvoiceWarning> warnings;
  const struct {
    const char* party;
    const AnsiString& number;
  } registrations[] = {{"supplier", invoice.SupplierRegNo}, {"buyer", invoice.BuyerRegNo}};
  for (const auto& registration : registrations) {
    if (registration.number.IsEmpty()) continue;
    const QString fault = RegistrationFault(ToUnicode(registration.number));
    if (!fault.isEmpty()) {
      warnings.push_back({ChildPlace(ChildPlace(place, QString::fromLatin1(registration.party)), QStringLiteral("registration")), fault});
    }
  }
  CheckTax(warnings, ChildPlace(place, QStringLiteral("tax")), invoice.TaxAmount, invoice.SupplyAmount);

  const QString items = ChildPlace(place, QStringLiteral("items"));
  std::int64_t sum = 0;
  int rows = 0;
  for (int row = 0; row < TaxPrint::kItemRows && !invoice.ItemSupply[row].IsEmpty(); ++row, ++rows) {
    sum += QString::fromStdString(invoice.ItemSupply[row].Bytes()).toLongLong();
  }
  if (rows > 0 && sum != invoice.SupplyAmount) {
    warnings.push_back({items, InvoiceWarningsTexts::tr("the items' supply values add up to %1, not the invoice's supply %2")
                                   .arg(sum)
                                   .arg(invoice.SupplyAmount)});
  }
  for (int row = 0; row < rows; ++row) {
    const QString item = items + QStringLiteral("[%1]").arg(row);
    const auto supply = static_cast<std::int32_t>(QString::fromStdString(invoice.ItemSupply[row].Bytes()).toLong());
    const QString quantity = ToUnicode(invoice.ItemQty[row]);
    const QString price = ToUnicode(invoice.ItemUnitPrice[row]);
    if (IsPlainNumber(quantity) && IsPlainNumber(price)) {
      const Decimal product = Multiply(ParseDecimal(quantity), ParseDecimal(price));
      if (!Matches(product, supply)) {
        warnings.push_back({ChildPlace(item, QStringLiteral("supply")),
                            InvoiceWarningsTexts::tr("the quantity %1 times the unit price %2 is %3, not the supply value %4")
                                .arg(quantity, price, ProductText(product))
                                .arg(supply)});
      }
    }
    if (!invoice.ItemTax[row].IsEmpty()) {
      CheckTax(warnings, ChildPlace(item, QStringLiteral("tax")), QString::fromStdString(invoice.ItemTax[row].Bytes()).toLongLong(), supply);
    }
  }
  return warnings;
}

std::optional<std::int64_t> TruncatedProduct(const QString& quantity, const QString& unitPrice) {
  if (!IsPlainNumber(quantity) || !IsPlainNumber(unitPrice)) return std::nullopt;
  const Decimal product = Multiply(ParseDecimal(quantity), ParseDecimal(unitPrice));
  const Parts parts = Split(product);
  if (parts.whole.size() > 12) return std::nullopt;
  const std::int64_t whole = parts.whole.isEmpty() ? 0 : parts.whole.toLongLong();
  return product.negative ? -whole : whole;
}

QString WarningText(const InvoiceWarning& warning) {
  return warning.place.isEmpty() ? warning.message : warning.place + QStringLiteral(": ") + warning.message;
}
