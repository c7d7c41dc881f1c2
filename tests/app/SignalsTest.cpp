#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/Unit1.h"
#include "output/DestinationChoice.h"
#include "output/PdfFileDestination.h"
#include "platform/Application.h"
#include "platform/Printer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"

namespace {

// What the child process is told: the signal that interrupts its job, where the job goes
// ("pdf" or "cups"), and the print server's socket.
constexpr const char* kSignalVariable = "TAXPRINT_TEST_INTERRUPT_SIGNAL";
constexpr const char* kTargetVariable = "TAXPRINT_TEST_INTERRUPT_TARGET";
constexpr const char* kServerVariable = "TAXPRINT_TEST_INTERRUPT_SERVER";

// Hands pages on to a real destination and, once the first page is with it, sends the signal
// to the calling thread (raise, so that it is noted before the page hand-over goes on to
// process events). Until then it says on standard output what the folder holds mid-job.
class SignalAfterFirstPage : public PrintDestination {
 public:
  SignalAfterFirstPage(std::unique_ptr<PrintDestination> inner, int signal) : inner_(std::move(inner)), signal_(signal) {}
  PaperGeometry Open() override { return inner_->Open(); }
  void AddPage(const PageRecord& page) override {
    inner_->AddPage(page);
    if (pages_++ > 0) return;
    const QStringList mid = QDir().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    std::printf("mid-job: %s\n", mid.join(QLatin1Char(' ')).toUtf8().constData());
    std::fflush(stdout);
    ::raise(signal_);
  }
  void Finish() override { inner_->Finish(); }
  void Abort() noexcept override { inner_->Abort(); }
  QString Describe() const override { return inner_->Describe(); }

 private:
  std::unique_ptr<PrintDestination> inner_;
  int signal_;
  int pages_ = 0;
};

// The child's side: the window, a click, and a signal while the click's job is open. It is
// run only by the test below, in a process of its own; reaching its end is a failure.
TEST(SignalsChild, DISABLED_AClickInterruptedMidJob) {
  const char* signalText = std::getenv(kSignalVariable);
  ASSERT_NE(signalText, nullptr) << "run by SignalsTest only";
  const int signal = std::atoi(signalText);
  const bool toFile = QByteArray(std::getenv(kTargetVariable)) == "pdf";
  if (toFile) {
    // A named temporary file, so that what is left is visible in the folder.
    PdfFileDestination::SetStepFaultsForTesting([](PdfFileDestination::Step step) {
      return step == PdfFileDestination::Step::UnnamedFile ? EOPNOTSUPP : 0;
    });
  } else {
    ::setenv("CUPS_SERVER", std::getenv(kServerVariable), 1);
  }
  SetPrintDestinationFactory([signal, toFile]() -> std::unique_ptr<PrintDestination> {
    std::unique_ptr<PrintDestination> inner;
    if (toFile) {
      inner = std::make_unique<PdfFileDestination>();
    } else {
      inner = OpenDefaultDestination();
    }
    return std::make_unique<SignalAfterFirstPage>(std::move(inner), signal);
  });
  Application->OnException = [](const Exception& error) { ADD_FAILURE() << "shown: " << error.Message().Bytes(); };
  Application->Initialize();
  TForm1 window;
  window.show();
  QTest::mouseClick(window.Button1, Qt::LeftButton);
  ADD_FAILURE() << "the click's job ran to its end after the signal";
}

struct Interruption {
  int signal;
  const char* target;
};

// SIGTERM, SIGINT and SIGHUP during a job: the job is thrown away (no file, no temporary
// file, no job left at the print server) and the program ends with status 128 + the signal.
TEST(SignalsTest, ASignalMidJobAbortsTheJobAndEndsTheProgramWith128PlusTheSignal) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  const Interruption cases[] = {
      {SIGTERM, "pdf"}, {SIGINT, "pdf"}, {SIGHUP, "pdf"}, {SIGTERM, "cups"}, {SIGINT, "cups"}, {SIGHUP, "cups"},
  };
  for (const Interruption& c : cases) {
    const std::string what = std::string(strsignal(c.signal)) + " into " + c.target;
    ScratchDirectory scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSignalVariable), QString::number(c.signal));
    environment.insert(QString::fromLatin1(kTargetVariable), QString::fromLatin1(c.target));
    environment.insert(QString::fromLatin1(kServerVariable), server.Socket());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(scratch.Path());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=SignalsChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000)) << what;
    const std::string output = child.readAllStandardOutput().toStdString() + child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << what << "\n" << output;
    EXPECT_EQ(child.exitCode(), 128 + c.signal) << what << "\n" << output;
    EXPECT_TRUE(scratch.Files().isEmpty()) << what << ": " << scratch.Files().join(' ').toStdString();
    if (std::string(c.target) == "pdf") {
      EXPECT_NE(output.find("mid-job: .tax-invoice-"), std::string::npos) << what << ": the job was open\n" << output;
    } else {
      EXPECT_NE(output.find("mid-job:"), std::string::npos) << what << ": the job was open\n" << output;
      EXPECT_EQ(server.PendingJobs(), "") << what;
    }
  }
}

