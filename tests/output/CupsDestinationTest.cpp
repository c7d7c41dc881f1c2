#include "output/CupsDestination.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <optional>

#include "app/PrintCommand.h"
#include "output/DestinationChoice.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "tests/support/Errors.h"
#include "tests/support/Guards.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"

namespace {

void PrintTwoPages() {
  TPrinter* printer = Printer();
  printer->BeginDoc();
  printer->Canvas()->Pen = TPen{clNavy, 8};
  printer->Canvas()->MoveTo(239, 239);
  printer->Canvas()->LineTo(3911, 239);
  printer->NewPage();
  printer->Canvas()->LineTo(100, 100);
  printer->EndDoc();
}

// The private server's queue, looked up as a job's destination is; null (with the reason
// reported) when it is not found.
std::unique_ptr<CupsDestination> FindTheQueue() {
  CupsLookup lookup = CupsDestination::Find(QString::fromLatin1(PrivateCupsServer::kQueue));
  EXPECT_TRUE(lookup.Found()) << lookup.Message().Bytes();
  return lookup.Found() ? lookup.TakeDestination() : nullptr;
}

TEST(CupsDestinationTest, ANamedServerThatDoesNotExistIsAnErrorNamingIt) {
  // The test programs point CUPS_SERVER at a socket that cannot exist.
  EXPECT_EQ(AnyWait(PrinterError([] { Printer()->BeginDoc(); })),
            "The print server \"/nonexistent/taxprint-no-server.sock\" cannot be reached (waited N s): No such file or directory.");
  EXPECT_FALSE(Printer()->Printing());
}

TEST(CupsDestinationTest, AJobArrivesInTheDefaultQueueAsAPdfOfTwoPages) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  ScratchDirectory scratch;
  PrintTwoPages();
  EXPECT_TRUE(scratch.Files().isEmpty()) << "no PDF file when a queue takes the job";
  const QString target = Printer()->LastJobTarget();
  EXPECT_TRUE(target.contains(QString::fromLatin1(PrivateCupsServer::kQueue))) << target.toStdString();
  const int job = JobIdFrom(target);
  ASSERT_GT(job, 0) << target.toStdString();
  const QByteArray document = ReadFileBytes(server.JobDocument(job));
  EXPECT_TRUE(document.startsWith("%PDF-"));
  WriteFileBytes(scratch.FilePath(QStringLiteral("job.pdf")), document);
  EXPECT_EQ(PdfPages(scratch.FilePath(QStringLiteral("job.pdf"))), 2);
}

TEST(CupsDestinationTest, AQueueThatRejectsJobsGivesThePrintServersReason) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  int rc = 0;
  server.Admin(QStringLiteral("cupsreject"), {QString::fromLatin1(PrivateCupsServer::kQueue)}, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(PrinterError([] { Printer()->BeginDoc(); }), std::string("Destination \"") + PrivateCupsServer::kQueue + "\" is not accepting jobs.");
  EXPECT_FALSE(Printer()->Printing());
}

TEST(CupsDestinationTest, AServerThatStopsDuringTheJobGivesAPrinterError) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  Printer()->BeginDoc();
  Printer()->Canvas()->LineTo(100, 100);
  server.Stop();
  // The document is sent only now: the server's absence is found here, and named.
  EXPECT_EQ(AnyWait(PrinterError([] { Printer()->EndDoc(); })),
            "The print server \"" + server.Socket().toStdString() + "\" cannot be reached (waited N s): No such file or directory.");
  EXPECT_TRUE(Printer()->Printing());
  Printer()->Abort();
  EXPECT_FALSE(Printer()->Printing());
}

