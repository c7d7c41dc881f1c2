// Every PDF file the program writes is an archival PDF/A-1b document that describes its invoices,
// checked by a real validator (Apache PDFBox's Preflight); jobs that do not go to a file stay
// plain PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <map>
#include <memory>
#include <string>

#include "app/PrintCommand.h"
#include "input/JsonInvoiceFile.h"
#include "output/PdfFileDestination.h"
#include "output/PdfMemoryDestination.h"
#include "tests/support/Guards.h"
#include "tests/support/PageQueries.h"
#include "tests/support/TestFiles.h"

namespace {

using ArchivalInfoTest = PrintingTest;

// Turns the job's property list into a map, so the comparison ignores order; a name given twice
// keeps its last value.
std::map<QString, QString> Properties(const DocumentInfo& info) {
  std::map<QString, QString> values;
  for (const DocumentInfo::Property& property : info.properties) values[property.name] = property.value;
  return values;
}

// Each way of printing must record exactly one job whose title, author and properties come from
// its invoices. The title shows the first invoice's date, supplier and buyer; "외 N건" counts the
// other invoices, 1 for the sample's two and 2 for the file's three.
TEST_F(ArchivalInfoTest, EachJobIsDescribedByItsInvoicesBeforeItsFirstPage) {
  // Both file cases read the same three invoices, so they share one expected property map.
  const QString three = SourcePath(QStringLiteral("examples/three-invoices.json"));
  // The grand total is supply plus tax: 1,600,550 + 160,055 = 1,760,605.
  const std::map<QString, QString> threeInvoices = {
      {"invoiceCount", "3"},
      {"firstDate", "2024-03-15"},
      {"lastDate", "2024-04-02"},
      {"supplyTotal", "1600550"},  // 250,000 + 1,317,550 + 33,000
      {"taxTotal", "160055"},      // 25,000 + 131,755 + 3,300
      {"grandTotal", "1760605"},
      {"supplierRegistration", "214-86-12341"},
      {"buyerRegistration", "105-81-54324"},
  };
  // One row per printing path; `print` runs that path, and the fixture's jobs_ records what it
  // produced.
  const struct {
    const char* job;
    std::function<void()> print;
    const char* title;
    const char* author;
    std::map<QString, QString> properties;
  } cases[] = {
      {"sample", [] { PrintSampleInvoice(); }, "세금계산서 2003-02-17 상호명 → 공급받는회사 외 1건", "상호명",
       {{"invoiceCount", "2"},
        {"firstDate", "2003-02-17"},
        {"lastDate", "2003-02-17"},
        {"supplyTotal", "200000"},
        {"taxTotal", "20000"},
        {"grandTotal", "220000"},
        {"supplierRegistration", "111-11-11111"},
        {"buyerRegistration", "123-12-12345"}}},
      {"checked file", [&] { PrintInvoices(CheckedInvoiceFile(three)); }, "세금계산서 2024-03-15 한빛상사 → 푸른들식품 외 2건",
       "한빛상사", threeInvoices},
      {"file read whole", [&] { PrintInvoices(ReadJsonInvoiceFile(three)); },
       "세금계산서 2024-03-15 한빛상사 → 푸른들식품 외 2건", "한빛상사", threeInvoices},
  };
  for (const auto& c : cases) {
    // Cleared before each case, so a size of 1 shows that this call alone made exactly one job.
    jobs_->clear();
    c.print();
    ASSERT_EQ(jobs_->size(), 1u) << c.job;
    // Only the first job is inspected, which the size check above makes the only one.
    const DocumentInfo& info = jobs_->front().info;
    EXPECT_EQ(info.title, QString::fromUtf8(c.title)) << c.job;
    EXPECT_EQ(info.author, QString::fromUtf8(c.author)) << c.job;
    EXPECT_EQ(Properties(info), c.properties) << c.job;
  }
}

// Runs a long command (a thousand pages, a validator's start); gives its exit code.
int RunLong(const QString& program, const QStringList& arguments) {
  // Shared by the validator run and the program's own runs, which may print a thousand pages.
  QProcess process;
  // The child's standard error goes to the test's own, so a failing command's messages show in the
  // test log.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  // Waits up to 240,000 ms, four minutes; on a time-out the test fails and the child is killed and
  // reaped before its status is read.
  if (!process.waitForFinished(240000)) {
    ADD_FAILURE() << program.toStdString() << " did not finish";
    process.kill();
    process.waitForFinished();
  }
  // A crash or kill gives -1, which never equals an expected exit code such as 0.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Validates the files in one run of Preflight; gives each file's name with "valid" or the
// validator's errors.
std::map<std::string, std::string> Preflight(const QStringList& files) {
  // Preflight and the libraries it needs are loaded from the system's Java jar folder and joined
  // with ':' into one class path.
  const QString java = QStringLiteral("/usr/share/java/");
  QStringList classPath;
  for (const char* jar : {"preflight", "pdfbox2", "fontbox2", "xmpbox", "commons-logging", "javax.activation", "jaxb-api"}) {
    classPath << java + QLatin1String(jar) + QStringLiteral(".jar");
  }
  // Validator_A1b in group mode reads the list of files written here, and the report is read from
  // beside it, as the list's name plus ".preflight.xml".
  ScratchDirectory lists(ScratchDirectory::Stamp::None);
  const QString list = lists.FilePath(QStringLiteral("files"));
  // One path per line, the last one ending with a newline too.
  WriteFileBytes(list, files.join(QLatin1Char('\n')).toUtf8() + '\n');
  // Only the run's own exit code is checked here; whether each file passed comes from the report.
  EXPECT_EQ(RunLong(QStringLiteral("java"), {QStringLiteral("-cp"), classPath.join(QLatin1Char(':')),
                                              QStringLiteral("org.apache.pdfbox.preflight.Validator_A1b"), QStringLiteral("xml"),
                                              QStringLiteral("group"), list}),
            0);
  std::map<std::string, std::string> results;
  QXmlStreamReader xml(ReadFileBytes(list + QStringLiteral(".preflight.xml")));
  std::string name;
  // readNextStartElement returns false at the end of each element's children, so the loop keeps
  // going until the reader reaches the end of the document, skipping everything that is not a
  // start element.
  while (xml.readNextStartElement() || !xml.atEnd()) {
    if (!xml.isStartElement()) continue;
    // Each preflight element names a file; the elements after it belong to that file until the
    // next one.
    if (xml.name() == QStringLiteral("preflight")) {
      name = xml.attributes().value(QStringLiteral("name")).toString().toStdString();
    } else if (xml.name() == QStringLiteral("isValid")) {
      // A file whose isValid reads "true" maps to exactly "valid".
      if (xml.readElementText() == QStringLiteral("true")) results[name] = "valid";
    } else if (xml.name() == QStringLiteral("details")) {
      // Each details text is appended on its own line, so a failing file maps to all its errors,
      // never to "valid" alone.
      results[name] += xml.readElementText().toStdString() + "\n";
    }
  }
  return results;
}

// The leading newline lets "\nTitle:" match the first line too, and only at a line's start, never
// inside another key's line.
std::string PdfInfo(const QString& path, const char* field) {
  const std::string info = "\n" + RunCommand(QStringLiteral("pdfinfo"), {path});
  const std::string key = std::string("\n") + field + ":";
  const auto at = info.find(key);
  // A missing field gives text that no expected value equals, so the comparison fails and shows
  // which field was absent.
  if (at == std::string::npos) return "no " + std::string(field);
  // The value starts after the padding spaces pdfinfo puts after the colon and runs to the end of
  // that line.
  const auto from = info.find_first_not_of(' ', at + key.size());
  return info.substr(from, info.find('\n', from) - from);
}

// Two invoices of 1,900,000,000 won and their tax: sums beyond 32 bits, a buyer named with
// XML's special characters.
QByteArray LargeInvoices() {
  // The same invoice is used twice: supplies add up to 3,800,000,000 and taxes to 380,000,000,
  // both above 2,147,483,647; the serial is empty.
  const QByteArray invoice =
      R"({"serial": "", "date": "2024-03-05",
          "supplier": {"registration": "214-86-12341", "name": "한빛상사", "representative": "김대표",
                       "address": "서울", "business_type": "도매", "business_item": "기계"},
          "buyer": {"registration": "105-81-54324", "name": "A&B <\"주\">", "representative": "이대표",
                    "address": "부산", "business_type": "소매", "business_item": "식품"},
          "supply": 1900000000, "receipt": false, "show_unit_price": false,
          "items": [{"date": "2024-03-05", "name": "설비", "supply": 1900000000, "tax": 190000000}]})";
  // The file's top-level object holds no stamp and both copies of the invoice, joined by a comma.
  return R"({"stamp": null, "invoices": [)" + invoice + "," + invoice + "]}";
}

