/*
 * Tests SaveFileWhole, which replaces a file's entire content and keeps an existing file's
 * permission bits. SetSaveStepFaultsForTesting makes one named step (create, write, sync,
 * permissions or rename) fail with a chosen errno. Every failure must throw ESaveError naming the
 * path and the system's reason, leave the old bytes in place, and leave no extra entry in the
 * folder. TearDown clears the hook so that a fault cannot leak into the next test.
 */
#include "platform/SaveFileWhole.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "tests/support/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

// The permission bits of a file.
mode_t ModeOf(const QString& path) {
  // Zero-initialised, so a failed stat yields mode 0 and the expectation records the failure.
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits.
  return info.st_mode & 07777;
}

// Everything in a folder, hidden files too.
QStringList Entries(const QString& folder) {
  // Hidden and System entries are included so that a leftover temporary file would show up.
  // Sorting by name keeps the comparison stable.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class SaveFileWholeTest : public ::testing::Test {
 protected:
  void TearDown() override { SetSaveStepFaultsForTesting(nullptr); }
};

TEST_F(SaveFileWholeTest, ReplacesTheBytesAndKeepsTheOldPermissions) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  const QString path = scratch.FilePath(QStringLiteral("a.json"));
  // The old content is longer than the new, so any trailing old bytes left behind would show in
  // the read-back.
  WriteFileBytes(path, "old, and longer than the new");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  SaveFileWhole(path, "new\n");
  EXPECT_EQ(ReadFileBytes(path), "new\n");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Entries(scratch.Path()), QStringList{QStringLiteral("a.json")});

  // A new file is an ordinary one.
  const mode_t previous = ::umask(027);
  SaveFileWhole(scratch.FilePath(QStringLiteral("b.json")), "b");
  ::umask(previous);
  EXPECT_EQ(ModeOf(scratch.FilePath(QStringLiteral("b.json"))), 0640u);
}

TEST_F(SaveFileWholeTest, AFailedStepLeavesTheOldFileWholeAndNoTemporaryFile) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  const QString path = scratch.FilePath(QStringLiteral("a.json"));
  struct Case {
    SaveStep step;
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {SaveStep::Create, EROFS, "Read-only file system"},   {SaveStep::Write, ENOSPC, "No space left on device"},
      {SaveStep::Sync, EIO, "Input/output error"},          {SaveStep::Permissions, EPERM, "Operation not permitted"},
      {SaveStep::Rename, ENOSPC, "No space left on device"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(path, "old");
    // The hook returns the errno for the chosen step and 0 for every other step. c is captured by
    // reference and stays valid for the whole loop pass.
    SetSaveStepFaultsForTesting([&c](SaveStep step) { return step == c.step ? c.error : 0; });
    EXPECT_EQ(ThrownMessageUtf8<ESaveError>([&] { SaveFileWhole(path, "new"); }, "(saved)"),
              ("Cannot save the file " + path + ": " + c.reason).toStdString());
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(Entries(scratch.Path()), QStringList{QStringLiteral("a.json")}) << c.reason;
  }
  // The next save works.
  SetSaveStepFaultsForTesting(nullptr);
  SaveFileWhole(path, "new");
  EXPECT_EQ(ReadFileBytes(path), "new");
}

// A missing parent folder gives ENOENT's text. Root bypasses permission bits, so the locked-folder
// half returns early for root.
TEST_F(SaveFileWholeTest, AFolderThatCannotBeWrittenIsNamedWithTheSystemsReason) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  const QString path = scratch.FilePath(QStringLiteral("none/a.json"));
  EXPECT_EQ(ThrownMessageUtf8<ESaveError>([&] { SaveFileWhole(path, "new"); }, "(saved)"),
            ("Cannot save the file " + path + ": No such file or directory").toStdString());

  // Permissions hold back everyone but root.
  if (::geteuid() == 0) return;
  const QString folder = scratch.FilePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkdir(folder));
  WriteFileBytes(folder + QStringLiteral("/a.json"), "old");
  // 0500 lets the folder be read and entered but not written. The chmod to 0700 afterwards lets
  // the scratch directory be removed.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
  EXPECT_EQ(ThrownMessageUtf8<ESaveError>([&] { SaveFileWhole(folder + QStringLiteral("/a.json"), "new"); }, "(saved)"),
            ("Cannot save the file " + folder + "/a.json: Permission denied").toStdString());
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/a.json")), "old");
}

}  // namespace
