#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include "output/MemoryDestination.h"
#include "output/PdfFileDestination.h"
#include "platform/Application.h"
#include "platform/Printer.h"
#include "tests/support/WindowTest.h"

namespace {

std::string Announcement(const QString& file) {
  return "There is no default printer, so the invoice was saved as the PDF file " + file.toStdString() +
         ". Later invoices go to the same folder.";
}

// The main window; jobs go where the printer's choice puts them when there is no printer: a
// new PDF file in the current folder (the scratch folder).
class PdfAnnouncementTest : public WindowTest {
 protected:
  void SetUp() override {
    ToPdfFiles();
    WindowTest::SetUp();
  }
  void ToPdfFiles() {
    SetPrintDestinationFactory([] { return std::make_unique<PdfFileDestination>(); });
  }

  std::shared_ptr<MemoryJobLog> jobs_;
};

TEST_F(PdfAnnouncementTest, TheFirstPdfFileIsAnnouncedOnceByNameAndLaterOnesGoBesideIt) {
  Click();
  ASSERT_TRUE(shown_.empty()) << shown_.front();
  const QStringList first = scratch_.Files();
  ASSERT_EQ(first.size(), 1);
  ASSERT_EQ(information_.size(), 1u);
  EXPECT_EQ(information_[0], Announcement(scratch_.FilePath(first[0])));

  Click();
  Click();
  EXPECT_TRUE(shown_.empty()) << shown_.front();
  EXPECT_EQ(information_.size(), 1u) << "later files are not announced";
  EXPECT_EQ(scratch_.Files().size(), 3) << "later files go to the same folder";
}

// A job that goes to a printer, or one that fails, says nothing; the first file after them is
// still announced.
TEST_F(PdfAnnouncementTest, PrintedAndFailedJobsAreNotAnnounced) {
  jobs_ = PrintIntoMemory();
  Click();
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->back().state, MemoryJob::State::Finished);
  EXPECT_TRUE(information_.empty());

  ToPdfFiles();
  const QByteArray stamp = ReadFileBytes(QStringLiteral("Stamp.bmp"));
  QFile::remove(QStringLiteral("Stamp.bmp"));
  Click();
  EXPECT_EQ(shown_, std::vector<std::string>{"Cannot open file Stamp.bmp"});
  EXPECT_TRUE(information_.empty());
  EXPECT_TRUE(scratch_.Files().isEmpty());

  WriteFileBytes(QStringLiteral("Stamp.bmp"), stamp);
  Click();
  ASSERT_EQ(scratch_.Files().size(), 1);
  ASSERT_EQ(information_.size(), 1u);
  EXPECT_EQ(information_[0], Announcement(scratch_.FilePath(scratch_.Files()[0])));
}

// A FIFO named Stamp.bmp (nobody writing to it) fails the click at once, as a missing stamp
// does, and the job leaves no file and nothing to announce.
TEST_F(PdfAnnouncementTest, AFifoForAStampFailsTheClickAtOnceAndLeavesNoFile) {
  QFile::remove(QStringLiteral("Stamp.bmp"));
  ASSERT_EQ(::mkfifo("Stamp.bmp", 0600), 0);
  Click();
  EXPECT_EQ(shown_, std::vector<std::string>{"Cannot open file Stamp.bmp"});
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_EQ(scratch_.Files(), QStringList{});
  EXPECT_TRUE(information_.empty());
}

// Without a hook the user sees a box with the information icon; the click does not wait on it
// (a box that held the click would hang this test).
TEST_F(PdfAnnouncementTest, WithoutTheHookTheAnnouncementIsABoxThatNothingWaitsOn) {
  Application->OnInformation = nullptr;
  Click();
  ASSERT_EQ(scratch_.Files().size(), 1);
  std::vector<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) boxes.push_back(box);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->icon(), QMessageBox::Information);
  EXPECT_EQ(boxes[0]->text().toStdString(), Announcement(scratch_.FilePath(scratch_.Files()[0])));
  EXPECT_FALSE(boxes[0]->isModal());
  boxes[0]->close();
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
