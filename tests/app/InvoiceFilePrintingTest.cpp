#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "app/PrintCommand.h"
#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceFile.h"
#include "platform/Printer.h"
#include "tests/support/Errors.h"
#include "tests/support/PageQueries.h"
#include "tests/support/WindowTest.h"

namespace {

using InvoiceFilePrintingTest = PrintingTest;

// An invoice object's text: what every invoice needs (the buyer named `buyer`), then `rest`.
QByteArray Invoice(const char* rest, const char* buyer = "") {
  return QByteArray(R"({"date": "2024-03-15", "supplier": {"registration": "214-86-12341", "name": "한빛상사"},)"
                    R"( "buyer": {"registration": "105-81-54324", "name": ")") +
         buyer + "\"}, " + rest + "}";
}

// Form positions below include the upper copy's origin (100, 100).
void ExpectText(const std::vector<DeviceOp>& ops, const char* utf8, int x, int y) {
  const std::vector<DeviceOp> found = TextsWritten(ops, Cp949(utf8));
  ASSERT_EQ(found.size(), 1u) << utf8;
  EXPECT_EQ(found[0].from, Device(x, y)) << utf8;
  EXPECT_EQ(found[0].font.Color, clBlack) << utf8;
}

bool HasLine(const std::vector<DeviceOp>& ops, int x1, int x2, int y) {
  for (const DeviceOp& op : ops) {
    if (op.kind == DeviceOp::Kind::Line && op.from == Device(x1, y) && op.to == Device(x2, y)) return true;
  }
  return false;
}

// The sample file holds the built-in sample's data and prints the same operations, but for
// fitting its one text that is wider than its box.
TEST_F(InvoiceFilePrintingTest, TheSampleFilePrintsTheBuiltInSampleOperationByOperation) {
  PrintSampleInvoice();
  PrintInvoiceFile(SourcePath(QStringLiteral("examples/sample.json")));
  ASSERT_EQ(jobs_->size(), 2u);
  const std::vector<PageRecord>& sample = (*jobs_)[0].pages;
  const std::vector<PageRecord>& file = (*jobs_)[1].pages;
  EXPECT_EQ((*jobs_)[1].state, MemoryJob::State::Finished);
  ASSERT_EQ(file.size(), 2u);
  ASSERT_EQ(sample.size(), 2u);
  for (std::size_t page = 0; page < 2; ++page) {
    ASSERT_EQ(file[page].ops.size(), sample[page].ops.size()) << page;
    for (std::size_t i = 0; i < sample[page].ops.size(); ++i) {
      const DeviceOp& a = sample[page].ops[i];
      const DeviceOp& b = file[page].ops[i];
      EXPECT_EQ(a.kind, b.kind) << page << "/" << i;
      EXPECT_EQ(a.from, b.from) << page << "/" << i;
      EXPECT_EQ(a.to, b.to) << page << "/" << i;
      EXPECT_EQ(a.text, b.text) << page << "/" << i;
      if (a.text == Cp949("공급반는자")) {
        // The one text wider than its box: the built-in sample prints it as the form always has,
        // over the seal circle, while a file's invoice is condensed to end before the circle's
        // outline at device x 3777.
        EXPECT_EQ(a.font.Width, 100);
        EXPECT_EQ(a.cell.right(), 3829);
        EXPECT_EQ(b.font.Width, 85);
        EXPECT_EQ(b.cell.topLeft(), a.cell.topLeft());
        EXPECT_EQ(b.cell.height(), a.cell.height());
        EXPECT_LE(b.cell.right(), 3776);
        continue;
      }
      EXPECT_EQ(a.cell, b.cell) << page << "/" << i;
      // The canvas keeps its pen and font from job to job; what counts is the state each
      // operation is drawn with.
      if (a.kind == DeviceOp::Kind::Line || a.kind == DeviceOp::Kind::Ellipse) {
        EXPECT_EQ(a.pen.Color, b.pen.Color) << page << "/" << i;
        EXPECT_EQ(a.pen.Width, b.pen.Width) << page << "/" << i;
      }
      if (a.kind == DeviceOp::Kind::Text) {
        EXPECT_EQ(a.font.Name, b.font.Name) << page << "/" << i;
        EXPECT_EQ(a.font.Size, b.font.Size) << page << "/" << i;
        EXPECT_EQ(a.font.Color, b.font.Color) << page << "/" << i;
      }
      EXPECT_TRUE(a.image == b.image) << page << "/" << i;
    }
  }
}

TEST_F(InvoiceFilePrintingTest, ThreeInvoicesGiveThreeSheetsEachWithItsOwnData) {
  PrintInvoiceFile(SourcePath(QStringLiteral("examples/three-invoices.json")));
  ASSERT_EQ(jobs_->size(), 1u);
  ASSERT_EQ(jobs_->front().pages.size(), 3u);
  const SheetCopies first = SplitCopies(jobs_->front().pages[0]);
  const SheetCopies second = SplitCopies(jobs_->front().pages[1]);
  const SheetCopies third = SplitCopies(jobs_->front().pages[2]);

  // Sheet 1: one item, a claim ("영수" struck at 1035 and 1045).
  ExpectText(first.upper, "한빛상사", 255, 352);
  ExpectText(first.upper, "복사용지", 210, 830);
  ExpectText(first.upper, "    275,000", 120, 1160);
  EXPECT_TRUE(HasLine(first.upper, 1450, 1530, 1135));
  EXPECT_TRUE(HasLine(first.upper, 1450, 1530, 1145));
  EXPECT_FALSE(HasLine(first.upper, 1450, 1530, 1175));

  // Sheet 2: long names and addresses on two lines, split between whole characters: a trade
  // name's first line is at most 14 bytes, an address's at most 35.
  for (const auto* copy : {&second.upper, &second.lower}) {
    const int dy = copy == &second.upper ? 0 : 1500;
    ExpectText(*copy, "주식회사 한빛", 255, 335 + dy);
    ExpectText(*copy, "정밀기계공업", 255, 370 + dy);
    ExpectText(*copy, "Blue River Tra", 1015, 335 + dy);
    ExpectText(*copy, "ding Co., Ltd.", 1015, 370 + dy);
    ExpectText(*copy, "서울특별시 영등포구 여의대로 24 전", 255, 420 + dy);
    ExpectText(*copy, "국경제인연합회관 12층", 255, 455 + dy);
  }
  // Four item rows 75 units apart, with unit prices to two decimals where the column holds
  // them, and whole prices without their ".00" where it does not.
  const char* names[] = {"베어링", "축", "기어박스", "운반비"};
  const char* prices[] = {"12.50", "12500", "518150", "30000"};
  for (int row = 0; row < 4; ++row) {
    ExpectText(second.upper, names[row], 210, 830 + 75 * row);
    // The fourth row's whole price reads as its supply does, so it is found by its place.
    const std::vector<DeviceOp> price = TextsAt(second.upper, Device(870, 830 + 75 * row));
    ASSERT_EQ(price.size(), 1u) << row;
    EXPECT_EQ(price[0].text, AnsiString(prices[row])) << row;
  }
  // The serial in its six cells, the supply value 1317550 right-aligned with 4 blank columns.
  const char* pieces[] = {"24", "03", "15", "00", "01", "23"};
  const int pieceX[] = {1220, 1280, 1400, 1460, 1520, 1580};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TextsAt(second.upper, Device(pieceX[i], 200)).size(), 1u) << pieces[i];
  EXPECT_EQ(TextsAt(second.upper, Device(1220, 200)).at(0).text, "24");
  EXPECT_EQ(TextsAt(second.upper, Device(1580, 200)).at(0).text, "23");
  ExpectText(second.upper, "4", 315, 680);
  ExpectText(second.upper, "  1,449,305", 120, 1160);

