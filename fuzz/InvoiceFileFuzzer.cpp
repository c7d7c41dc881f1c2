// Reads arbitrary bytes as an invoice file is read, stamp aside. Only a refusal may come out,
// and it must name the file; whatever is accepted must be a record the form can print as it
// stands: at most four item rows, each row that prints with a nonzero supply (an XML invoice's
// folded last row may add up to 0), a serial the form
// prints whole, total = supply + tax.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceFile.h"
#include "invoice/TextHelpers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const InvoiceFile file = ParseJsonInvoices(bytes, QStringLiteral("fuzz.json"), QStringLiteral("/nonexistent"));
    Check(!file.invoices.empty());
    for (const TaxPrint& invoice : file.invoices) {
      Check(static_cast<std::int64_t>(invoice.SupplyAmount) + invoice.TaxAmount == invoice.TotalAmount);
      Check(invoice.SerialNo.IsEmpty() || (invoice.SerialNo.Length() >= 10 && invoice.SerialNo.Length() <= 12));
      for (int row = 0; row < TaxPrint::kItemRows; ++row) {
        const bool folded = invoice.ItemsFolded && row == TaxPrint::kItemRows - 1;
        Check(invoice.ItemSupply[row].IsEmpty() || folded || TextToInteger(invoice.ItemSupply[row]) != 0);
      }
    }
  } catch (const EInvoiceFile& refusal) {
    Check(refusal.Message().Bytes().rfind("fuzz.json", 0) == 0);
  }
  return 0;
}