// A print that fails leaves no job of ours at the server, whether it fails while the pages are
// drawn or while the document is on its way, and the user sees the first failure.
TEST(CupsDestinationTest, AFailedPrintLeavesNoJobInTheQueue) {
  struct Case {
    const char* what;
    bool stamp;
    const char* stagedFault;  // fails the submission after the job exists at the server
    const char* shown;
  };
  const Case cases[] = {
      {"a missing Stamp.bmp", false, nullptr, "Cannot open file Stamp.bmp"},
      {"a failure between the job's creation and the end of its document", true, "the line to the printer broke",
       "the line to the printer broke"},
  };
  for (const Case& c : cases) {
    PrivateCupsServer server;
    ASSERT_TRUE(server.Running());
    ScratchDirectory scratch(c.stamp ? ScratchDirectory::Stamp::Sample : ScratchDirectory::Stamp::None);
    int jobsCreated = 0;
    std::optional<ScopedSubmissionFault> staged;
    if (c.stagedFault != nullptr) {
      staged.emplace([&jobsCreated, fault = std::string(c.stagedFault)](int jobId) {
        if (jobId > 0) ++jobsCreated;
        return fault;
      });
    }
    const std::string shown = ThrownMessage<Exception>([] { PrintSampleInvoice(); }, "");
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_FALSE(Printer()->Printing()) << c.what;
    if (c.stagedFault != nullptr) {
      EXPECT_EQ(jobsCreated, 1) << c.what << ": the job reached the server";
    }
    EXPECT_EQ(server.PendingJobs(), "") << c.what;
    EXPECT_TRUE(scratch.Files().isEmpty()) << c.what << ": no PDF file instead";
  }
}

TEST(CupsDestinationDeathTest, CallsBeforeOpenStopTheProgram) {
  // Forked: a fresh process would run this test from the start, print server and all, and the
  // server it started would outlive it and hold the death test's pipe open.
  GTEST_FLAG_SET(death_test_style, "fast");
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  std::unique_ptr<CupsDestination> queue = FindTheQueue();
  ASSERT_NE(queue, nullptr);
  EXPECT_DEATH(queue->AddPage(PageRecord{}), "broken precondition: open_");
  EXPECT_DEATH(queue->Finish(), "broken precondition: open_");
  EXPECT_DEATH(queue->Describe(), "broken precondition: open_");
}