  // Sheet 3: a receipt ("청구" struck at 1075 and 1085), and nothing of sheet 2 left over: one
  // item row, no serial, no unit price.
  EXPECT_TRUE(HasLine(third.upper, 1450, 1530, 1175));
  EXPECT_TRUE(HasLine(third.upper, 1450, 1530, 1185));
  EXPECT_FALSE(HasLine(third.upper, 1450, 1530, 1135));
  ExpectText(third.upper, "토너", 210, 830);
  ExpectText(third.upper, "     36,300", 120, 1160);
  for (int row = 1; row < 4; ++row) EXPECT_TRUE(TextsAt(third.upper, Device(210, 830 + 75 * row)).empty()) << row;
  EXPECT_TRUE(TextsAt(third.upper, Device(870, 830)).empty());
  for (const int x : pieceX) EXPECT_TRUE(TextsAt(third.upper, Device(x, 200)).empty()) << x;
}

TEST_F(InvoiceFilePrintingTest, AFaultInTheLastInvoiceOpensNoJob) {
  QByteArray file = ReadFileBytes(SourcePath(QStringLiteral("examples/three-invoices.json")));
  file.replace("\"total\": 36300", "\"total\": 36301");
  WriteFileBytes(QStringLiteral("three.json"), file);
  EXPECT_EQ(ThrownMessage<EInvoiceFile>([] { PrintInvoiceFile(QStringLiteral("three.json")); }, "(no error)"),
            "three.json: invoices[2].total: 36301 is not supply + tax = 33000 + 3300 = 36300");
  EXPECT_TRUE(jobs_->empty());
  EXPECT_FALSE(Printer()->Printing());
}

