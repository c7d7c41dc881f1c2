#pragma once

#include <QString>
#include <cstdint>

#include "invoice/TaxPrint.h"
#include "platform/PrintDestination.h"

// What a job of invoices says about itself as a whole, gathered invoice by invoice as they are
// counted: its size stays the same for a job of any length. The first invoice names the job
// (its date, trade names and registration numbers); the dates span the earliest to the latest
// issue date; the amounts are the invoices' own added up, in 64 bits so that no job overflows.
struct InvoiceSummary {
  int count = 0;
  QString firstDate;     // the first invoice's issue date, YYYY-MM-DD
  QString earliestDate;  // YYYY-MM-DD
  QString latestDate;
  std::int64_t supply = 0;
  std::int64_t tax = 0;
  std::int64_t total = 0;
  QString supplierName;  // the first invoice's
  QString buyerName;
  QString supplierRegistration;
  QString buyerRegistration;
  // The first invoice's approval number, for files that carry one; set by their reader.
  QString approvalNumber;

  void Add(const TaxPrint& invoice);

  // "세금계산서 2024-03-05 공급자 → 공급받는자", with " 외 N건" after it for the N invoices
  // after the first; empty for a job of no invoice.
  QString Title() const;
};

// The summary as a document's metadata: the title, the supplier as its author, and the rest as
// properties of the program's own namespace (the approval number only when there is one).
DocumentInfo ArchivalInfo(const InvoiceSummary& summary);