// Three files are made by the command line and one by the in-process sample. Each is checked for
// title, PDF version 1.4 and page count, and then all four go to a single Preflight run.
TEST(ArchivalPdfTest, EveryFileTheProgramWritesIsValidPdfA1b) {
  ScratchDirectory scratch;
  {
    // The braces end the destination right after the sample prints into sample.pdf.
    const ScopedPrintDestination toFile([&] { return PdfFileDestination::NewFile(scratch.FilePath(QStringLiteral("sample.pdf"))); });
    PrintSampleInvoice();
  }
  WriteFileBytes(scratch.FilePath(QStringLiteral("large.json")), LargeInvoices());
  // The generator's standard output is a file of a thousand invoices; the table expects 1000 pages
  // and "외 999건" in the title.
  const std::string many =
      RunCommand(QStringLiteral("python3"), {SourcePath(QStringLiteral("examples/make-many.py")), QStringLiteral("1000")});
  WriteFileBytes(scratch.FilePath(QStringLiteral("many.json")), QByteArray::fromStdString(many));
  // Copied into the scratch folder so the program's run and its output sit beside the other cases.
  WriteFileBytes(scratch.FilePath(QStringLiteral("e-tax-invoice.xml")), ReadFileBytes(SourcePath(QStringLiteral("examples/e-tax-invoice.xml"))));
  const struct {
    const char* invoices;  // printed by the program's command line; empty: printed above
    const char* pdf;
    const char* title;
    int pages;
  } cases[] = {
      {"", "sample.pdf", "세금계산서 2003-02-17 상호명 → 공급받는회사 외 1건", 2},
      {"large.json", "large.pdf", "세금계산서 2024-03-05 한빛상사 → A&B <\"주\"> 외 1건", 2},
      {"many.json", "many.pdf", "세금계산서 2003-02-17 상호명 → 공급받는회사 외 999건", 1000},
      {"e-tax-invoice.xml", "e-tax-invoice.pdf", "세금계산서 2024-03-15 한빛상사 → 푸른물산", 1},
  };
  QStringList files;
  for (const auto& c : cases) {
    const QString pdf = scratch.FilePath(QLatin1String(c.pdf));
    // An empty `invoices` marks the sample, which was already written above.
    if (*c.invoices != '\0') {
      ASSERT_EQ(RunLong(QStringLiteral(TAXPRINT_BINARY),
                        {QStringLiteral("--print"), scratch.FilePath(QLatin1String(c.invoices)), QStringLiteral("--pdf"), pdf}),
                0)
          << c.invoices;
    }
    EXPECT_EQ(PdfInfo(pdf, "Title"), c.title) << c.pdf;
    // PDF/A-1 is based on PDF 1.4, so every archival file must report that version.
    EXPECT_EQ(PdfInfo(pdf, "PDF version"), "1.4") << c.pdf;
    EXPECT_EQ(PdfPages(pdf), c.pages) << c.pdf;
    // Only after its own checks is a file queued for validation.
    files << pdf;
  }
  // An electronic invoice's approval number, which the form has no box for, is in the metadata.
  EXPECT_TRUE(ReadFileBytes(scratch.FilePath(QStringLiteral("e-tax-invoice.pdf"))).contains("approvalNumber>202403154100000012345678<"));
  EXPECT_FALSE(ReadFileBytes(scratch.FilePath(QStringLiteral("large.pdf"))).contains("approvalNumber>"));
  const std::map<std::string, std::string> results = Preflight(files);
  // A file missing from the report counts as "not validated", so a file the validator skipped
  // still fails the test.
  for (const auto& c : cases) {
    const auto found = results.find(c.pdf);
    EXPECT_EQ(found == results.end() ? "not validated" : found->second, "valid") << c.pdf;
  }
}

