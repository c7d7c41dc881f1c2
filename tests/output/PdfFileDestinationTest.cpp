/*
 * Drives a PDF file destination through the order a job needs: Open reports the paper, AddPage
 * adds pages, and Finish publishes the file under a name not yet taken; Abort, or destruction
 * before Finish, leaves no file. StagedFileSystem installs a static hook with
 * SetStepFaultsForTesting. The hook records each publishing step the destination asks for and
 * returns an errno to make that step fail. This drives the fallbacks (unnamed temporary file, hard
 * link, rename that refuses to replace, copy) on any file system. Each test gets its own empty
 * ScratchDirectory.
 */
#include "output/PdfFileDestination.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/support/Errors.h"
#include "tests/support/Guards.h"
#include "tests/support/TestFiles.h"

namespace {

// The op's kind is left at its default; the shown code sets only the two ends and a navy pen 8
// pixels wide.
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

TEST(PdfFileDestinationTest, AJobBecomesOneFileWithItsPages) {
  ScratchDirectory scratch;
  PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
  const PaperGeometry paper = destination.Open();
  // This is consistent with A4 at 600 dots per inch: 210 mm / 25.4 × 600 ≈ 4961 and 297 mm ≈ 7016,
  // and pdfinfo below confirms A4.
  EXPECT_EQ(paper.paperPixels, QSize(4961, 7016));
  destination.AddPage(PageWithALine());
  destination.AddPage(PageWithALine());
  destination.Finish();
  EXPECT_EQ(scratch.Files(), QStringList{QStringLiteral("invoice.pdf")});
  // Describe gives the full path of the file that Finish wrote.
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
  // The bare name and "-2" are taken, so numbering goes on to "-3"; neither existing file is
  // opened for writing.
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
    // This destination is destroyed with a page added but neither Finish nor Abort called, and it
    // must still leave nothing.
    PdfFileDestination unfinished(QDir(scratch.Path()), QStringLiteral("invoice"));
    unfinished.Open();
    unfinished.AddPage(PageWithALine());
  }
  EXPECT_TRUE(scratch.Files().isEmpty());
}

TEST(PdfFileDestinationTest, AFolderThatCannotBeWrittenFailsAtOpen) {
  if (::geteuid() == 0) {
    // root writes anywhere; a folder that does not exist stands in for one without rights.
    PdfFileDestination destination(QDir(QStringLiteral("/nonexistent/folder")), QStringLiteral("invoice"));
    EXPECT_THROW(destination.Open(), EPrinter);
    return;
  }
  // Mode 0555 takes away write permission on the folder; it is set back to 0755 afterwards so the
  // scratch folder can be removed.
  ScratchDirectory scratch;
  ::chmod(scratch.Path().toLocal8Bit().constData(), 0555);
  PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
  // The failure comes at Open, before any page is drawn.
  EXPECT_THROW(destination.Open(), EPrinter);
  ::chmod(scratch.Path().toLocal8Bit().constData(), 0755);
}