// Whoever names a destination (the environment, the user's lpoptions) gets an error naming
// it when it is missing, never a job on another queue or in a PDF file.
TEST(CupsDestinationTest, ANamedDestinationThatDoesNotExistIsAnErrorNamingIt) {
  PrivateCupsServer server;  // its queue is the default: a silent diversion would reach it
  ASSERT_TRUE(server.Running());
  ScratchDirectory scratch;
  const QString lpoptions = scratch.FilePath(QStringLiteral("home/.cups/lpoptions"));
  struct Case {
    const char* variable;  // set to "nosuch"; nullptr: the user's lpoptions names it
    std::string shown;
  };
  const Case cases[] = {
      {"PRINTER", "The printer \"nosuch\" named by PRINTER does not exist."},
      {"LPDEST", "The printer \"nosuch\" named by LPDEST does not exist."},
      {nullptr, "The printer \"nosuch\" named by " + lpoptions.toStdString() + " does not exist."},
  };
  for (const Case& c : cases) {
    std::optional<ScopedEnvironment> naming;
    if (c.variable != nullptr) {
      naming.emplace(c.variable, "nosuch");
    } else {
      ASSERT_TRUE(QDir().mkpath(scratch.FilePath(QStringLiteral("home/.cups"))));
      WriteFileBytes(lpoptions, "Dest InvoiceQueue media=A4\nDefault nosuch\n");
      naming.emplace("HOME", QFile::encodeName(scratch.FilePath(QStringLiteral("home"))).constData());
    }
    const std::string shown = ThrownMessage<EPrinter>([] { Printer()->BeginDoc(); }, "");
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(Printer()->Printing()) << c.shown;
  }
  EXPECT_TRUE(QDir(scratch.Path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty()) << "no PDF file";
  EXPECT_EQ(server.PendingJobs(), "");
  EXPECT_EQ(PrinterError([] { OpenQueueDestination(QStringLiteral("nosuch")); }), "The printer \"nosuch\" does not exist.");
}

// A server that takes the connection and then answers nothing: the wait ends at the bound
// with an error naming the server and the time waited.
TEST(CupsDestinationTest, AServerThatAnswersNothingIsAnErrorAtTheBound) {
  const ShortPrintServerBound bound(1500);
  ScratchDirectory scratch;
  {
    const SilentPrintServer silent;
    EXPECT_EQ(PrinterError([] { Printer()->BeginDoc(); }),
              "The print server \"" + silent.Socket().toStdString() + "\" did not answer within 1.5 s.");
    EXPECT_THROW(OpenQueueDestination(QStringLiteral("InvoiceQueue")), EPrinter);
  }
  {
    PrivateCupsServer stopped;
    ASSERT_TRUE(stopped.Running());
    stopped.Pause();
    EXPECT_EQ(PrinterError([] { Printer()->BeginDoc(); }),
              "The print server \"" + stopped.Socket().toStdString() + "\" did not answer within 1.5 s.");
    stopped.Resume();
    EXPECT_EQ(stopped.PendingJobs(), "");
  }
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(scratch.Files().isEmpty()) << "no PDF file instead";
}

bool SomethingAnswersAtTheDefaultServerPlace() {
  if (QFile::exists(QStringLiteral("/run/cups/cups.sock"))) return true;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(631);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

// libcups is opened on the first print. When it cannot be, a job nobody directed anywhere
// still prints into a PDF file, and one that was directed is an error that says why.
TEST(CupsDestinationTest, WithoutThePrintingLibraryOnlyAnUndirectedJobBecomesAPdfFile) {
  ScratchDirectory scratch;
  ASSERT_TRUE(QDir().mkpath(scratch.FilePath(QStringLiteral("home"))));
  ASSERT_TRUE(QDir().mkpath(scratch.FilePath(QStringLiteral("serverroot"))));
  const ScopedEnvironment home("HOME", QFile::encodeName(scratch.FilePath(QStringLiteral("home"))).constData());
  const ScopedEnvironment serverRoot("CUPS_SERVERROOT", QFile::encodeName(scratch.FilePath(QStringLiteral("serverroot"))).constData());
  const ScopedEnvironment noServer("CUPS_SERVER", nullptr);
  const ScopedLibcupsFile missing("libcups-missing.so.2");
  const std::string unloaded =
      "The printing library libcups-missing.so.2 could not be loaded: libcups-missing.so.2: cannot open shared object "
      "file: No such file or directory.";
  struct Case {
    const char* variable;  // set to `value`; nullptr: nothing names a destination or server
    const char* value;
  };
  const Case cases[] = {{"CUPS_SERVER", "printhost"}, {"PRINTER", "InvoiceQueue"}, {"LPDEST", "InvoiceQueue"}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    std::optional<ScopedEnvironment> naming;
    if (c.variable != nullptr) naming.emplace(c.variable, c.value);
    if (c.variable == nullptr && SomethingAnswersAtTheDefaultServerPlace()) {
      // A real print server would get the job if the library were loaded after all.
      continue;
    }
    const std::string shown = PrinterError([] {
      Printer()->BeginDoc();
      Printer()->Canvas()->LineTo(100, 100);
      Printer()->EndDoc();
    });
    if (c.variable != nullptr) {
      EXPECT_EQ(shown, unloaded) << c.variable;
    } else {
      EXPECT_EQ(shown, "(no error)");
      EXPECT_TRUE(Printer()->LastJobTarget().endsWith(QStringLiteral(".pdf"))) << Printer()->LastJobTarget().toStdString();
    }
    EXPECT_FALSE(Printer()->Printing());
  }
  EXPECT_EQ(QDir(scratch.Path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
}

// A job the server cancels while its document is on the way is never reported as printed.
TEST(CupsDestinationTest, AJobTheServerCancelsOnTheWayIsAnError) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  const ScopedSubmissionFault cancelling([&server](int jobId) {
    server.Admin(QStringLiteral("cancel"), {QString::number(jobId)});
    return std::string();
  });
  const std::string shown = PrinterError(PrintTwoPages);
  Printer()->Abort();
  EXPECT_EQ(shown, "The print server cancelled job 1 of InvoiceQueue.");
  EXPECT_EQ(server.PendingJobs(), "");
}

// An abort that arrives while the window waits on the submission (from a signal, or the
// program closing) stops the worker, which cancels the job it created.
TEST(CupsDestinationTest, AnAbortDuringTheSubmissionLeavesNoJob) {
  const ShortPrintServerBound bound(1000);
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  std::unique_ptr<CupsDestination> queue = FindTheQueue();
  ASSERT_NE(queue, nullptr);
  PageRecord page;
  page.paper = queue->Open();
  queue->AddPage(page);
  int jobsCreated = 0;
  const ScopedSubmissionFault aborting([&](int jobId) {
    if (jobId > 0) ++jobsCreated;
    // The window thread handles the abort while this worker is held here; the abort gives up
    // waiting for it after the bound and the worker then finds itself stopped.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { queue->Abort(); }, Qt::BlockingQueuedConnection);
    return std::string();
  });
  EXPECT_EQ(PrinterError([&] { queue->Finish(); }), "Printing was stopped before the document reached the print server.");
  EXPECT_EQ(jobsCreated, 1);
  EXPECT_EQ(server.PendingJobs(), "");
}

}  // namespace

namespace {

std::string QueuesOrError() {
  QStringList queues;
  const std::string error = ThrownMessageUtf8<EPrinter>([&queues] { queues = ListQueues(); }, std::string());
  return error.empty() ? queues.join(QLatin1Char(',')).toStdString() : error;
}

TEST(CupsDestinationTest, TheServersQueuesAreListedByNameOrTheServersFaultIsAnError) {
  {
    PrivateCupsServer server;
    ASSERT_TRUE(server.Running());
    EXPECT_EQ(QueuesOrError(), "InvoiceQueue");
    int rc = -1;
    server.Admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Annex"), QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null")}, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(QueuesOrError(), "Annex,InvoiceQueue");
  }
  {
    PrivateCupsServer empty(PrivateCupsServer::Options{.queue = false, .extraConfiguration = QString()});
    ASSERT_TRUE(empty.Running());
    EXPECT_EQ(QueuesOrError(), "");
  }
  // The test programs point CUPS_SERVER at a socket that cannot exist.
  EXPECT_EQ(AnyWait(QueuesOrError()),
            "The print server \"/nonexistent/taxprint-no-server.sock\" cannot be reached (waited N s): No such file or directory.");
  const ShortPrintServerBound bound(300);
  const SilentPrintServer silent;
  EXPECT_EQ(QueuesOrError(), "The print server \"" + silent.Socket().toStdString() + "\" did not answer within 0.3 s.");
}

// As for the default destination: without the printing library, no server named means no queues.
TEST(CupsDestinationTest, WithoutThePrintingLibraryNoQueuesAreListedUnlessAServerIsNamed) {
  ScratchDirectory scratch;
  const ScopedEnvironment home("HOME", QFile::encodeName(scratch.Path()).constData());
  const ScopedEnvironment serverRoot("CUPS_SERVERROOT", QFile::encodeName(scratch.Path()).constData());
  const ScopedLibcupsFile missing("libcups-missing.so.2");
  {
    const ScopedEnvironment noServer("CUPS_SERVER", nullptr);
    EXPECT_EQ(QueuesOrError(), "");
  }
  EXPECT_EQ(QueuesOrError(),
            "The printing library libcups-missing.so.2 could not be loaded: libcups-missing.so.2: cannot open shared object "
            "file: No such file or directory.");
}

}  // namespace