// The sample is printed once to memory and once to an archival file, and pdftotext must extract
// the same layout text from both, so the archival additions leave the visible text as it was.
TEST(ArchivalPdfTest, TheArchivalFileHoldsThePlainDocumentsText) {
  ScratchDirectory scratch;
  QByteArray plain;
  {
    const ScopedPrintDestination toMemory([&plain] { return std::make_unique<PdfMemoryDestination>(&plain); });
    PrintSampleInvoice();
  }
  {
    const ScopedPrintDestination toFile([&] { return PdfFileDestination::NewFile(scratch.FilePath(QStringLiteral("archival.pdf"))); });
    PrintSampleInvoice();
  }
  // The document in memory (as sent to a print queue) stays plain.
  EXPECT_FALSE(plain.contains("/Metadata"));
  // Written to disk so that pdftotext can read it by name, like the archival file.
  WriteFileBytes(scratch.FilePath(QStringLiteral("plain.pdf")), plain);
  const auto text = [&](const char* name) {
    return RunCommand(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), scratch.FilePath(QLatin1String(name)), QStringLiteral("-")});
  };
  const std::string plainText = text("plain.pdf");
  // Guards against both extractions being empty and so equal.
  EXPECT_NE(plainText.find("공급받는회사"), std::string::npos);
  EXPECT_EQ(text("archival.pdf"), plainText);
}

}  // namespace