TEST(PdfFileDestinationTest, TheFileIsReadableLikeAnyNewFile) {
  ScratchDirectory scratch;
  PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
  {
    // Under umask 022 an ordinary new file gets 0666 & ~022 = 0644, which is the mode expected
    // below.
    const ScopedUmask mask(022);
    destination.Open();
    destination.AddPage(PageWithALine());
    destination.Finish();
  }
  struct stat info {};
  ASSERT_EQ(::stat(destination.Describe().toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

using Step = PdfFileDestination::Step;

// Stages a file system without some of the steps that publish a document, and records which
// steps the destination asked for.
class StagedFileSystem {
 public:
  // The hook is static, so only one StagedFileSystem may live at a time; the destructor clears it.
  // A result of 0 lets the step go ahead for real.
  explicit StagedFileSystem(std::vector<std::pair<Step, int>> failing) : failing_(std::move(failing)) {
    PdfFileDestination::SetStepFaultsForTesting([this](Step step) {
      asked_.push_back(step);
      // The first pair that names the step decides the errno; later pairs for the same step are
      // ignored.
      for (const auto& [which, error] : failing_) {
        if (which == step) return error;
      }
      return 0;
    });
  }
  ~StagedFileSystem() { PdfFileDestination::SetStepFaultsForTesting(nullptr); }
  const std::vector<Step>& Asked() const { return asked_; }

 private:
  std::vector<std::pair<Step, int>> failing_;
  std::vector<Step> asked_;
};

// Whatever the file system lacks, the document arrives whole under a free name beside a file
// that is never touched, with an ordinary new file's permissions and no temporary file left.
TEST(PdfFileDestinationTest, FileSystemsWithoutUnnamedFilesOrHardLinksStillGetTheFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<Step, int>> failing;
    std::vector<Step> asked;  // the first name is taken; a copy is asked for once it is created
  };
  // Trace of the FAT case: the unnamed file is refused, so a named temporary file is made. Its
  // link is refused with EPERM. A rename that refuses to replace is then tried on invoice.pdf,
  // which is taken, and then on invoice-2.pdf, which succeeds.
  const Case cases[] = {
      {"everything", {}, {Step::UnnamedFile, Step::Link, Step::Link}},
      {"no unnamed files", {{Step::UnnamedFile, EOPNOTSUPP}}, {Step::UnnamedFile, Step::Link, Step::Link}},
      {"no hard links", {{Step::Link, EPERM}}, {Step::UnnamedFile, Step::Link, Step::Copy}},
      {"neither (a FAT file system)",
       {{Step::UnnamedFile, EOPNOTSUPP}, {Step::Link, EPERM}},
       {Step::UnnamedFile, Step::Link, Step::NoReplaceRename, Step::NoReplaceRename}},
      {"neither, nor a rename that refuses to replace",
       {{Step::UnnamedFile, EOPNOTSUPP}, {Step::Link, EOPNOTSUPP}, {Step::NoReplaceRename, EINVAL}},
       {Step::UnnamedFile, Step::Link, Step::NoReplaceRename, Step::Copy}},
  };
  // Each case gets a fresh folder whose first name is already taken.
  for (const Case& c : cases) {
    ScratchDirectory scratch;
    WriteFileBytes(scratch.FilePath(QStringLiteral("invoice.pdf")), "keep me");
    // The hook is installed before the destination is built, so steps taken during Open are seen
    // too.
    const StagedFileSystem staged(c.failing);
    PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
    {
      const ScopedUmask mask(022);
      destination.Open();
      destination.AddPage(PageWithALine());
      destination.AddPage(PageWithALine());
      destination.Finish();
    }
    EXPECT_EQ(staged.Asked(), c.asked) << c.what;
    EXPECT_EQ(destination.FilePath(), scratch.FilePath(QStringLiteral("invoice-2.pdf"))) << c.what;
    // Exactly these two names are listed, so no temporary file or partial copy is left.
    EXPECT_EQ(scratch.Files(), (QStringList{QStringLiteral("invoice-2.pdf"), QStringLiteral("invoice.pdf")})) << c.what;
    EXPECT_EQ(ReadFileBytes(scratch.FilePath(QStringLiteral("invoice.pdf"))), QByteArray("keep me")) << c.what;
    EXPECT_EQ(PdfPages(destination.FilePath()), 2) << c.what;
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(destination.FilePath()).constData(), &info), 0) << c.what;
    // The mode is the same whichever route published the file, including a copy.
    EXPECT_EQ(info.st_mode & 0777, 0644u) << c.what;
  }
}

// A failure on the way leaves nothing: neither the temporary file nor a part of the copy.
TEST(PdfFileDestinationTest, AFailedOrAbandonedJobLeavesNothingWhateverTheFileSystem) {
  // The same failure is run once with an unnamed temporary file and once with a named one.
  for (const bool unnamed : {true, false}) {
    const std::string what = unnamed ? "unnamed temporary file" : "named temporary file";
    // Every publishing route is refused; the copy fails with ENOSPC, and that is the error
    // reported.
    std::vector<std::pair<Step, int>> failing{{Step::Link, EPERM}, {Step::NoReplaceRename, EINVAL}, {Step::Copy, ENOSPC}};
    // Refusing unnamed files forces a named temporary file, which shows in the folder while the
    // job runs.
    if (!unnamed) failing.emplace_back(Step::UnnamedFile, EOPNOTSUPP);
    ScratchDirectory scratch;
    const StagedFileSystem staged(failing);
    PdfFileDestination destination(QDir(scratch.Path()), QStringLiteral("invoice"));
    destination.Open();
    destination.AddPage(PageWithALine());
    EXPECT_EQ(scratch.Files().size(), unnamed ? 0 : 1) << what << ": the temporary file while the job runs";
    // The message names the first candidate name and ends with the system's text for ENOSPC.
    EXPECT_EQ(PrinterError([&] { destination.Finish(); }),
              "Cannot write the PDF file " + scratch.FilePath(QStringLiteral("invoice.pdf")).toStdString() +
                  ": No space left on device")
        << what;
    // After the failed Finish, both the temporary file and any part of the copy must be gone.
    EXPECT_TRUE(scratch.Files().isEmpty()) << what << ": " << scratch.Files().join(' ').toStdString();
    // Abort may follow a failed Finish.
    destination.Abort();

    // A second job in the same folder is aborted after one page and must also leave nothing.
    PdfFileDestination abandoned(QDir(scratch.Path()), QStringLiteral("invoice"));
    abandoned.Open();
    abandoned.AddPage(PageWithALine());
    abandoned.Abort();
    EXPECT_TRUE(scratch.Files().isEmpty()) << what << ": an aborted job";
  }
}

