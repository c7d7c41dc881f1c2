#include "platform/Bitmap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstring>
#include <future>

#include "platform/Exceptions.h"
#include "tests/support/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* kNotValid = "Bitmap image is not valid";
constexpr const char* kShort = "Stream read error";

// The message LoadFromFile raises, or "" when the file loads.
std::string LoadError(const QString& path, TBitmap* bitmap = nullptr) {
  TBitmap local;
  TBitmap& target = bitmap != nullptr ? *bitmap : local;
  try {
    target.LoadFromFile(AnsiString(QFile::encodeName(path).toStdString()));
  } catch (const EFOpenError& error) {
    return "open: " + error.Message().Bytes();
  } catch (const EInvalidGraphic& error) {
    return error.Message().Bytes();
  } catch (const EReadError& error) {
    return error.Message().Bytes();
  }
  return "";
}

// How many pixels of two images differ in a channel by more than `tolerance`; -1 when their
// sizes differ.
long DifferingPixels(const QImage& a, const QImage& b, int tolerance) {
  if (a.size() != b.size()) return -1;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      differing += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                   std::abs(qBlue(p) - qBlue(q)) > tolerance;
    }
  }
  return differing;
}

QStringList SuiteFiles(const char* folder) {
  return QDir(BmpSuitePath(QString::fromLatin1(folder))).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

TEST(BitmapTest, EveryValidSuiteImageDecodes) {
  const QStringList files = SuiteFiles("g");
  ASSERT_GE(files.size(), 20);
  for (const QString& name : files) {
    TBitmap bitmap;
    EXPECT_EQ(LoadError(BmpSuitePath(QStringLiteral("g/") + name), &bitmap), "") << name.toStdString();
    EXPECT_FALSE(bitmap.Empty()) << name.toStdString();
  }
}

TEST(BitmapTest, DecodedPixelsMatchTheSuiteReferences) {
  const QStringList references = QDir(BmpSuitePath(QStringLiteral("html"))).entryList({QStringLiteral("*.png")}, QDir::Files);
  int compared = 0;
  for (const QString& png : references) {
    const QString bmp = BmpSuitePath(QStringLiteral("g/") + QFileInfo(png).completeBaseName() + QStringLiteral(".bmp"));
    if (!QFileInfo::exists(bmp)) continue;  // a reference of a scaled rendering
    TBitmap bitmap;
    ASSERT_EQ(LoadError(bmp, &bitmap), "") << bmp.toStdString();
    const QImage expected(BmpSuitePath(QStringLiteral("html/") + png));
    // The references round palettes a little differently, and widen 5-bit channels by
    // repeating their bits where the decoder shifts them: a step of a 5-bit channel is 8.
    const int tolerance = png.startsWith(QStringLiteral("rgb16")) ? 8 : 2;
    EXPECT_EQ(DifferingPixels(bitmap.Image(), expected, tolerance), 0) << png.toStdString();
    ++compared;
  }
  EXPECT_GE(compared, 9);
}

TEST(BitmapTest, FlawedSuiteImagesAreRejectedOrDecodedWhenTheFlawIsHarmless) {
  struct Case {
    const char* file;
    const char* error;  // "" : decodes
  };
  const Case cases[] = {
      {"badbitcount.bmp", kNotValid},  {"badbitssize.bmp", ""},         {"baddens1.bmp", ""},
      {"baddens2.bmp", ""},            {"badfilesize.bmp", ""},         {"badheadersize.bmp", kNotValid},
      {"badpalettesize.bmp", kNotValid}, {"badplanes.bmp", kNotValid},  {"badrle.bmp", kNotValid},
      {"badwidth.bmp", kNotValid},     {"pal8badindex.bmp", ""},        {"reallybig.bmp", kNotValid},
      {"rletopdown.bmp", kNotValid},   {"shortfile.bmp", kShort},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadError(BmpSuitePath(QStringLiteral("b/") + QString::fromLatin1(c.file))), c.error) << c.file;
  }
  // Nothing in the folder is left out of the table.
  EXPECT_EQ(SuiteFiles("b").size(), static_cast<qsizetype>(std::size(cases)));
}

