// What a submission that fails or is interrupted after its job was created leaves at the print
// server: nothing once the server lets the cancel through, else a message naming the job.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Printer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Errors.h"
#include "tests/support/Guards.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"

namespace {

// What the child process is told: the print server's socket and cupsd's process, and whether
// the server continues when the cancel begins.
constexpr const char* kServerVariable = "TAXPRINT_TEST_CLEANUP_SERVER";
constexpr const char* kPidVariable = "TAXPRINT_TEST_CLEANUP_CUPSD";
constexpr const char* kContinueVariable = "TAXPRINT_TEST_CLEANUP_CONTINUE";

void PrintTwoPages() {
  TPrinter* printer = Printer();
  printer->BeginDoc();
  printer->Canvas()->LineTo(100, 100);
  printer->NewPage();
  printer->Canvas()->LineTo(200, 200);
  printer->EndDoc();
}

std::string MayRemain(const PrivateCupsServer& server, int job) {
  const std::string n = std::to_string(job);
  return "Job " + n + " may remain at the print server \"" + server.Socket().toStdString() + "\"; remove it with `cancel " + n +
         "`.";
}

// The server stops right after the job's creation and answers nothing more: the submission
// fails at the bound, and the job is cancelled when the server continues within the cancel's
// own bound; when it does not, the message names the job and how to remove it.
TEST(CupsCleanupTest, AServerStoppedAfterTheJobsCreationIsLeftNoJobOrTheJobIsNamed) {
  const ShortPrintServerBound bound(1000);
  for (const bool continues : {true, false}) {
    const char* what = continues ? "the server continues when the cancel begins" : "the server stays stopped";
    PrivateCupsServer server;
    ASSERT_TRUE(server.Running());
    int created = 0;
    const ScopedSubmissionFault stopping([&](int jobId) {
      created = jobId;
      server.Pause();
      return std::string();
    });
    std::optional<ScopedBeforeCancel> continuing;
    if (continues) continuing.emplace([&server](int) { server.Resume(); });
    const std::string shown = PrinterError(PrintTwoPages);
    Printer()->Abort();
    EXPECT_EQ(created, 1) << what;
    const std::string noAnswer = "The print server \"" + server.Socket().toStdString() + "\" did not answer within 1 s.";
    EXPECT_EQ(shown, continues ? noAnswer : noAnswer + " " + MayRemain(server, 1)) << what;
    server.Resume();
    if (!continues) {
      // What the message says to do removes whatever the server still holds.
      server.Admin(QStringLiteral("cancel"), {QStringLiteral("1")});
    }
    EXPECT_EQ(server.PendingJobs(), "") << what;
  }
}

// A server that goes away with the job on its way is named, with what happened, never with
// libcups's last status ("Success", "successful-ok", "Broken pipe").
TEST(CupsCleanupTest, AServerThatDiesWhileTheJobIsSentIsNamedWithWhatHappened) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  const ScopedSubmissionFault dying([&server](int) {
    server.Stop();
    return std::string();
  });
  const std::string shown = PrinterError(PrintTwoPages);
  Printer()->Abort();
  EXPECT_EQ(shown, "The print server \"" + server.Socket().toStdString() + "\" closed the connection while job 1 was being sent. " +
                       MayRemain(server, 1));
}

// The child's side: a print whose server is stopped right after the job's creation, and a
// SIGTERM meanwhile. Run only by the test below, in a process of its own; reaching its end
// is a failure.
TEST(CupsCleanupChild, DISABLED_ASignalWhileTheServerIsStopped) {
  const char* socket = std::getenv(kServerVariable);
  ASSERT_NE(socket, nullptr) << "run by CupsCleanupTest only";
  const pid_t cupsd = static_cast<pid_t>(std::atoll(std::getenv(kPidVariable)));
  const ScopedEnvironment server("CUPS_SERVER", socket);
  const ShortPrintServerBound bound(1000);
  const ScopedSubmissionFault stopping([cupsd](int) {
    ::kill(cupsd, SIGSTOP);
    ::raise(SIGTERM);  // noted now, acted on by the window thread while it waits on this submission
    return std::string();
  });
  std::optional<ScopedBeforeCancel> continuing;
  if (std::getenv(kContinueVariable) != nullptr) continuing.emplace([cupsd](int) { ::kill(cupsd, SIGCONT); });
  PrintTwoPages();
  ADD_FAILURE() << "the job ran to its end after the signal";
}

// SIGTERM while the server is stopped after the job's creation: the program ends with 143
// within the cancel's bound, and the job is cancelled once the server continues, or named on
// standard error when it does not.
TEST(CupsCleanupTest, ASignalWhileTheServerIsStoppedCancelsTheJobOrNamesIt) {
  for (const bool continues : {true, false}) {
    const char* what = continues ? "the server continues when the cancel begins" : "the server stays stopped";
    PrivateCupsServer server;
    ASSERT_TRUE(server.Running());
    ScratchDirectory scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kServerVariable), server.Socket());
    environment.insert(QString::fromLatin1(kPidVariable), QString::number(server.Pid()));
    if (continues) environment.insert(QString::fromLatin1(kContinueVariable), QStringLiteral("1"));
    const Outcome run = RunChild(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=CupsCleanupChild.*")},
                                 environment, scratch.Path());
    server.Resume();
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << what << "\n" << run.out << run.err;
    const std::string note = "taxprint: " + MayRemain(server, 1) + "\n";
    if (continues) {
      EXPECT_EQ(run.err.find("may remain"), std::string::npos) << what << "\n" << run.err;
    } else {
      EXPECT_NE(run.err.find(note), std::string::npos) << what << "\n" << run.err;
      server.Admin(QStringLiteral("cancel"), {QStringLiteral("1")});
    }
    EXPECT_EQ(server.PendingJobs(), "") << what;
  }
}

}  // namespace
