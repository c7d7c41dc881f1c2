/*
 * Checks what the window does when it opens at start-up on a file named inv.json. A missing or
 * refused file is reported as soon as the window opens, and a click reads the file again. A good
 * file opens silently. The fixture installs the memory print log in SetUp but builds the window
 * only in Open, so each test can write inv.json, or leave it out, before the window reads it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "tests/support/PrintingIntoMemory.h"
#include "tests/support/WindowTest.h"

namespace {

// The window started on inv.json, printing into memory.
class OpeningAFileTest : public WindowTest {
 protected:
  // Only the print log is set up here, because the window must not be built before the test has
  // prepared inv.json.
  void SetUp() override { jobs_ = PrintIntoMemory(); }

  // Opens the window on inv.json as start-up does, and lets the event loop turn.
  void Open() {
    invoiceFile_ = QStringLiteral("inv.json");
    WindowTest::SetUp();
    // Without this turn, reports queued while the window starts up might not yet be in shown_ when
    // the test checks it.
    QCoreApplication::processEvents();
  }

  std::shared_ptr<MemoryJobLog> jobs_;
};

const QByteArray kInvoice = R"({"date": "2024-03-05", "supply": 1000,
    "supplier": {"registration": "123-45-67891", "name": "상호"}, "buyer": {"registration": "220-81-62123"}})";

TEST_F(OpeningAFileTest, AFileThatCannotBeReadIsReportedAsTheWindowOpensAndAClickReadsItAnew) {
  Open();
  EXPECT_TRUE(window_->isVisible());
  // The file does not exist yet, so the report carries the system's reason, and the window still
  // opens.
  EXPECT_EQ(shown_, std::vector<std::string>{"inv.json: cannot open the file: No such file or directory"});
  EXPECT_TRUE(jobs_->empty());

  // The file is written only after start-up, so the click must read it anew: it adds no message
  // and makes one job of one page.
  WriteFileBytes(QStringLiteral("inv.json"), kInvoice);
  Click();
  EXPECT_EQ(shown_.size(), 1u);
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->back().pages.size(), 1u);
}

TEST_F(OpeningAFileTest, ARefusedFileIsReportedAsTheWindowOpensAndAgainAtAClick) {
  WriteFileBytes(QStringLiteral("inv.json"), R"({"supply": 1000, "supply": 2000})");
  Open();
  EXPECT_TRUE(window_->isVisible());
  const std::vector<std::string> refusal{"inv.json:1:18: supply: the key is given twice in one object"};
  EXPECT_EQ(shown_, refusal);
  // The click reads the file again and meets the same refusal, so shown_ holds the identical text
  // twice and no job is made.
  Click();
  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_.back(), refusal[0]);
  EXPECT_TRUE(jobs_->empty());
}

TEST_F(OpeningAFileTest, AFileWhoseStampIsMissingIsReportedWithTheReason) {
  // The stamp named by the file is absent, and the report gives its path resolved against the
  // current folder.
  WriteFileBytes(QStringLiteral("inv.json"), QByteArray(R"({"stamp": "seal.png", "invoices": [)") + kInvoice + "]}");
  Open();
  EXPECT_EQ(shown_, std::vector<std::string>{"inv.json: stamp: Cannot open file " + QDir::current().filePath(QStringLiteral("seal.png")).toStdString() +
                                             ": No such file or directory"});
}

TEST_F(OpeningAFileTest, AGoodFileOpensWithoutAWordAndPrintsNothingUntilAClick) {
  WriteFileBytes(QStringLiteral("inv.json"), kInvoice);
  Open();
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(information_.empty());
  EXPECT_TRUE(jobs_->empty());
}

}  // namespace