TEST(BitmapTest, AMissingFileNamesTheFileAsGiven) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  TBitmap bitmap;
  try {
    bitmap.LoadFromFile("Stamp.bmp");
    FAIL() << "no error";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Message(), AnsiString("Cannot open file Stamp.bmp"));
  }
  QDir().mkdir(QStringLiteral("Stamp.bmp"));
  EXPECT_THROW(bitmap.LoadFromFile("Stamp.bmp"), EFOpenError);
}

// The name is the file system's bytes (UTF-8 here), not code page 949 text: the message shows
// it as the user wrote it.
TEST(BitmapTest, AMissingFileWithAKoreanNameIsNamedAsWritten) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  const AnsiString name(QFile::encodeName(QString::fromUtf8("도장.bmp")).toStdString());
  EXPECT_EQ(ThrownMessageUtf8<EFOpenError>([&name] { TBitmap().LoadFromFile(name); }, "(no error)"),
            "Cannot open file 도장.bmp");
}

// A FIFO, a socket or a device named Stamp.bmp is refused at once, with the name as given: a
// FIFO without a writer must not hold the load (and the print job around it) forever.
TEST(BitmapTest, OnlyARegularFileIsReadAndNothingElseMakesTheLoadWait) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  const QByteArray name = QFile::encodeName(scratch.FilePath(QStringLiteral("Stamp.bmp")));

  ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
  auto load = std::async(std::launch::async, [] { return LoadError(QStringLiteral("Stamp.bmp")); });
  if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // Release the reader blocked in open() so that the test ends with a failure, not a hang.
    const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
    ::close(writer);
    ADD_FAILURE() << "loading a FIFO waits for a writer";
  }
  EXPECT_EQ(load.get(), "open: Cannot open file Stamp.bmp") << "a FIFO";
  ::unlink(name.constData());

  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listening, 1), 0);
  EXPECT_EQ(LoadError(QStringLiteral("Stamp.bmp")), "open: Cannot open file Stamp.bmp") << "a socket";
  ::close(listening);
  ::unlink(name.constData());

  ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0);
  EXPECT_EQ(LoadError(QStringLiteral("Stamp.bmp")), "open: Cannot open file Stamp.bmp") << "a device";
}

TEST(BitmapTest, FilesThatAreNotBitmapsOrEndEarlyAreRejected) {
  ScratchDirectory scratch;
  const QByteArray stamp = ReadFileBytes(QStringLiteral("Stamp.bmp"));
  ASSERT_GT(stamp.size(), 1000);
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* error;
  };
  const Case cases[] = {
      {"text", QByteArray("Not a picture at all, just some words in a file.\n"), kNotValid},
      {"empty", QByteArray(), kShort},
      {"header only", stamp.left(14), kShort},
      {"half the pixels", stamp.left(stamp.size() / 2), kShort},
      {"one byte short", stamp.left(stamp.size() - 1), kShort},
      {"whole", stamp, ""},
  };
  for (const Case& c : cases) {
    WriteFileBytes(QStringLiteral("test.bmp"), c.bytes);
    EXPECT_EQ(LoadError(QStringLiteral("test.bmp")), c.error) << c.what;
  }
}

TEST(BitmapTest, AFailedLoadKeepsThePreviousImage) {
  TBitmap bitmap;
  ASSERT_EQ(LoadError(SourcePath(QStringLiteral("Stamp.bmp")), &bitmap), "");
  const QImage before = bitmap.Image();
  EXPECT_EQ(LoadError(BmpSuitePath(QStringLiteral("b/shortfile.bmp")), &bitmap), kShort);
  EXPECT_EQ(bitmap.Image(), before);
}

}  // namespace
