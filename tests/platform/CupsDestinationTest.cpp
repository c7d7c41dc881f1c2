/*
 * Tests printing through CUPS against a private print server that each test starts itself. With no
 * server, there is no default destination. With a server, a job of two pages arrives in the queue
 * as a PDF, and pdfinfo counts its pages. A queue that rejects jobs makes BeginDoc fail with the
 * server's reason. A server stopped mid-job makes EndDoc fail and leaves the job open until Abort.
 */
#include "platform/CupsDestination.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"

namespace {

void PrintTwoPages() {
  TPrinter* printer = Printer();
  printer->BeginDoc();
  printer->Canvas()->Pen = TPen{clNavy, 8};
  printer->Canvas()->MoveTo(239, 239);
  printer->Canvas()->LineTo(3911, 239);
  // NewPage between the two lines makes the job two pages long; EndDoc then hands it to the
  // destination.
  printer->NewPage();
  printer->Canvas()->LineTo(100, 100);
  printer->EndDoc();
}

TEST(CupsDestinationTest, WithoutAServerThereIsNoDefaultDestination) {
  EXPECT_EQ(CupsDestination::Default(), nullptr);
}

TEST(CupsDestinationTest, AJobArrivesInTheDefaultQueueAsAPdfOfTwoPages) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  ScratchDirectory scratch;
  PrintTwoPages();
  // When a queue accepts the job, no PDF file is written into the working folder.
  EXPECT_TRUE(scratch.Files().isEmpty()) << "no PDF file when a queue takes the job";
  const QString target = Printer()->LastJobTarget();
  EXPECT_TRUE(target.contains(QString::fromLatin1(PrivateCupsServer::kQueue))) << target.toStdString();
  const int job = JobIdFrom(target);
  ASSERT_GT(job, 0) << target.toStdString();
  const QByteArray document = ReadFileBytes(server.JobDocument(job));
  EXPECT_TRUE(document.startsWith("%PDF-"));
  WriteFileBytes(scratch.FilePath(QStringLiteral("job.pdf")), document);
  const std::string info = RunCommand(QStringLiteral("pdfinfo"), {scratch.FilePath(QStringLiteral("job.pdf"))});
  // pdfinfo pads the field name with spaces, so the exact text includes them.
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

TEST(CupsDestinationTest, AQueueThatRejectsJobsGivesThePrintServersReason) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  int rc = 0;
  // cupsreject makes the queue refuse new jobs, so the refusal comes at BeginDoc, before anything
  // is drawn.
  server.Admin(QStringLiteral("cupsreject"), {QString::fromLatin1(PrivateCupsServer::kQueue)}, &rc);
  ASSERT_EQ(rc, 0);
  try {
    Printer()->BeginDoc();
    FAIL() << "the job was accepted";
  } catch (const EPrinter& error) {
    EXPECT_EQ(error.Message().Bytes(), std::string("Destination \"") + PrivateCupsServer::kQueue + "\" is not accepting jobs.");
  }
  EXPECT_FALSE(Printer()->Printing());
}

TEST(CupsDestinationTest, AServerThatStopsDuringTheJobGivesAPrinterError) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  Printer()->BeginDoc();
  Printer()->Canvas()->LineTo(100, 100);
  server.Stop();
  EXPECT_THROW(Printer()->EndDoc(), EPrinter);
  // A failed EndDoc keeps the job open; only Abort ends it.
  EXPECT_TRUE(Printer()->Printing());
  Printer()->Abort();
  EXPECT_FALSE(Printer()->Printing());
}

}  // namespace
