#include "app/PrintCommand.h"

#include <memory>
#include <utility>

#include "input/JsonInvoiceFile.h"
#include "invoice/Amounts.h"
#include "invoice/InvoiceSummary.h"
#include "invoice/TaxPrint.h"
#include "invoice/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/Printer.h"

namespace {

constexpr int kSampleSheets = 2;
constexpr std::int32_t kSampleSupplyAmount = 100000;

void WriteSupplier(TaxPrint& invoice) {
  invoice.SupplierRegNo = "111-11-11111";
  invoice.SupplierName = "상호명";
  invoice.SupplierOwner = "사업자명";
  invoice.SupplierAddress = "사업장 주소";
  invoice.SupplierBizType = "업태";
  invoice.SupplierBizItem = "업종";
}

void WriteAmounts(TaxPrint& invoice) {
  const TaxAndTotal amounts = TenthTax(invoice.SupplyAmount);
  invoice.TotalAmount = static_cast<std::int32_t>(amounts.total);
  invoice.TaxAmount = static_cast<std::int32_t>(amounts.tax);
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

// The one shape of every job: the summary's metadata for the printer, BeginPrint, then
// `drawSheets`, which calls the `nextSheet` it is given before it draws each sheet (NewPage from
// the second on), then EndPrint; a failure aborts the job the command opened.
void RunJob(TaxPrint& job, const InvoiceSummary& summary,
            const std::function<void(const std::function<void()>& nextSheet)>& drawSheets) {
  Printer()->SetNextDocumentInfo(ArchivalInfo(summary));
  job.BeginPrint();
  try {
    int sheets = 0;
    drawSheets([&] {
      if (++sheets > 1) job.NewPage();
    });
    job.EndPrint();
  } catch (...) {
    // Without this, the open job would make every later command fail with "Printing in progress".
    job.Printer->Abort();
    throw;
  }
}

// A job of `sheets` sheets, each drawn by `drawSheet` with its number from 1.
void PrintJob(TaxPrint& job, const InvoiceSummary& summary, int sheets, const std::function<void(int sheet)>& drawSheet) {
  RunJob(job, summary, [&](const std::function<void()>& nextSheet) {
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      nextSheet();
      drawSheet(sheet);
    }
  });
}

// Draws one invoice's sheet on the job: the whole record is assigned, every text, amount and
// flag of it, so nothing of the one before shows; the job keeps its printer.
void PrintRecord(TaxPrint& job, TaxPrint record) {
  TPrinter* const printer = job.Printer;
  job = std::move(record);
  job.Printer = printer;
  job.PrintSheet();
}

}  // namespace

void PrintSampleInvoice() {
  InvoiceSummary summary;
  {
    const auto sample = std::make_unique<TaxPrint>();
    WriteSupplier(*sample);
    WriteSheet(*sample);
    for (int sheet = 1; sheet <= kSampleSheets; ++sheet) summary.Add(*sample);
  }
  const auto invoice = std::make_unique<TaxPrint>();
  WriteSupplier(*invoice);
  PrintJob(*invoice, summary, kSampleSheets, [&invoice](int) {
    WriteSheet(*invoice);
    invoice->PrintSheet();
  });
}

void PrintInvoices(const InvoiceFile& file, const SheetProgress& progress) {
  const auto job = std::make_unique<TaxPrint>();
  const int sheets = static_cast<int>(file.invoices.size());
  InvoiceSummary summary;
  for (const TaxPrint& invoice : file.invoices) summary.Add(invoice);
  summary.approvalNumber = file.approvalNumber;
  PrintJob(*job, summary, sheets, [&](int sheet) {
    PrintRecord(*job, file.invoices[sheet - 1]);
    if (progress) progress(sheet, sheets);
  });
}

void PrintInvoices(const CheckedInvoiceFile& file, const SheetProgress& progress) {
  const auto job = std::make_unique<TaxPrint>();
  int sheet = 0;
  // The job takes each record as the second reading hands it over and ends only when the
  // reading has found the file unchanged; so a changed file aborts the job like any failure.
  RunJob(*job, file.Summary(), [&](const std::function<void()>& nextSheet) {
    file.ReadAgain([&](TaxPrint&& invoice) {
      nextSheet();
      PrintRecord(*job, std::move(invoice));
      if (progress) progress(++sheet, file.Count());
    });
  });
}

void PrintInvoiceFile(const QString& path) {
  // Reading a long file first would hold a job already open beneath this call for as long.
  Printer()->RequireIdle();
  PrintInvoices(CheckedInvoiceFile(path));
}
