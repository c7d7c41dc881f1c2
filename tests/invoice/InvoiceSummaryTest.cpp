// A job of invoices described as a whole: its title, its dates and its amounts added up.
#include "invoice/InvoiceSummary.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/TestFiles.h"

namespace {

// Builds a minimal invoice, with names in code page 949, the same two registration numbers on
// every invoice, and the total as supply + tax.
TaxPrint Invoice(const char* date, const char* supplier, const char* buyer, std::int32_t supply, std::int32_t tax) {
  TaxPrint invoice;
  invoice.IssueDate = date;
  invoice.SupplierName = Cp949(supplier);
  invoice.BuyerName = Cp949(buyer);
  invoice.SupplierRegNo = "214-86-12341";
  invoice.BuyerRegNo = "105-81-54324";
  invoice.SupplyAmount = supply;
  invoice.TaxAmount = tax;
  invoice.TotalAmount = supply + tax;
  return invoice;
}

// Keys the properties by name so the comparison ignores their order; a repeated name would keep
// its last value.
std::map<QString, QString> Properties(const DocumentInfo& info) {
  std::map<QString, QString> values;
  for (const DocumentInfo::Property& property : info.properties) values[property.name] = property.value;
  return values;
}

TEST(InvoiceSummaryTest, TheTitleNamesTheFirstInvoiceAndCountsTheOthers) {
  const struct {
    int invoices;
    const char* title;
  } cases[] = {
      {0, ""},
      {1, "세금계산서 2024-03-15 한빛상사 → 푸른들식품"},
      {2, "세금계산서 2024-03-15 한빛상사 → 푸른들식품 외 1건"},
      {12, "세금계산서 2024-03-15 한빛상사 → 푸른들식품 외 11건"},
  };
  // The title takes the date, supplier and buyer of the first invoice added, followed by 외 and the
  // count of the others, so 12 invoices give 외 11건. With no invoices the title is empty, both in
  // the summary and in ArchivalInfo.
  for (const auto& c : cases) {
    InvoiceSummary summary;
    for (int i = 0; i < c.invoices; ++i) {
      summary.Add(i == 0 ? Invoice("2024-03-15", "한빛상사", "푸른들식품", 1000, 100)
                         : Invoice("2024-01-02", "다른상사", "다른곳", 1000, 100));
    }
    EXPECT_EQ(summary.Title(), QString::fromUtf8(c.title)) << c.invoices;
    EXPECT_EQ(ArchivalInfo(summary).title, QString::fromUtf8(c.title)) << c.invoices;
  }
}

// firstDate is the date of the first invoice added, not the earliest one. The sums run past 32
// bits: the supply is 3 × 1900000000 - 100000 = 5699900000.
TEST(InvoiceSummaryTest, DatesSpanTheJobAndAmountsAddUpPast32Bits) {
  InvoiceSummary summary;
  summary.Add(Invoice("2024-03-15", "한빛상사", "푸른들식품", 1900000000, 190000000));
  summary.Add(Invoice("2024-12-31", "b", "c", 1900000000, 190000000));
  summary.Add(Invoice("2024-01-02", "b", "c", 1900000000, 190000000));
  summary.Add(Invoice("2024-02-01", "b", "c", -100000, -10000));  // an amended invoice
  EXPECT_EQ(summary.count, 4);
  EXPECT_EQ(summary.firstDate, QStringLiteral("2024-03-15"));
  EXPECT_EQ(summary.earliestDate, QStringLiteral("2024-01-02"));
  EXPECT_EQ(summary.latestDate, QStringLiteral("2024-12-31"));
  EXPECT_EQ(summary.supply, 5699900000);
  EXPECT_EQ(summary.tax, 569990000);
  EXPECT_EQ(summary.total, 6269890000);

  const DocumentInfo info = ArchivalInfo(summary);
  // The author is the first invoice's supplier. The firstDate property, however, is the earliest
  // date, 2024-01-02, not summary.firstDate.
  EXPECT_EQ(info.author, QString::fromUtf8("한빛상사"));
  EXPECT_EQ(info.prefix, QStringLiteral("taxprint"));
  const std::map<QString, QString> expected = {
      {"invoiceCount", "4"},
      {"firstDate", "2024-01-02"},
      {"lastDate", "2024-12-31"},
      {"supplyTotal", "5699900000"},
      {"taxTotal", "569990000"},
      {"grandTotal", "6269890000"},
      {"supplierRegistration", "214-86-12341"},
      {"buyerRegistration", "105-81-54324"},
  };
  EXPECT_EQ(Properties(info), expected);
}

TEST(InvoiceSummaryTest, TheApprovalNumberIsAPropertyOnlyWhenThereIsOne) {
  InvoiceSummary summary;
  summary.Add(Invoice("2024-03-15", "a", "b", 1000, 100));
  EXPECT_EQ(Properties(ArchivalInfo(summary)).count("approvalNumber"), 0u);
  // An approval number set on the summary after Add still appears, because ArchivalInfo reads it
  // at the time it is called.
  summary.approvalNumber = QStringLiteral("202403154100001234567890");
  EXPECT_EQ(Properties(ArchivalInfo(summary))["approvalNumber"], QStringLiteral("202403154100001234567890"));
}

}  // namespace
