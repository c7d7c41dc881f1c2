// Reads arbitrary bytes as an XML invoice is read. Only a refusal may come out, and it must name
// the file; whatever is accepted must be a record the form can print as it stands: at most four
// item rows, each row that prints with a nonzero supply but a folded last row, no serial, no
// picture, total = supply + tax, and an approval number of 24 characters or none.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "input/InvoiceChecks.h"
#include "input/XmlInvoiceReader.h"
#include "invoice/TextHelpers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const XmlInvoice invoice = ReadXmlInvoice(bytes, QStringLiteral("fuzz.xml"));
    const TaxPrint& record = invoice.record;
    Check(static_cast<std::int64_t>(record.SupplyAmount) + record.TaxAmount == record.TotalAmount);
    Check(record.SerialNo.IsEmpty() && record.StampFile.IsEmpty());
    Check(invoice.approvalNumber.isEmpty() || invoice.approvalNumber.size() == 24);
    Check(!record.SupplierRegNo.IsEmpty() && !record.SupplierName.IsEmpty() && !record.BuyerRegNo.IsEmpty());
    for (int row = 0; row < TaxPrint::kItemRows; ++row) {
      const bool folded = record.ItemsFolded && row == TaxPrint::kItemRows - 1;
      Check(record.ItemSupply[row].IsEmpty() || folded || TextToInteger(record.ItemSupply[row]) != 0);
    }
  } catch (const EInvoiceFile& refusal) {
    Check(refusal.Message().Bytes().rfind("fuzz.xml", 0) == 0);
  }
  return 0;
}
