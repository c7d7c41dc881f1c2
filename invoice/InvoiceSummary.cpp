/*
 * Folds invoices one at a time into a running summary and turns that summary into document
 * metadata. Add takes the names, registration numbers and first date from the first invoice only,
 * and for each later one only widens the date span and adds to the sums. Title and ArchivalInfo
 * read whatever has been added so far. Add leaves approvalNumber untouched, so it holds only what
 * its reader sets.
 */
#include "invoice/InvoiceSummary.h"

#include "platform/Codepage.h"

void InvoiceSummary::Add(const TaxPrint& invoice) {
  const QString date = ToUnicode(invoice.IssueDate);
  // count is zero only before the first Add, so the first invoice seeds all three dates and the
  // names.
  if (count == 0) {
    firstDate = earliestDate = latestDate = date;
    supplierName = ToUnicode(invoice.SupplierName);
    buyerName = ToUnicode(invoice.BuyerName);
    supplierRegistration = ToUnicode(invoice.SupplierRegNo);
    buyerRegistration = ToUnicode(invoice.BuyerRegNo);
  } else {
    // YYYY-MM-DD orders as text as it does in time.
    if (date < earliestDate) earliestDate = date;
    if (date > latestDate) latestDate = date;
  }
  ++count;
  // Each amount is a 32-bit value added into 64 bits; even as many invoices as an int can count,
  // all at the largest amount, stay within range.
  supply += invoice.SupplyAmount;
  tax += invoice.TaxAmount;
  total += invoice.TotalAmount;
}

QString InvoiceSummary::Title() const {
  if (count == 0) return QString();
  QString title = QStringLiteral(u"세금계산서 %1 %2 → %3").arg(firstDate, supplierName, buyerName);
  // Two invoices give " 외 1건": the number counts the invoices after the first, which the title
  // names.
  if (count > 1) title += QStringLiteral(u" 외 %1건").arg(count - 1);
  return title;
}

DocumentInfo ArchivalInfo(const InvoiceSummary& summary) {
  using Type = DocumentInfo::ValueType;
  DocumentInfo info;
  info.title = summary.Title();
  info.author = summary.supplierName;
  // The namespace and prefix name the program's own properties; each property below is written
  // under them.
  info.namespaceUri = QStringLiteral("http://taxprint.invalid/ns/invoices/1.0/");
  info.prefix = QStringLiteral("taxprint");
  info.schemaName = QStringLiteral("Tax invoices printed by taxprint");
  // The amounts are text: XMP's integers are 32 bits to some readers, and a job's sums are not.
  info.properties = {
      {QStringLiteral("invoiceCount"), Type::Integer, QStringLiteral("Number of invoices in the document"), QString::number(summary.count)},
      {QStringLiteral("firstDate"), Type::Date, QStringLiteral("Earliest issue date"), summary.earliestDate},
      {QStringLiteral("lastDate"), Type::Date, QStringLiteral("Latest issue date"), summary.latestDate},
      {QStringLiteral("supplyTotal"), Type::Text, QStringLiteral("Supply amounts added up, in whole won"), QString::number(summary.supply)},
      {QStringLiteral("taxTotal"), Type::Text, QStringLiteral("Tax amounts added up, in whole won"), QString::number(summary.tax)},
      {QStringLiteral("grandTotal"), Type::Text, QStringLiteral("Total amounts added up, in whole won"), QString::number(summary.total)},
      {QStringLiteral("supplierRegistration"), Type::Text, QStringLiteral("First invoice's supplier registration number"),
       summary.supplierRegistration},
      {QStringLiteral("buyerRegistration"), Type::Text, QStringLiteral("First invoice's buyer registration number"),
       summary.buyerRegistration},
  };
  // An empty approval number leaves the property out rather than writing it empty.
  if (!summary.approvalNumber.isEmpty()) {
    info.properties.push_back({QStringLiteral("approvalNumber"), Type::Text, QStringLiteral("First invoice's approval number"),
                               summary.approvalNumber});
  }
  return info;
}
