#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "platform/Printer.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/WindowTest.h"

namespace {

// Print-server faults met by a click in the window, with the printer's own choice of
// destination.
class CupsFaultsTest : public WindowTest {
 protected:
  QStringList Pdfs() const { return QDir(scratch_.Path()).entryList({QStringLiteral("*.pdf")}, QDir::Files); }
};

TEST_F(CupsFaultsTest, WhileTheServerIsSilentTheWindowAnswersAndTheErrorComesAtTheBound) {
  const ShortPrintServerBound bound(1000);
  const SilentPrintServer silent;
  // Runs in the wait for the server: the window still takes clicks, and finds the printer busy.
  QTimer::singleShot(0, [this] { Click(); });
  Click();
  EXPECT_EQ(shown_, (std::vector<std::string>{
                        "Printing in progress",
                        "The print server \"" + silent.Socket().toStdString() + "\" did not answer within 1 s.",
                    }));
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(Pdfs().isEmpty());
}

// The box of a second click waits inside the first job, longer than the server lets a job
// wait for its document; the first job still prints whole, for it reaches the server only
// once its document is complete.
TEST_F(CupsFaultsTest, ABoxLeftOpenPastTheServersJobTimeoutLosesNothing) {
  PrivateCupsServer server(PrivateCupsServer::Options{.extraConfiguration = QStringLiteral("MultipleOperationTimeout 1")});
  ASSERT_TRUE(server.Running());
  std::string pendingWhileTheBoxWasOpen = "(box never shown)";
  onShown_ = [&](const std::string& message) {
    if (message != "Printing in progress") return;
    QTest::qWait(2500);  // the box stays open past MultipleOperationTimeout
    pendingWhileTheBoxWasOpen = server.PendingJobs();
  };
  // The second click comes while the first page is handed over.
  QTimer secondClick;
  secondClick.setInterval(0);
  QObject::connect(&secondClick, &QTimer::timeout, [&] {
    if (Printer()->PageNumber() < 1) return;
    secondClick.stop();
    Click();
  });
  secondClick.start();
  Click();
  ASSERT_EQ(shown_, std::vector<std::string>{"Printing in progress"});
  EXPECT_EQ(pendingWhileTheBoxWasOpen, "");
  const int job = JobIdFrom(Printer()->LastJobTarget());
  ASSERT_GT(job, 0) << Printer()->LastJobTarget().toStdString();
  const QString pdf = scratch_.FilePath(QStringLiteral("job.bin"));
  WriteFileBytes(pdf, ReadFileBytes(server.JobDocument(job)));
  EXPECT_EQ(PdfPages(pdf), 2);
  const std::string completed = server.CompletedJobs();
  EXPECT_NE(completed.find(std::string(PrivateCupsServer::kQueue) + "-" + std::to_string(job)), std::string::npos) << completed;
}

// Closing the window while the click waits for the server ends the program's loop at once,
// with no job left open and nothing written.
TEST_F(CupsFaultsTest, ClosingTheWindowDuringAWaitEndsTheProgram) {
  const ShortPrintServerBound bound(60000);  // far beyond the test's own time limit
  const SilentPrintServer silent;
  QTimer::singleShot(0, [this] {
    QTimer::singleShot(0, [this] { window_->close(); });  // runs inside the click's wait
    Click();
  });
  QApplication::exec();
  EXPECT_EQ(shown_, std::vector<std::string>{"Printing was stopped because the program is closing."});
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(Pdfs().isEmpty());
}

}  // namespace
