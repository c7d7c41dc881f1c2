/*
 * Tests PdfFileDestination, which writes one print job as one PDF file in a given folder. Open
 * returns the paper geometry, AddPage adds each page, and Finish writes the file, whose path
 * Describe gives. The file is named after the base name, with "-N" added when that name is taken,
 * so no existing file is replaced. A job that is aborted, or destroyed before Finish, leaves no
 * file. A folder that cannot be written fails at Open, and the new file's mode follows the umask.
 */
#include "platform/PdfFileDestination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Exceptions.h"
#include "tests/support/TestFiles.h"

namespace {

// One page on the default paper with a single navy line of width 8, enough for pdfinfo to count
// the page.
PageRecord PageWithALine() {
  PageRecord page;
  page.paper = DefaultPaper();
  DeviceOp line;
  line.from = QPoint(239, 239);
  line.to = QPoint(3911, 239);
  line.pen = TPen{clNavy, 8};
  page.ops.push_back(line);
  return page;
}

int PdfPages(const QString& path) {
  const std::string info = RunCommand(QStringLiteral("pdfinfo"), {path});
  const auto at = info.find("Pages:");
  // Returns -1 when pdfinfo prints no page count; stoi skips the spaces that follow the 6
  // characters of "Pages:".
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(PdfFileDestinationTest, AJobBecomesOneFileWithItsPages) {
  ScratchDirectory scratch;
  PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
  const PaperGeometry paper = destination.Open();
  EXPECT_EQ(paper.paperPixels, QSize(4961, 7016));
  destination.AddPage(PageWithALine());
  destination.AddPage(PageWithALine());
  destination.Finish();
  EXPECT_EQ(scratch.Files(), QStringList{QStringLiteral("invoice.pdf")});
  EXPECT_EQ(destination.Describe(), scratch.FilePath(QStringLiteral("invoice.pdf")));
  EXPECT_EQ(PdfPages(destination.Describe()), 2);
  const std::string info = RunCommand(QStringLiteral("pdfinfo"), {destination.Describe()});
  EXPECT_NE(info.find("A4"), std::string::npos) << info;
}

TEST(PdfFileDestinationTest, AnExistingFileIsNeverOverwritten) {
  ScratchDirectory scratch;
  WriteFileBytes(scratch.FilePath(QStringLiteral("invoice.pdf")), "keep me");
  WriteFileBytes(scratch.FilePath(QStringLiteral("invoice-2.pdf")), "and me");
  PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
  destination.Open();
  destination.AddPage(PageWithALine());
  destination.Finish();
  // invoice.pdf and invoice-2.pdf are taken, so the next free name is invoice-3.pdf, and both old
  // files keep their contents.
  EXPECT_EQ(destination.Describe(), scratch.FilePath(QStringLiteral("invoice-3.pdf")));
  EXPECT_EQ(ReadFileBytes(scratch.FilePath(QStringLiteral("invoice.pdf"))), QByteArray("keep me"));
  EXPECT_EQ(ReadFileBytes(scratch.FilePath(QStringLiteral("invoice-2.pdf"))), QByteArray("and me"));
  EXPECT_EQ(PdfPages(destination.Describe()), 1);
}

TEST(PdfFileDestinationTest, AnAbortedJobLeavesNothingBehind) {
  ScratchDirectory scratch;
  {
    PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
    destination.Open();
    destination.AddPage(PageWithALine());
    destination.Abort();
    EXPECT_TRUE(scratch.Files().isEmpty());
  }
  {
    // This destination is destroyed after Open and AddPage with neither Finish nor Abort, and
    // still no file may remain.
    PdfFileDestination unfinished(QDir(scratch.Path()), QStringLiteral("invoice"));
    unfinished.Open();
    unfinished.AddPage(PageWithALine());
  }
  EXPECT_TRUE(scratch.Files().isEmpty());
}

TEST(PdfFileDestinationTest, AFolderThatCannotBeWrittenFailsAtOpen) {
  // Folder permissions do not stop root, so a folder that does not exist is used instead.
  if (::geteuid() == 0) {
    // root writes anywhere; a folder that does not exist stands in for one without rights.
    PdfFileDestination destination(QDir(QStringLiteral("/nonexistent/folder")), QStringLiteral("invoice"));
    EXPECT_THROW(destination.Open(), EPrinter);
    return;
  }
  ScratchDirectory scratch;
  ::chmod(scratch.Path().toLocal8Bit().constData(), 0555);
  PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
  // The folder was made read-only (0555) just before, so creating the file must fail; write
  // permission is given back afterwards.
  EXPECT_THROW(destination.Open(), EPrinter);
  ::chmod(scratch.Path().toLocal8Bit().constData(), 0755);
}

TEST(PdfFileDestinationTest, TheFileIsReadableLikeAnyNewFile) {
  ScratchDirectory scratch;
  // With umask 022, a file created with mode 0666 ends up 0644, which is what the final check
  // expects.
  const mode_t previous = ::umask(022);
  PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
  destination.Open();
  destination.AddPage(PageWithALine());
  destination.Finish();
  ::umask(previous);
  struct stat info {};
  ASSERT_EQ(::stat(destination.Describe().toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
