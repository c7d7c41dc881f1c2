#include "app/PrintCommand.h"

#include <memory>

#include "invoice/TaxPrint.h"
#include "invoice/TextHelpers.h"
#include "platform/Printer.h"

namespace {

constexpr int kSheets = 2;
constexpr std::int32_t kSampleSupplyAmount = 100000;

void WriteSupplier(TaxPrint& invoice) {
  invoice.SupplierRegNo = "111-11-11111";
  invoice.SupplierName = "상호명";
  invoice.SupplierOwner = "사업자명";
  invoice.SupplierAddress = "사업장 주소";
  invoice.SupplierBizType = "업태";
  invoice.SupplierBizItem = "업종";
}

// The tax is a tenth of the supply value, computed as the amounts always have been: in binary
// floating point with a 64-bit significand, truncated. For non-negative values that is
// supply / 10 and supply + supply / 10.
void WriteAmounts(TaxPrint& invoice) {
  const long double rate = 0.1;
  const long double supply = invoice.SupplyAmount;
  invoice.TotalAmount = static_cast<std::int32_t>(supply + supply * rate);
  invoice.TaxAmount = static_cast<std::int32_t>(supply * rate);
}

void WriteSheet(TaxPrint& invoice) {
  invoice.BuyerRegNo = "123-12-12345";
  invoice.BuyerName = "공급받는회사";
  invoice.BuyerOwner = "공급반는자";
  invoice.BuyerAddress = "공급받는회사주소";
  invoice.BuyerBizType = "업태";
  invoice.BuyerBizItem = "업종";
  invoice.SupplyAmount = kSampleSupplyAmount;
  invoice.SerialNo = "";
  invoice.IssueDate = "2003-02-17";
  WriteAmounts(invoice);
  invoice.CashAmount = invoice.TotalAmount;
  invoice.ShowUnitPrice = 0;
  invoice.ItemDate[0] = invoice.IssueDate;
  invoice.ItemName[0] = "점검비";
  invoice.ItemSupply[0] = DecimalText(invoice.SupplyAmount);
  invoice.ItemTax[0] = DecimalText(invoice.TaxAmount);
  invoice.CheckAmount = 0;
  invoice.NoteAmount = 0;
  invoice.CreditAmount = 0;
  invoice.IsReceipt = 0;
}

}  // namespace

void PrintSampleInvoice() {
  const auto invoice = std::make_unique<TaxPrint>();
  WriteSupplier(*invoice);
  invoice->BeginPrint();
  try {
    for (int sheet = 1; sheet <= kSheets; ++sheet) {
      if (sheet > 1) invoice->NewPage();
      WriteSheet(*invoice);
      invoice->PrintSheet();
    }
    invoice->EndPrint();
  } catch (...) {
    // Without this, the open job would make every later click fail with "Printing in progress".
    invoice->Printer->Abort();
    throw;
  }
}
