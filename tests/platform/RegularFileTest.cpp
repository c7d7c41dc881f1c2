/*
 * Tests ReadRegularFile, which returns a file's bytes or a fault together with an errno value. A
 * regular file within the byte bound is read whole. Too large, missing and not-regular paths each
 * give a distinct fault and no bytes.
 */
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>

#include "tests/support/TestFiles.h"

namespace {

// A file of exactly maxBytes (10 of 10) is accepted, and one byte over the bound gives TooLarge.
// Only CannotOpen carries an errno.
TEST(RegularFileTest, AFileIsReadWholeUpToTheBoundAndEachFaultIsTold) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  WriteFileBytes(QStringLiteral("ten"), QByteArray("0123456789"));
  QDir().mkdir(QStringLiteral("folder"));
  struct Case {
    const char* path;
    qint64 maxBytes;
    RegularFile::Fault fault;
    int error;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"ten", 10, RegularFile::Fault::None, 0, "0123456789"},
      {"ten", 9, RegularFile::Fault::TooLarge, 0, ""},
      {"missing", 10, RegularFile::Fault::CannotOpen, ENOENT, ""},
      {"folder", 10, RegularFile::Fault::NotRegular, 0, ""},
  };
  for (const Case& c : cases) {
    const RegularFile file = ReadRegularFile(c.path, c.maxBytes);
    EXPECT_EQ(file.fault, c.fault) << c.path << " " << c.maxBytes;
    EXPECT_EQ(file.error, c.error) << c.path;
    EXPECT_EQ(file.bytes, c.bytes) << c.path;
  }
}

// Files the kernel makes up as they are read say they are empty: what is read counts, not
// the size the file system gives.
TEST(RegularFileTest, AFileLongerThanItsStatedSizeIsReadToItsEnd) {
  // /proc/self/status reports a size of zero yet holds more than 8 bytes, so the 8-byte bound is
  // checked against the bytes actually read.
  const RegularFile status = ReadRegularFile("/proc/self/status", 1 << 20);
  ASSERT_EQ(status.fault, RegularFile::Fault::None);
  EXPECT_TRUE(status.bytes.startsWith("Name:")) << status.bytes.left(40).toStdString();
  EXPECT_TRUE(status.bytes.contains("\nPid:"));
  EXPECT_EQ(ReadRegularFile("/proc/self/status", 8).fault, RegularFile::Fault::TooLarge);
}

}  // namespace