// The current folder is used through a handle, never through its name: a folder named in code
// page 949 on a UTF-8 system (its name is not valid UTF-8) gets the file like any other.
TEST(PdfFileDestinationTest, AFolderWhoseNameIsNotValidTextGetsTheFile) {
  ScratchDirectory scratch;
  // The folder is made and entered with raw bytes through mkdir and chdir, never as a QString.
  const QByteArray folder = QFile::encodeName(scratch.Path()) + "/\xbc\xbc\xb1\xdd\xb0\xe8\xbb\xea\xbc\xad";  // 세금계산서
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  ASSERT_EQ(::chdir(folder.constData()), 0);
  // A default-built destination writes into the current working directory under a name with an
  // 8-digit and a 6-digit stamp.
  PdfFileDestination destination;
  destination.Open();
  destination.AddPage(PageWithALine());
  destination.Finish();
  std::vector<std::string> names;
  // The folder is listed by its raw bytes, not through Qt's text file names.
  DIR* listing = ::opendir(folder.constData());
  ASSERT_NE(listing, nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^tax-invoice-\\d{8}-\\d{6}\\.pdf$")).match(QString::fromStdString(names[0])).hasMatch())
      << names[0];
  EXPECT_EQ(QFileInfo(destination.FilePath()).fileName().toStdString(), names[0]);
  // A relative name works because the working directory is now the new folder.
  EXPECT_EQ(PdfPages(QString::fromStdString(names[0])), 1);  // read from inside the folder
}

// NewFile is for exactly one name: a taken one is refused, before a page is drawn and again
// if it is taken while the job runs, and the file under it is left as it was.
TEST(PdfFileDestinationTest, ANewFileJobRefusesATakenNameAndLeavesThatFileAlone) {
  ScratchDirectory scratch;
  const QString path = scratch.FilePath(QStringLiteral("invoice.pdf"));
  const std::string refused = "The file " + path.toStdString() + " already exists; it is not replaced.";
  WriteFileBytes(path, "keep me");
  // NewFile returns a pointer to a destination bound to exactly this path.
  const auto early = PdfFileDestination::NewFile(path);
  // The refusal comes at Open, before any page, and the existing file is left unchanged.
  EXPECT_EQ(PrinterError([&] { early->Open(); }), refused);
  EXPECT_EQ(ReadFileBytes(path), QByteArray("keep me"));
  EXPECT_EQ(scratch.Files(), QStringList{QStringLiteral("invoice.pdf")});

  QFile::remove(path);
  const auto late = PdfFileDestination::NewFile(path);
  late->Open();
  late->AddPage(PageWithALine());
  // The name is taken after Open but before Finish, and Finish must not replace it.
  WriteFileBytes(path, "taken meanwhile");
  EXPECT_EQ(PrinterError([&] { late->Finish(); }), refused);
  EXPECT_EQ(ReadFileBytes(path), QByteArray("taken meanwhile"));
  // The refused job leaves no temporary file next to the file that took its name.
  EXPECT_EQ(scratch.Files(), QStringList{QStringLiteral("invoice.pdf")});

  QFile::remove(path);
  const auto free = PdfFileDestination::NewFile(path);
  free->Open();
  free->AddPage(PageWithALine());
  free->Finish();
  EXPECT_EQ(free->FilePath(), path);
  EXPECT_EQ(PdfPages(path), 1);
}

}  // namespace