TEST_F(InvoiceFilePrintingTest, WhatTheFormWouldPrintAsSomethingElseOpensNoJob) {
  struct Case {
    const char* invoice;
    const char* message;
    const char* buyerName = "";
  };
  const Case cases[] = {
      {R"("supply": -500000000, "tax": -1000000000)",
       "x.json: invoices[1].tax: -1000000000 takes 11 digit columns with its minus sign, but the tax box has 10; the "
       "box holds amounts down to -999999999"},
      {R"("supply": 50000000, "tax": -2147483648, "total": -2097483648)",
       "x.json: invoices[1].tax: -2147483648 takes 11 digit columns with its minus sign, but the tax box has 10; the "
       "box holds amounts down to -999999999"},
      // At five points and 60 % the note's 284 pixels to the frame hold 22 characters.
      {R"("supply": 3, "items": [{"supply": 1}, {"supply": 2, "note": "12345678901234567890123"}])",
       "x.json: invoices[1].items[1].note: the text is too long for its box: 23 characters wide (a Hangul syllable "
       "counts two), where the box holds 22 even condensed to 60 % and set at half size"},
      // A trade name's second line (from its 15th byte) has 778 pixels before the "name"
      // caption's rule: 51 characters at six points and 60 %.
      {R"("supply": 1)",
       "x.json: invoices[1].buyer.name: its second line is too long for its box: 52 characters wide (a Hangul syllable "
       "counts two), where the box holds 51 even condensed to 60 % and set at half size",
       "ABCDEFGHIJKLMN----------------------------------------------------"},
  };
  for (const Case& c : cases) {
    const QByteArray file = R"({"invoices": [)" + Invoice(R"("supply": 1)") + ", " + Invoice(c.invoice, c.buyerName) + "]}";
    WriteFileBytes(QStringLiteral("x.json"), file);
    EXPECT_EQ(ThrownMessage<EInvoiceFile>([] { PrintInvoiceFile(QStringLiteral("x.json")); }, "(no error)"),
              std::string(c.message))
        << c.invoice;
    EXPECT_TRUE(jobs_->empty()) << c.invoice;
  }
}

TEST_F(InvoiceFilePrintingTest, WhatFitsPrintsAsTheDataSays) {
  // The lowest tax the box holds, its minus sign in the first tax column; a price the column
  // holds whole; a price not shown, however wide; an item without a price.
  WriteFileBytes(QStringLiteral("x.json"), R"({"invoices": [)" +
                                               Invoice(R"("supply": -1000000000, "tax": -999999999, "show_unit_price": true,
       "items": [{"supply": 5, "unit_price": "1234567"}, {"supply": 6}])") +
                                               ", " +
                                               Invoice(R"("supply": 10, "items": [{"supply": 10, "unit_price": "123456789012"}])") +
                                               "]}");
  PrintInvoiceFile(QStringLiteral("x.json"));
  ASSERT_EQ(jobs_->size(), 1u);
  const SheetCopies first = SplitCopies(jobs_->front().pages.at(0));
  ASSERT_EQ(TextsAt(first.upper, Device(950, 680)).size(), 1u);
  EXPECT_EQ(TextsAt(first.upper, Device(950, 680))[0].text, "-");
  EXPECT_TRUE(TextsAt(first.upper, Device(899, 680)).empty());
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(TextsAt(first.upper, Device(950 + 51 * c, 680)).at(0).text, "9") << c;
  EXPECT_EQ(TextsAt(first.upper, Device(870, 830)).at(0).text, "1234567");
  EXPECT_EQ(TextsAt(first.upper, Device(1010, 905)).at(0).text, "6");
  EXPECT_TRUE(TextsAt(first.upper, Device(870, 905)).empty());
  const SheetCopies second = SplitCopies(jobs_->front().pages.at(1));
  EXPECT_EQ(TextsAt(second.upper, Device(1010, 830)).at(0).text, "10");
  EXPECT_TRUE(TextsAt(second.upper, Device(870, 830)).empty());
}

