/*
 * Drives the main window, its start-up and its printing. MainWindowTest sends the window's jobs
 * into an in-memory log, while the error messages of clicks land in shown_. Several tests remove
 * Stamp.bmp from the working folder to make a click fail, and some clear Application->OnException
 * so errors come up in message boxes instead. StartUpTest runs StartUp through RunProgram with a
 * hook that collects every message shown. PrintServerWindowTest prints to the default queue of a
 * private print server and reads the results back with lpstat and the job's stored document.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/Program.h"
#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/Printer.h"
#include "tests/support/PageQueries.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/WindowTest.h"

namespace {

// The window, printing into memory.
class MainWindowTest : public WindowTest {
 protected:
  // The memory log is set up before WindowTest::SetUp runs.
  void SetUp() override {
    jobs_ = PrintIntoMemory();
    WindowTest::SetUp();
  }

  // Each job is appended: front() is the first and back() the latest.
  std::shared_ptr<MemoryJobLog> jobs_;
};

TEST_F(MainWindowTest, TheWindowAndItsButtonAreWhereTheFormPutsThem) {
  EXPECT_EQ(window_->frameGeometry(), QRect(240, 107, 210, 87));
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("계산서 인쇄 하기"));
  EXPECT_EQ(window_->objectName(), QStringLiteral("Form1"));
  ASSERT_NE(window_->Button1, nullptr);
  EXPECT_EQ(window_->Button1->objectName(), QStringLiteral("Button1"));
  EXPECT_EQ(window_->Button1->text(), QString::fromUtf8("계산서 인쇄"));
  EXPECT_EQ(window_->Button1->geometry(), QRect(64, 16, 75, 25));
  EXPECT_EQ(window_->Button1->parentWidget(), window_.get());
  EXPECT_EQ(window_->font().pointSize(), 8);
  // findChildren counts all descendant widgets, so 1 means the button is the window's only one.
  EXPECT_EQ(window_->findChildren<QWidget*>().size(), 1);
}

TEST_F(MainWindowTest, TheApplicationIconIs32By32) {
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  // The resource itself is loaded as well, so the icon file and not just the application icon is
  // 32 by 32.
  const QImage picture(QStringLiteral(":/MAINICON.ico"));
  EXPECT_EQ(picture.size(), QSize(32, 32));
}

TEST_F(MainWindowTest, AClickPrintsOneJobOfTwoPages) {
  Click();
  EXPECT_TRUE(shown_.empty()) << shown_.front();
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->front().state, MemoryJob::State::Finished);
  EXPECT_EQ(jobs_->front().pages.size(), 2u);
}

TEST_F(MainWindowTest, AFailedClickIsShownAndTheNextOnePrints) {
  // The stamp's bytes are kept so the second click can run with the file restored.
  const QByteArray stamp = ReadFileBytes(QStringLiteral("Stamp.bmp"));
  QFile::remove(QStringLiteral("Stamp.bmp"));
  Click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "Cannot open file Stamp.bmp");
  EXPECT_TRUE(window_->isVisible());
  // The failed click leaves the printer idle, which is what lets the next click start a job.
  EXPECT_FALSE(Printer()->Printing());

  WriteFileBytes(QStringLiteral("Stamp.bmp"), stamp);
  Click();
  // No new message appears, but the log now has two entries: one for each click, the failed one
  // included.
  EXPECT_EQ(shown_.size(), 1u);
  ASSERT_EQ(jobs_->size(), 2u);
  EXPECT_EQ(jobs_->back().state, MemoryJob::State::Finished);
  EXPECT_EQ(jobs_->back().pages.size(), 2u);
}

TEST_F(MainWindowTest, AClickWhileAPageIsHandedOverFailsAndTheFirstJobCompletes) {
  // Queued now, delivered when the first job hands its first page over.
  QMetaObject::invokeMethod(window_->Button1, &QPushButton::click, Qt::QueuedConnection);
  Click();
  // The queued click runs while the first job hands over a page, so it is refused with this
  // message while the first job still finishes with both pages.
  EXPECT_EQ(shown_, std::vector<std::string>{"Printing in progress"});
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->front().state, MemoryJob::State::Finished);
  EXPECT_EQ(jobs_->front().pages.size(), 2u);
  EXPECT_FALSE(Printer()->Printing());
}

// The box of a click during a job waits on nobody: the job goes on under it; a further click
// brings the same box to the front rather than adding one.
TEST_F(MainWindowTest, TheBoxOfAClickDuringAJobLeavesTheJobRunningAndComesOnceToTheFront) {
  // Without the hook, errors come up in a message box that the watch records.
  Application->OnException = nullptr;
  const MessageBoxWatch watch;
  // Queued now, delivered in order when the first job hands its first page over.
  QMetaObject::invokeMethod(window_->Button1, &QPushButton::click, Qt::QueuedConnection);
  bool windowInFront = false;
  // This runs between the two queued clicks and brings the window forward. The second click must
  // then bring the already open box back in front of it.
  QMetaObject::invokeMethod(
      window_.get(),
      [this, &windowInFront] {
        window_->activateWindow();
        windowInFront = QTest::qWaitForWindowActive(window_.get());
      },
      Qt::QueuedConnection);
  QMetaObject::invokeMethod(window_->Button1, &QPushButton::click, Qt::QueuedConnection);
  Click();
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->front().state, MemoryJob::State::Finished);
  EXPECT_EQ(jobs_->front().pages.size(), 2u);
  // qWaitFor keeps processing events while polling, for up to 5000 ms.
  ASSERT_TRUE(QTest::qWaitFor([&watch] { return !watch.Seen().empty(); }, 5000)) << "no box came up";
  ASSERT_TRUE(windowInFront);
  ASSERT_EQ(watch.Seen().size(), 1u);
  const MessageBoxWatch::Box& box = watch.Seen()[0];
  EXPECT_EQ(box.text, QStringLiteral("Printing in progress"));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.title, QStringLiteral("taxprint"));
  EXPECT_FALSE(box.modal);
  // One box only: the second refused click reuses it rather than opening another.
  ASSERT_EQ(MessageBoxWatch::Open(), std::vector<QMessageBox*>{box.box.data()}) << "the box stays open, alone";
  EXPECT_TRUE(QTest::qWaitFor([&box] { return QApplication::activeWindow() == box.box; }, 5000))
      << "the further click brings the box to the front";
  EXPECT_FALSE(watch.Forced());
}

TEST_F(MainWindowTest, WithoutAHookErrorsAreShownInAMessageBoxWithTheErrorIcon) {
  Application->OnException = nullptr;
  QFile::remove(QStringLiteral("Stamp.bmp"));
  // The answerer closes the box, so the click's handler does not stay blocked in it.
  const MessageBoxAnswerer box;
  // The event loop may run before the box comes up; the box is answered all the same.
  QCoreApplication::processEvents();
  Click();
  ASSERT_TRUE(box.Answered()) << "no message box came up";
  EXPECT_EQ(box.Text(), QStringLiteral("Cannot open file Stamp.bmp"));
  EXPECT_EQ(box.Icon(), QMessageBox::Critical);
  EXPECT_TRUE(window_->isVisible());
}

// The toolkit's message keeps its English words in every language; in Korean a sentence below
// says it again, and the box's button is Qt's Korean one.
TEST_F(MainWindowTest, TheMissingSealsBoxAddsAKoreanSentenceUnderAKoreanLanguage) {
  Application->OnException = nullptr;
  QFile::remove(QStringLiteral("Stamp.bmp"));
  const struct {
    const char* language;
    const char* note;
    const char* button;
  } cases[] = {
      {"en-US", "", "OK"},
      {"ko-KR", "Stamp.bmp 파일을 열 수 없습니다.", "확인"},
      {"C", "", "OK"},
  };
  for (const auto& one : cases) {
    // Translators are removed right after each click, so one case's language does not carry over
    // into the next.
    InstallTranslators(QString::fromLatin1(one.language));
    const MessageBoxAnswerer box;
    QCoreApplication::processEvents();
    Click();
    RemoveTranslators();
    ASSERT_TRUE(box.Answered()) << one.language << ": no message box came up";
    EXPECT_EQ(box.Text(), QStringLiteral("Cannot open file Stamp.bmp")) << one.language;
    EXPECT_EQ(box.InformativeText().toStdString(), one.note) << one.language;
    EXPECT_EQ(box.Buttons().join(QLatin1Char(' ')).toStdString(), one.button) << one.language;
  }
}

// Start-up as the program runs it.
class StartUpTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    // Each message is kept as its bytes, so the tests can compare it with plain strings.
    Application->OnException = [this](const Exception& error) { shown_.push_back(error.Message().Bytes()); };
  }
  void TearDown() override {
    // The hook captures this, so it is cleared before the fixture goes away.
    Application->OnException = nullptr;
    PrintingTest::TearDown();
  }
  std::vector<std::string> shown_;
};

TEST_F(StartUpTest, ClosingTheWindowEndsTheProgramWithZero) {
  // A zero timer fires once RunProgram's event loop runs and the window is up. Closing the window
  // ends that loop.
  QTimer::singleShot(0, [] {
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_TRUE(Form1->isVisible());
    Form1->close();
  });
  EXPECT_EQ(RunProgram(StartUp), 0);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(StartUpTest, ExceptionsLeavingStartUpAreShownAndTheResultIsZero) {
  struct Case {
    const char* what;
    std::function<void()> startUp;
    const char* shown;
  };
  // Only the toolkit's exception keeps its message. A standard exception and any other thrown
  // value each show exactly one empty message, and all three still end with 0.
  const Case cases[] = {
      {"the toolkit's", [] { throw EPrinter("Printing in progress"); }, "Printing in progress"},
      {"a standard one", [] { throw std::runtime_error("lost"); }, ""},
      {"anything else", [] { throw 42; }, ""},
  };
  for (const Case& c : cases) {
    shown_.clear();
    EXPECT_EQ(RunProgram(c.startUp), 0) << c.what;
    EXPECT_EQ(shown_, std::vector<std::string>{c.shown}) << c.what;
  }
}

// End to end through a print server of the test's own.
class PrintServerWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetPrintDestinationFactory(nullptr);  // the printer's own choice: the default queue
    ASSERT_TRUE(server_.Running());
  }
  std::string Lpstat(const QStringList& arguments) { return server_.Admin(QStringLiteral("lpstat"), arguments); }

  PrivateCupsServer server_;
};

TEST_F(PrintServerWindowTest, AClickPutsOneJobOfTwoPagesIntoTheDefaultQueue) {
  Click();
  ASSERT_TRUE(shown_.empty()) << shown_.front();
  // This is checked before job.pdf is written there, so printing itself left no file in the
  // scratch folder.
  EXPECT_TRUE(scratch_.Files().isEmpty());
  // The job id is taken from the printer's last job target, and the server's stored document for
  // that id is copied out.
  const int job = JobIdFrom(Printer()->LastJobTarget());
  ASSERT_GT(job, 0);
  WriteFileBytes(scratch_.FilePath(QStringLiteral("job.pdf")), ReadFileBytes(server_.JobDocument(job)));
  const QString pdf = scratch_.FilePath(QStringLiteral("job.pdf"));
  EXPECT_EQ(PdfPages(pdf), 2);
  // "-layout" keeps the page's text arrangement, and "-" sends the text to standard output.
  const QString text = QString::fromStdString(RunCommand(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
  for (const char* expected : {"세금계산서", "(공급받는자보관용)", "공급받는회사", "점검비", "110,000", "123-12-12345"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
}

TEST_F(PrintServerWindowTest, AQueueThatRejectsJobsIsReportedWithThePrintServersReason) {
  // cupsreject makes the queue refuse new jobs. The click's error is expected to carry the
  // server's own wording.
  server_.Admin(QStringLiteral("cupsreject"), {QString::fromLatin1(PrivateCupsServer::kQueue)});
  Click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], std::string("Destination \"") + PrivateCupsServer::kQueue + "\" is not accepting jobs.");
  EXPECT_FALSE(Printer()->Printing());
}

TEST_F(PrintServerWindowTest, AStoppedQueueHoldsTheJobUntilItIsStarted) {
  const QString queue = QString::fromLatin1(PrivateCupsServer::kQueue);
  // A disabled queue still accepts jobs but holds them instead of printing.
  server_.Admin(QStringLiteral("cupsdisable"), {queue});
  Click();
  ASSERT_TRUE(shown_.empty()) << shown_.front();
  const int job = JobIdFrom(Printer()->LastJobTarget());
  // lpstat lists jobs under names of the form queue-id.
  const std::string jobName = PrivateCupsServer::kQueue + std::string("-") + std::to_string(job);
  EXPECT_NE(Lpstat({QStringLiteral("-o"), queue}).find(jobName), std::string::npos) << "the job waits in the queue";
  server_.Admin(QStringLiteral("cupsenable"), {queue});
  // Once started, the queue takes the job: it leaves the list of jobs not completed.
  const QDeadlineTimer deadline(30000);
  // Polls every 50 ms for up to 30 s until the job leaves the list of jobs not yet completed.
  while (!deadline.hasExpired() && Lpstat({QStringLiteral("-o"), queue}).find(jobName) != std::string::npos) {
    QTest::qWait(50);
  }
  EXPECT_EQ(Lpstat({QStringLiteral("-o"), queue}).find(jobName), std::string::npos);
  // "-W completed" lists finished jobs, so the job must show up there instead.
  EXPECT_NE(Lpstat({QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue}).find(jobName), std::string::npos);
}

}  // namespace