// The text of an invoice file of `count` invoices that breaks off after the last of them:
// read to its end, it is refused (status 1), so only a signal acted on while it is read gives
// the signal's status.
QByteArray LongFileCutShort(int count) {
  const QByteArray invoice = R"({"date": "2024-03-15", "supply": 100000, "supplier": {"registration": "214-86-12341",)"
                             R"( "name": "Supplier", "address": "Seoul"}, "buyer": {"registration": "105-81-54324",)"
                             R"( "name": "Buyer"}, "items": [{"name": "Item", "supply": 100000}]},)"
                             "\n";
  QByteArray text = R"({"stamp": null, "invoices": [)";
  text.reserve(text.size() + invoice.size() * count);
  for (int i = 0; i < count; ++i) text += invoice;
  return text;
}

// Whether the process `pid` has a handler of its own for `signal` (its SigCgt mask).
bool Catches(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1) != 0;
  }
  return false;
}

struct ReadingInterruption {
  int signal;
  const char* command;
};

// SIGTERM, SIGINT and SIGHUP while the command line reads a long file, which it does without
// an event loop: the command ends at once with status 128 + the signal and leaves nothing.
TEST(SignalsTest, ASignalWhileAFileIsReadEndsTheCommandWith128PlusTheSignal) {
  const QByteArray text = LongFileCutShort(40000);
  const ReadingInterruption cases[] = {
      {SIGTERM, "--check"}, {SIGINT, "--check"}, {SIGHUP, "--check"},
      {SIGTERM, "--print"}, {SIGINT, "--print"}, {SIGHUP, "--print"},
  };
  for (const ReadingInterruption& c : cases) {
    const std::string what = std::string(strsignal(c.signal)) + " during " + c.command;
    ScratchDirectory scratch;
    WriteFileBytes(scratch.FilePath(QStringLiteral("many.json")), text);
    QStringList arguments{QString::fromLatin1(c.command), QStringLiteral("many.json")};
    if (std::string(c.command) == "--print") arguments << QStringLiteral("--pdf") << QStringLiteral("out.pdf");
    bool sent = false;
    const Outcome run = RunChild(QStringLiteral(TAXPRINT_BINARY), arguments, QProcessEnvironment::systemEnvironment(), scratch.Path(),
                                 [&](QProcess& child) {
                                   // Once the program handles the signal; the reading that follows its start-up takes seconds.
                                   const qint64 pid = child.processId();
                                   const QDeadlineTimer deadline(30000);
                                   while (!Catches(pid, c.signal) && !deadline.hasExpired()) QThread::msleep(1);
                                   sent = ::kill(static_cast<pid_t>(pid), c.signal) == 0;
                                 });
    ASSERT_TRUE(sent) << what;
    EXPECT_EQ(run.exitCode, 128 + c.signal) << what << "\n" << run.out << run.err;
    EXPECT_EQ(run.out + run.err, "") << what;
    EXPECT_EQ(scratch.Files(), QStringList{QStringLiteral("many.json")}) << what;
  }
}

struct ListingInterruption {
  int signal;
  const char* command;
  QProcess::ProcessChannel channel;  // where the command lists the warnings
};

// The same while the warnings of a file read whole are listed, line by line: the first line
// tells that reading is over, and the rest cannot all be written before the signal, for the
// listing waits on a pipe that the test does not empty meanwhile.
TEST(SignalsTest, ASignalWhileWarningsAreListedEndsTheCommandWith128PlusTheSignal) {
  const QByteArray invoice = R"({"date": "2024-03-15", "supply": 1, "supplier": {"registration": "214-86-12341", "name": "a"},)"
                             R"( "buyer": {"registration": "1"}})";
  QByteArray text = R"({"stamp": null, "invoices": [)" + invoice;
  for (int i = 1; i < 20000; ++i) text += ",\n" + invoice;
  text += "]}";
  const ListingInterruption cases[] = {
      {SIGTERM, "--check", QProcess::StandardOutput},
      {SIGINT, "--check", QProcess::StandardOutput},
      {SIGHUP, "--print", QProcess::StandardError},
  };
  for (const ListingInterruption& c : cases) {
    const std::string what = std::string(strsignal(c.signal)) + " during " + c.command;
    ScratchDirectory scratch;
    WriteFileBytes(scratch.FilePath(QStringLiteral("many.json")), text);
    QStringList arguments{QString::fromLatin1(c.command), QStringLiteral("many.json")};
    if (std::string(c.command) == "--print") arguments << QStringLiteral("--pdf") << QStringLiteral("out.pdf");
    bool sent = false;
    const Outcome run = RunChild(QStringLiteral(TAXPRINT_BINARY), arguments, QProcessEnvironment::systemEnvironment(), scratch.Path(),
                                 [&](QProcess& child) {
                                   child.setReadChannel(c.channel);
                                   if (!child.waitForReadyRead(60000)) return;
                                   sent = ::kill(static_cast<pid_t>(child.processId()), c.signal) == 0;
                                 });
    ASSERT_TRUE(sent) << what;
    EXPECT_EQ(run.exitCode, 128 + c.signal) << what;
    EXPECT_EQ(scratch.Files(), QStringList{QStringLiteral("many.json")}) << what;
  }
}

}  // namespace