TEST_F(InvoiceFilePrintingTest, AStampThatGoesBadWhilePrintingAbortsTheJobAndNamesTheStamp) {
  WriteFileBytes(QStringLiteral("seal.bmp"), ReadFileBytes(QStringLiteral("Stamp.bmp")));
  InvoiceFile file = ParseJsonInvoices(R"({"stamp": "seal.bmp", "invoices": [)" + Invoice(R"("supply": 1)") + ", " +
                                           Invoice(R"("supply": 2)") + "]}",
                                       QStringLiteral("x.json"), scratch_.Path());
  PrintInvoices(file);
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->back().pages.size(), 2u);
  QFile::remove(QStringLiteral("seal.bmp"));
  EXPECT_EQ(ThrownMessageUtf8<EFOpenError>([&file] { PrintInvoices(file); }, "(no error)"),
            "Cannot open file " + scratch_.FilePath(QStringLiteral("seal.bmp")).toStdString());
  EXPECT_EQ(jobs_->back().state, MemoryJob::State::Aborted);
  EXPECT_FALSE(Printer()->Printing());
}

// An item's tax left out prints in its row: a tenth of the item's supply when the invoice's
// tax is a tenth of its supply, 0 on a zero-rated invoice (where it used to print nothing).
TEST_F(InvoiceFilePrintingTest, AnItemsTaxLeftOutPrintsInItsRow) {
  WriteFileBytes(QStringLiteral("taxes.json"),
                 "{\"invoices\": [" + Invoice(R"("supply": 100005, "items": [{"supply": 60000}, {"supply": 40005}])") + ", " +
                     Invoice(R"("supply": 100005, "tax": 0, "items": [{"supply": 60000}, {"supply": 40005, "tax": 3}])") + "]}");
  PrintInvoiceFile(QStringLiteral("taxes.json"));
  ASSERT_EQ(jobs_->size(), 1u);
  ASSERT_EQ(jobs_->front().pages.size(), 2u);
  const char* expected[2][2] = {{"6000", "4000"}, {"0", "3"}};
  for (int sheet = 0; sheet < 2; ++sheet) {
    const SheetCopies copies = SplitCopies(jobs_->front().pages[sheet]);
    for (int row = 0; row < 2; ++row) {
      for (const auto* copy : {&copies.upper, &copies.lower}) {
        const int dy = copy == &copies.upper ? 0 : 1500;
        const std::vector<DeviceOp> texts = TextsAt(*copy, Device(1310, 830 + 75 * row + dy));
        ASSERT_EQ(texts.size(), 1u) << sheet << "/" << row;
        EXPECT_EQ(texts[0].text, expected[sheet][row]) << sheet << "/" << row;
      }
    }
  }
}

// What an invoice cannot be without refuses the file before any job opens.
TEST_F(InvoiceFilePrintingTest, AnInvoiceWithoutWhatItNeedsOpensNoJob) {
  const std::pair<QByteArray, std::string> cases[] = {
      {R"({"date": "2024-03-15", "supplier": {"registration": "214-86-12341", "name": "가"}, "supply": 1})",
       "x.json: buyer.registration: an invoice needs the buyer's registration number (등록번호)"},
      {R"({"supplier": {"registration": "214-86-12341", "name": "가"}, "buyer": {"registration": "105-81-54324"}, "supply": 1})",
       "x.json: date: an invoice needs its date of issue (작성일자)"},
      {Invoice(R"("supply": 1, "items": [{"name": "x", "tax": 5}])"), "x.json: items[0].supply: an item needs its supply value (공급가액)"},
  };
  for (const auto& [bytes, message] : cases) {
    WriteFileBytes(QStringLiteral("x.json"), bytes);
    EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([] { PrintInvoiceFile(QStringLiteral("x.json")); }, "(no error)"), message);
  }
  EXPECT_TRUE(jobs_->empty());
  EXPECT_FALSE(Printer()->Printing());
}

// The window started with a file, printing into memory: each click reads the file anew.
class WindowWithFileTest : public WindowTest {
 protected:
  void SetUp() override {
    jobs_ = PrintIntoMemory();
    invoiceFile_ = QStringLiteral("mine.json");
    WindowTest::SetUp();
  }

  std::shared_ptr<MemoryJobLog> jobs_;
};

