/*
 * Checks that FileFindings hands back the warnings added for each invoice as one flat run, in the
 * order they were added, through begin/end, size and indexing. Equal message texts that were added
 * separately come back sharing one character buffer.
 */
#include "input/FileFindings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the findings through their iterators, so the tests compare what iteration yields and not
// any inner layout.
std::vector<InvoiceWarning> All(const FileFindings& findings) { return {findings.begin(), findings.end()}; }

TEST(FileFindingsTest, FindingsComeBackWholeAndInOrder) {
  FileFindings findings;
  EXPECT_TRUE(findings.empty());
  EXPECT_EQ(findings.begin(), findings.end());
  findings.Add(QStringLiteral("invoices[0]"), {{QStringLiteral("invoices[0].buyer.registration"), QStringLiteral("wrong digit")},
                                               {QStringLiteral("invoices[0].items"), QStringLiteral("sum")}});
  // An invoice with no findings adds nothing, so the seven expected entries are 2 + 0 + 1 + 1 + 1
  // + 1 + 1.
  findings.Add(QStringLiteral("invoices[1]"), {});
  findings.Add(QStringLiteral("invoices[12]"), {{QStringLiteral("invoices[12].buyer.registration"), QStringLiteral("wrong digit")}});
  // A lone invoice, a place written otherwise than the reader writes it, and a place outside its
  // invoice's come back as they were given.
  findings.Add(QString(), {{QStringLiteral("items[0].supply"), QStringLiteral("product")}});
  findings.Add(QStringLiteral("invoices[007]"), {{QStringLiteral("invoices[007].tax"), QStringLiteral("tenth")}});
  findings.Add(QStringLiteral("invoices[3]"), {{QStringLiteral("stamp"), QStringLiteral("elsewhere")}});
  findings.Add(QStringLiteral("invoices[4294967295]"), {{QStringLiteral("invoices[4294967295].tax"), QStringLiteral("tenth")}});

  const std::vector<InvoiceWarning> expected = {
      {QStringLiteral("invoices[0].buyer.registration"), QStringLiteral("wrong digit")},
      {QStringLiteral("invoices[0].items"), QStringLiteral("sum")},
      {QStringLiteral("invoices[12].buyer.registration"), QStringLiteral("wrong digit")},
      {QStringLiteral("items[0].supply"), QStringLiteral("product")},
      {QStringLiteral("invoices[007].tax"), QStringLiteral("tenth")},
      {QStringLiteral("stamp"), QStringLiteral("elsewhere")},
      {QStringLiteral("invoices[4294967295].tax"), QStringLiteral("tenth")},
  };
  EXPECT_FALSE(findings.empty());
  EXPECT_EQ(findings.size(), 7u);
  EXPECT_EQ(All(findings), expected);
  // Indexing counts across invoices: entry 2 is invoice 12's only finding, coming after invoice
  // 0's two.
  EXPECT_EQ(findings[2], expected[2]);
}

// What keeps a file's findings small: equal texts given apart are kept, and given back, as one.
TEST(FileFindingsTest, EqualTextsAreKeptOnce) {
  FileFindings findings;
  for (int invoice = 0; invoice < 3; ++invoice) {
    const QString place = QStringLiteral("invoices[%1]").arg(invoice);
    findings.Add(place, {{place + QStringLiteral(".buyer.registration"), QStringLiteral("\"%1\" is wrong").arg(1)},
                         {place + QStringLiteral(".tax"), QStringLiteral("\"%1\" is wrong").arg(invoice)}});
  }
  const std::vector<InvoiceWarning> all = All(findings);
  ASSERT_EQ(all.size(), 6u);
  // Comparing constData pointers rather than values checks that equal texts share a buffer:
  // entries 0, 2 and 4 are the three registration messages, which all read "1".
  EXPECT_EQ(all[0].message.constData(), all[2].message.constData());
  EXPECT_EQ(all[0].message.constData(), all[4].message.constData());
  EXPECT_EQ(all[0].message.constData(), all[3].message.constData());  // invoice 1's tax: "1" too
  // Invoice 0's tax text reads "0" and invoice 2's reads "2", so texts that differ keep separate
  // storage.
  EXPECT_NE(all[1].message.constData(), all[5].message.constData());
  EXPECT_EQ(all[5], (InvoiceWarning{QStringLiteral("invoices[2].tax"), QStringLiteral("\"2\" is wrong")}));
}

}  // namespace
