#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "platform/Application.h"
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

// The box of a second click is left open, longer than the server lets a job wait for its
// document; the first job goes on under it and prints whole meanwhile.
TEST_F(CupsFaultsTest, ABoxLeftOpenPastTheServersJobTimeoutLosesNothing) {
  PrivateCupsServer server(PrivateCupsServer::Options{.extraConfiguration = QStringLiteral("MultipleOperationTimeout 1")});
  ASSERT_TRUE(server.Running());
  Application->OnException = nullptr;
  const MessageBoxWatch watch;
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
  ASSERT_TRUE(QTest::qWaitFor([&watch] { return !watch.Seen().empty(); }, 5000)) << "no box came up";
  QTest::qWait(2500);  // the box stays open past MultipleOperationTimeout
  ASSERT_EQ(watch.Seen().size(), 1u);
  EXPECT_EQ(watch.Seen()[0].text, QStringLiteral("Printing in progress"));
  ASSERT_EQ(MessageBoxWatch::Open(), std::vector<QMessageBox*>{watch.Seen()[0].box.data()}) << "the box is still open";
  EXPECT_EQ(server.PendingJobs(), "");
  const int job = JobIdFrom(Printer()->LastJobTarget());
  ASSERT_GT(job, 0) << Printer()->LastJobTarget().toStdString();
  const QString pdf = scratch_.FilePath(QStringLiteral("job.bin"));
  WriteFileBytes(pdf, ReadFileBytes(server.JobDocument(job)));
  EXPECT_EQ(PdfPages(pdf), 2);
  const std::string completed = server.CompletedJobs();
  EXPECT_NE(completed.find(std::string(PrivateCupsServer::kQueue) + "-" + std::to_string(job)), std::string::npos) << completed;
  EXPECT_FALSE(watch.Forced());
}

// The box of a second click does not hold the first job's wait: the silent server's error
// comes at its bound, with the box still open.
TEST_F(CupsFaultsTest, WithTheBoxOfASecondClickOpenTheSilentServersErrorComesAtTheBound) {
  const ShortPrintServerBound bound(1000);
  const SilentPrintServer silent;
  Application->OnException = nullptr;
  const MessageBoxWatch watch;
  QTimer::singleShot(0, [this] { Click(); });  // runs in the wait for the server
  Click();
  ASSERT_TRUE(QTest::qWaitFor([&watch] { return watch.Seen().size() >= 2; }, 5000)) << watch.Seen().size();
  ASSERT_EQ(watch.Seen().size(), 2u);
  EXPECT_EQ(watch.Seen()[0].text, QStringLiteral("Printing in progress"));
  EXPECT_FALSE(watch.Seen()[0].modal);
  const MessageBoxWatch::Box& error = watch.Seen()[1];
  EXPECT_EQ(error.text, QStringLiteral("The print server \"%1\" did not answer within 1 s.").arg(silent.Socket()));
  EXPECT_EQ(error.icon, QMessageBox::Critical);
  EXPECT_EQ(error.openWithIt, QStringList{QStringLiteral("Printing in progress")});
  EXPECT_FALSE(watch.Forced());
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(Pdfs().isEmpty());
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

// The same with the box of a second click open: the box is no reason to go on.
TEST_F(CupsFaultsTest, ClosingTheWindowWithTheBoxOfASecondClickOpenEndsTheProgram) {
  const ShortPrintServerBound bound(60000);  // far beyond the test's own time limit
  const SilentPrintServer silent;
  Application->OnException = nullptr;
  const MessageBoxWatch watch;
  bool boxShown = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {  // runs inside the click's wait
      Click();
      boxShown = QTest::qWaitFor([&watch] { return !watch.Seen().empty(); }, 5000);
      window_->close();
    });
    Click();
  });
  QApplication::exec();
  ASSERT_TRUE(boxShown);
  EXPECT_EQ(watch.Seen()[0].text, QStringLiteral("Printing in progress"));
  EXPECT_FALSE(watch.Forced());
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(Pdfs().isEmpty());
}

}  // namespace