TEST_F(WindowWithFileTest, AClickPrintsTheFileAsItIsNow) {
  // The file is not there yet when the window opens, which says so at once; a click reads it anew.
  QCoreApplication::processEvents();
  ASSERT_EQ(shown_, std::vector<std::string>{"mine.json: cannot open the file: No such file or directory"});
  shown_.clear();
  WriteFileBytes(QStringLiteral("mine.json"), "{\"invoices\": [" + Invoice(R"("supply": 1000)", "첫째") + "]}");
  Click();
  ASSERT_EQ(jobs_->size(), 1u);
  ASSERT_EQ(jobs_->back().pages.size(), 1u);
  EXPECT_EQ(TextsWritten(jobs_->back().pages[0].ops, Cp949("첫째")).size(), 2u);

  WriteFileBytes(QStringLiteral("mine.json"), "{\"invoices\": [" + Invoice(R"("supply": 1000)", "둘째") +
                                                 ", " + Invoice(R"("supply": 5)") + ", " + Invoice(R"("supply": 6)") + "]}");
  Click();
  ASSERT_EQ(jobs_->size(), 2u);
  ASSERT_EQ(jobs_->back().pages.size(), 3u);
  EXPECT_TRUE(TextsWritten(jobs_->back().pages[0].ops, Cp949("첫째")).empty());
  EXPECT_EQ(TextsWritten(jobs_->back().pages[0].ops, Cp949("둘째")).size(), 2u);
  EXPECT_TRUE(shown_.empty());

  WriteFileBytes(QStringLiteral("mine.json"), R"({"invoices": [{"supply": 1000, "buyer": {"nam": "x"}}]})");
  Click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "mine.json: invoices[0].buyer.nam: unknown key; did you mean \"name\"?");
  EXPECT_EQ(jobs_->size(), 2u);
}

// A click during a job is told so at once, without the file being read (which would hold the
// job): here the file is gone by then.
TEST_F(WindowWithFileTest, AClickDuringAJobIsToldSoWithoutReadingTheFile) {
  QCoreApplication::processEvents();
  shown_.clear();  // the window's word on the file not being there yet
  WriteFileBytes(QStringLiteral("mine.json"), "{\"invoices\": [" + Invoice(R"("supply": 1000)") + ", " + Invoice(R"("supply": 5)") + "]}");
  // Queued now, delivered when the first job hands its first page over.
  QMetaObject::invokeMethod(window_.get(), [] { QFile::remove(QStringLiteral("mine.json")); }, Qt::QueuedConnection);
  QMetaObject::invokeMethod(window_->Button1, &QPushButton::click, Qt::QueuedConnection);
  Click();
  EXPECT_EQ(shown_, std::vector<std::string>{"Printing in progress"});
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->back().state, MemoryJob::State::Finished);
  EXPECT_EQ(jobs_->back().pages.size(), 2u);
}

}  // namespace

namespace {

// A file is checked in a first reading that keeps no record and printed from a second one: the
// second hands over only what the first checked, or the job is thrown away.
TEST_F(InvoiceFilePrintingTest, AFileThatChangesAfterItsCheckPrintsNothing) {
  const QByteArray original = R"({"invoices": [)" + Invoice(R"("supply": 1000)") + ", " + Invoice(R"("supply": 2000)") + "]}";
  struct Case {
    const char* what;
    QByteArray changed;
  };
  QByteArray sameLength = original;
  sameLength.replace("\"supply\": 2000", "\"supply\": 9000");
  const Case cases[] = {
      {"an amount changed in place", sameLength},
      {"cut short", original.left(original.size() / 2)},
      {"an invoice more", R"({"invoices": [)" + Invoice(R"("supply": 1000)") + ", " + Invoice(R"("supply": 2000)") + ", " +
                              Invoice(R"("supply": 3000)") + "]}"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(QStringLiteral("x.json"), original);
    const CheckedInvoiceFile checked(QStringLiteral("x.json"));
    EXPECT_EQ(checked.Count(), 2) << c.what;
    WriteFileBytes(QStringLiteral("x.json"), c.changed);
    const std::size_t jobsBefore = jobs_->size();
    EXPECT_EQ(ThrownMessage<EInvoiceFile>([&checked] { PrintInvoices(checked); }, "(no error)"),
              "x.json: the file changed after it was checked, so none of it is printed; check it again")
        << c.what;
    ASSERT_EQ(jobs_->size(), jobsBefore + 1) << c.what;
    EXPECT_EQ(jobs_->back().state, MemoryJob::State::Aborted) << c.what;
    EXPECT_FALSE(Printer()->Printing()) << c.what;
  }
  // Unchanged, the same check prints both invoices, each sheet from its own record.
  WriteFileBytes(QStringLiteral("x.json"), original);
  const CheckedInvoiceFile checked(QStringLiteral("x.json"));
  PrintInvoices(checked);
  ASSERT_EQ(jobs_->back().state, MemoryJob::State::Finished);
  ASSERT_EQ(jobs_->back().pages.size(), 2u);
  // The second sheet's total: 2000 and its tax 200.
  ASSERT_EQ(TextsAt(SplitCopies(jobs_->back().pages[1]).upper, Device(120, 1160)).size(), 1u);
  EXPECT_EQ(TextsAt(SplitCopies(jobs_->back().pages[1]).upper, Device(120, 1160))[0].text, "      2,200");
}

}  // namespace
