// A memo of a picture gives the picture read before while its file stays as it was, and reads
// the file again when anything about it changed, even with its size and modification time
// put back as they were.
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/Exceptions.h"
#include "tests/support/TestFiles.h"

namespace {

// A bitmap of 8 x 8 pixels of one colour: every such file has the same size.
void WriteBitmap(const char* name, Qt::GlobalColor colour) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromLatin1(name), "BMP"));
}

QRgb Colour(const QImage& picture) { return picture.pixel(4, 4) & 0xFFFFFF; }

std::string ErrorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const Exception& error) {
    return error.Message().Bytes();
  }
  return "no error";
}

TEST(PictureMemoTest, APictureIsKeptWhileItsFileStaysAsItWasAndReadAgainWhenItChanges) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  WriteBitmap("seal.bmp", Qt::red);
  WriteBitmap("other.bmp", Qt::blue);
  PictureMemo memo;
  const QImage first = memo.Load("seal.bmp");
  EXPECT_EQ(Colour(first), 0xFF0000u);
  EXPECT_EQ(memo.Load("seal.bmp").cacheKey(), first.cacheKey());
  EXPECT_EQ(Colour(memo.Load("other.bmp")), 0x0000FFu);
  EXPECT_EQ(Colour(memo.Load("seal.bmp")), 0xFF0000u);

  // Rewritten in place with another colour, its size and modification time put back: only
  // the change time tells.
  struct stat before {};
  ASSERT_EQ(::stat("seal.bmp", &before), 0);
  WriteBitmap("seal.bmp", Qt::green);
  struct stat after {};
  ASSERT_EQ(::stat("seal.bmp", &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_size, before.st_size);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, "seal.bmp", times, 0), 0);
  EXPECT_EQ(Colour(memo.Load("seal.bmp")), 0x00FF00u);

  // A file that is gone is an error, as LoadPicture tells it.
  QFile::remove(QStringLiteral("seal.bmp"));
  const std::string expected = ErrorOf([] { LoadPicture("seal.bmp"); });
  EXPECT_NE(expected, "no error");
  EXPECT_EQ(ErrorOf([&memo] { memo.Load("seal.bmp"); }), expected);
}

}  // namespace
