/*
 * Tests how a click on the window meets faults in the printing system: a private CUPS server that
 * stops mid-job, a queue that rejects jobs, and a PDF folder that cannot be written. Each fault
 * must give exactly one message and leave no job open. After the fault is removed, the next click
 * must produce a two-page result without adding a message. ReadOnlyFolder holds write permission
 * away for as long as it lives, and PagesOfLastQueuedJob counts the pages the server received for
 * the last job.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTimer>
#include <optional>
#include <utility>

#include "output/PdfFileDestination.h"
#include "platform/Printer.h"
#include "tests/support/Errors.h"
#include "tests/support/PageQueries.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/WindowTest.h"

namespace {

// Takes the write permission away from a folder while it lives.
class ReadOnlyFolder {
 public:
  // 0555 keeps the folder readable and enterable but not writable, and the destructor returns it
  // to 0755. Copying is deleted, so only one object restores the mode.
  explicit ReadOnlyFolder(QByteArray path) : path_(std::move(path)) { ::chmod(path_.constData(), 0555); }
  ~ReadOnlyFolder() { ::chmod(path_.constData(), 0755); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  QByteArray path_;
};

// Faults of the printing system met by a click: each is shown, leaves no job open and nothing
// half written, and the next click prints two pages once the fault is gone.
class PrintingFaultsTest : public WindowTest {
 protected:
  // A job id of 0 means nothing was queued. The function then returns -1, so a check for 2 pages
  // fails instead of reading a missing document.
  int PagesOfLastQueuedJob(const PrivateCupsServer& server) {
    const int job = JobIdFrom(Printer()->LastJobTarget());
    if (job == 0) return -1;
    // The server's stored document is copied into the scratch folder under a .pdf name before its
    // pages are counted.
    WriteFileBytes(scratch_.FilePath(QStringLiteral("job.pdf")), ReadFileBytes(server.JobDocument(job)));
    return PdfPages(scratch_.FilePath(QStringLiteral("job.pdf")));
  }
};

TEST_F(PrintingFaultsTest, ThePrintServerStopsWhileTheJobIsOpen) {
  auto server = std::make_unique<PrivateCupsServer>();
  ASSERT_TRUE(server->Running());
  const std::string socket = server->Socket().toStdString();
  // Runs while the first page is handed over, between BeginPrint and EndPrint.
  QTimer::singleShot(0, [&] { server->Stop(); });
  Click();
  ASSERT_EQ(shown_.size(), 1u);
  // The number of seconds waited varies between runs, so the shown text passes through AnyWait and
  // is compared with N in its place.
  EXPECT_EQ(AnyWait(shown_[0]), "The print server \"" + socket + "\" cannot be reached (waited N s): No such file or directory.");
  EXPECT_FALSE(Printer()->Printing());

  // Resetting first destroys the stopped server before the new one is built. Assigning make_unique
  // directly would construct the new server while the old one still existed.
  server.reset();
  server = std::make_unique<PrivateCupsServer>();
  ASSERT_TRUE(server->Running());
  Click();
  // The successful click adds no message, so shown_ still holds only the fault's.
  EXPECT_EQ(shown_.size(), 1u) << shown_.back();
  EXPECT_EQ(PagesOfLastQueuedJob(*server), 2);
}

TEST_F(PrintingFaultsTest, TheDefaultQueueStopsAcceptingJobs) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  const QString queue = QString::fromLatin1(PrivateCupsServer::kQueue);
  // cupsreject makes the default queue refuse new jobs, and cupsaccept below undoes it.
  server.Admin(QStringLiteral("cupsreject"), {queue});
  Click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], std::string("Destination \"") + PrivateCupsServer::kQueue + "\" is not accepting jobs.");
  EXPECT_FALSE(Printer()->Printing());

  server.Admin(QStringLiteral("cupsaccept"), {queue});
  Click();
  EXPECT_EQ(shown_.size(), 1u) << shown_.back();
  EXPECT_EQ(PagesOfLastQueuedJob(server), 2);
}

TEST_F(PrintingFaultsTest, ThePdfPrintersFolderCannotBeWritten) {
  SetPrintDestinationFactory([] { return std::make_unique<PdfFileDestination>(); });
  const QString folder = scratch_.FilePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_TRUE(QFile::copy(QStringLiteral("Stamp.bmp"), folder + QStringLiteral("/Stamp.bmp")));
  // The PDF destination writes into the current folder, which also holds a copy of Stamp.bmp so
  // the stamp can still be found.
  QDir::setCurrent(folder);
  const QByteArray path = QFile::encodeName(folder);
  std::optional<ReadOnlyFolder> readOnly;
  std::string expected;
  if (::geteuid() == 0) {
    // Permissions do not stop root: a folder that no longer exists does.
    ::unlink((path + "/Stamp.bmp").constData());
    ::rmdir(path.constData());
    ASSERT_TRUE(QDir().mkdir(scratch_.FilePath(QStringLiteral("stamp"))));
    // A removed folder has no path any more.
    expected = "Cannot write a PDF file in the current folder: No such file or directory";
  } else {
    // The optional lets the non-root branch hold the folder read-only until it is reset before the
    // second click.
    readOnly.emplace(path);
    expected = "Cannot write a PDF file in " + folder.toStdString() + ": Permission denied";
  }
  Click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], expected);
  EXPECT_FALSE(Printer()->Printing());
  if (::geteuid() != 0) {
    // Hidden files are listed too, so any half-written PDF would show up beside the stamp.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Stamp.bmp")});
    readOnly.reset();
  } else {
    // The removed folder is rebuilt with the stamp copied from the scratch folder and made current
    // again, because the old current folder no longer exists.
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::copy(scratch_.FilePath(QStringLiteral("Stamp.bmp")), folder + QStringLiteral("/Stamp.bmp")));
    QDir::setCurrent(folder);
  }

  Click();
  EXPECT_EQ(shown_.size(), 1u) << shown_.back();
  // Exactly one PDF, from the second click, must be in the folder.
  const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_EQ(PdfPages(folder + QLatin1Char('/') + pdfs[0]), 2);
}

}  // namespace
