/*
 * Tests the command that prints the sample invoice. Most tests use the PrintingTest fixture, whose
 * memory log keeps each job's state and the drawing operations of its pages. They check that one
 * finished job holds two identical sheets, that texts land at their form positions, that a bad
 * stamp aborts the job before any page, and that the command refuses while another job is open.
 * One test prints through the real PDF destination and reads the result back with the pdftotext
 * and pdffonts tools.
 */
#include "app/PrintCommand.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <sstream>

#include "invoice/TaxPrint.h"
#include "output/PdfFileDestination.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "tests/support/BadStamps.h"
#include "tests/support/Errors.h"
#include "tests/support/Guards.h"
#include "tests/support/PageQueries.h"

namespace {

using PrintCommandTest = PrintingTest;

// The message of the toolkit's error the print command threw, or "".
std::string CommandError() { return ThrownMessage<Exception>([] { PrintSampleInvoice(); }, ""); }

TEST_F(PrintCommandTest, OneJobOfTwoIdenticalSheets) {
  PrintSampleInvoice();
  ASSERT_EQ(jobs_->size(), 1u);
  const MemoryJob& job = jobs_->front();
  EXPECT_EQ(job.state, MemoryJob::State::Finished);
  ASSERT_EQ(job.pages.size(), 2u);
  // The two sheets must match operation by operation, in both position and text.
  ASSERT_EQ(job.pages[0].ops.size(), job.pages[1].ops.size());
  for (std::size_t i = 0; i < job.pages[0].ops.size(); ++i) {
    EXPECT_EQ(job.pages[0].ops[i].from, job.pages[1].ops[i].from) << i;
    EXPECT_EQ(job.pages[0].ops[i].text, job.pages[1].ops[i].text) << i;
  }
  EXPECT_FALSE(Printer()->Printing());
}

TEST_F(PrintCommandTest, TheSheetsCarryTheSampleData) {
  PrintSampleInvoice();
  // Only the upper copy of the first page is checked, against positions that include that copy's
  // origin.
  const SheetCopies copies = SplitCopies(jobs_->front().pages.at(0));
  struct Case {
    AnsiString text;
    QPoint at;  // form position, origin of the upper copy included
  };
  const Case cases[] = {
      {"111-11-11111", {255, 275}},
      {Cp949("상호명"), {255, 352}},
      {Cp949("공급받는회사"), {1015, 352}},
      {Cp949("공급반는자"), {1440, 345}},
      {Cp949("공급받는회사주소"), {1015, 435}},
      {Cp949("점검비"), {210, 830}},
      {"100000", {1010, 830}},
      {"10000", {1310, 830}},
      {"    110,000", {120, 1160}},
      {"03", {110, 680}},
      {"5", {315, 680}},
  };
  for (const Case& c : cases) {
    const std::vector<DeviceOp> found = TextsWritten(copies.upper, c.text);
    ASSERT_EQ(found.size(), 1u) << ToUnicode(c.text).toStdString();
    // Each text must appear exactly once, at the device point its form position maps to, and in
    // black.
    EXPECT_EQ(found[0].from, Device(c.at.x(), c.at.y())) << ToUnicode(c.text).toStdString();
    EXPECT_EQ(found[0].font.Color, clBlack);
  }
  // Nothing of the payment breakdown but the captions: no cash amount is printed.
  EXPECT_TRUE(TextsWritten(copies.upper, "110000").empty());
  // Item row 0 only: nothing is written at the second row's height.
  for (const DeviceOp& op : copies.upper) {
    if (op.kind == DeviceOp::Kind::Text) {
      // 100 is the upper copy's top, so this rules out any text at form height 905.
      EXPECT_NE(op.from.y(), ToDevice(100 + 805));
    }
  }
}

TEST_F(PrintCommandTest, ABadStampIsReportedAndTheNextClickPrintsAgain) {
  const QByteArray stamp = ReadFileBytes(QStringLiteral("Stamp.bmp"));
  // Each case first breaks the stamp in its own way. The failure must leave exactly one more job,
  // aborted and with no pages. Restoring the original bytes must then make the next command finish
  // a two-page job.
  for (const BadStamp& c : BadStamps(stamp)) {
    c.Install();
    const std::size_t jobsBefore = jobs_->size();
    EXPECT_EQ(CommandError(), c.message) << c.what;
    EXPECT_FALSE(Printer()->Printing()) << c.what << ": the failed job is not left open";
    ASSERT_EQ(jobs_->size(), jobsBefore + 1);
    EXPECT_EQ(jobs_->back().state, MemoryJob::State::Aborted);
    EXPECT_TRUE(jobs_->back().pages.empty()) << c.what << ": nothing reached the printer";

    // The good stamp goes back before the next case, so each case meets only its own fault.
    WriteFileBytes(QStringLiteral("Stamp.bmp"), stamp);
    EXPECT_EQ(CommandError(), "") << c.what;
    EXPECT_EQ(jobs_->back().state, MemoryJob::State::Finished);
    EXPECT_EQ(jobs_->back().pages.size(), 2u);
  }
}

TEST_F(PrintCommandTest, ACommandWhileAnotherJobIsOpenLeavesThatJobAlone) {
  TaxPrint other;
  // A job opened outside the command, holding one line. The command must refuse without touching
  // it, so that job stays open with its single operation until EndPrint finishes it.
  other.BeginPrint();
  other.LineTo(10, 10);
  EXPECT_EQ(CommandError(), "Printing in progress");
  EXPECT_TRUE(Printer()->Printing());
  EXPECT_EQ(Printer()->Canvas()->Page().ops.size(), 1u);
  other.EndPrint();
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->front().state, MemoryJob::State::Finished);
}

// Through the real PDF printer: what a person without a print queue gets.
TEST(PrintCommandPdfTest, TheSampleJobBecomesATwoPagePdfWithItsTextsAndKoreanFaces) {
  ScratchDirectory scratch;
  {
    // The scoped destination ends with the braces, before the scratch folder is read.
    const ScopedPrintDestination toPdfFiles([] { return std::make_unique<PdfFileDestination>(); });
    PrintSampleInvoice();
  }
  const QStringList files = scratch.Files();
  ASSERT_EQ(files.size(), 1);
  const QString pdf = scratch.FilePath(files[0]);
  EXPECT_EQ(PdfPages(pdf), 2);

  const QString text = QString::fromStdString(RunCommand(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
  for (const char* expected : {"세금계산서", "(공급받는자보관용)", "(공급자 보관용)", "공급받는회사", "점검비", "110,000",
                               "111-11-11111", "123-12-12345", "사업장 주소", "이 금액을"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
  // The title appears once in each copy: two copies on each of the two pages.
  EXPECT_EQ(text.count(QString::fromUtf8("세금계산서")), 4);

  const std::string fonts = RunCommand(QStringLiteral("pdffonts"), {pdf});
  std::vector<std::string> faces;
  std::istringstream lines(fonts);
  std::string line;
  // pdffonts prints a heading line and a dashed rule before its table, so rows 1 and 2 are
  // skipped. The first word of each later line is the font name.
  int row = 0;
  while (std::getline(lines, line)) {
    if (++row > 2 && !line.empty()) faces.push_back(line.substr(0, line.find(' ')));
  }
  // Sorting makes the check independent of the order in which fonts appear in the PDF. Exactly
  // these two faces may be embedded.
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(faces, (std::vector<std::string>{"D2Coding", "NanumMyeongjo"})) << fonts;
}

}  // namespace
