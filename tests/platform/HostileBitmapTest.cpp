#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cstdint>
#include <fstream>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* kNotValid = "Bitmap image is not valid";
constexpr const char* kShort = "Stream read error";

// A BMP file with a 40-byte header, written field by field.
struct BmpBuilder {
  std::int32_t width = 4;
  std::int32_t height = 4;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::int64_t pixelOffset = -1;  // -1: right after the palette
  QByteArray palette;
  QByteArray pixels;

  QByteArray Build() const {
    QByteArray out;
    auto u16 = [&out](std::uint32_t v) { out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    const std::uint32_t offset = pixelOffset >= 0 ? std::uint32_t(pixelOffset) : 14 + 40 + std::uint32_t(palette.size());
    out.append("BM");
    u32(offset + std::uint32_t(pixels.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(std::uint32_t(width));
    u32(std::uint32_t(height));
    u16(1);
    u16(bitsPerPixel);
    u32(compression);
    u32(std::uint32_t(pixels.size()));
    u32(2835);
    u32(2835);
    u32(colorsUsed);
    u32(0);
    return out + palette + pixels;
  }
};

QByteArray Palette(int colors) {
  QByteArray palette;
  for (int i = 0; i < colors; ++i) palette.append(char(i)).append(char(255 - i)).append(char(i / 2)).append('\0');
  return palette;
}

std::string LoadError(const QByteArray& bytes) {
  WriteFileBytes(QStringLiteral("Stamp.bmp"), bytes);
  TBitmap bitmap;
  try {
    bitmap.LoadFromFile("Stamp.bmp");
  } catch (const Exception& error) {
    return error.Message().Bytes();
  }
  return "";
}

struct HostileCase {
  const char* what;
  QByteArray bytes;
  const char* error;
};

std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases;
  auto add = [&](const char* what, BmpBuilder b, const char* error) { cases.push_back({what, b.Build(), error}); };
  BmpBuilder huge;
  huge.width = huge.height = 60000;
  add("60000 x 60000 pixels", huge, kNotValid);
  BmpBuilder tall;
  tall.width = 1;
  tall.height = -2000000000;
  add("two thousand million rows, top-down", tall, kNotValid);
  BmpBuilder zeroWidth;
  zeroWidth.width = 0;
  add("zero width", zeroWidth, kNotValid);
  BmpBuilder zeroHeight;
  zeroHeight.height = 0;
  add("zero height", zeroHeight, kNotValid);
  BmpBuilder negativeWidth;
  negativeWidth.width = -4;
  add("negative width", negativeWidth, kNotValid);
  BmpBuilder justOver;
  justOver.width = 4097;
  justOver.height = 4096;
  add("one column more than 64 MiB of pixels", justOver, kNotValid);
  BmpBuilder tooManyColours;
  tooManyColours.bitsPerPixel = 8;
  tooManyColours.colorsUsed = 100000;
  tooManyColours.palette = Palette(16);
  add("palette larger than 8 bits can index", tooManyColours, kNotValid);
  BmpBuilder paletteCut;
  paletteCut.bitsPerPixel = 8;
  paletteCut.colorsUsed = 256;
  paletteCut.palette = Palette(10);
  paletteCut.pixelOffset = 14 + 40 + 1024;
  add("palette larger than the file", paletteCut, kShort);
  BmpBuilder offsetPast;
  offsetPast.pixels = QByteArray(48, '\x7f');
  offsetPast.pixelOffset = 1 << 30;
  add("pixel offset past the end", offsetPast, kShort);
  BmpBuilder runOff;
  runOff.bitsPerPixel = 8;
  runOff.compression = 1;
  runOff.palette = Palette(256);
  runOff.pixels = QByteArray("\xC8\x01\x00\x01", 4);  // a run of 200 pixels in a row of 4
  add("a run-length run off the row", runOff, kNotValid);
  BmpBuilder deltaOff = runOff;
  deltaOff.pixels = QByteArray("\x00\x02\x01\x09\x02\x01\x00\x01", 8);  // move 9 rows up, then paint
  add("a run-length delta off the image", deltaOff, kNotValid);
  BmpBuilder rowsOff = runOff;
  rowsOff.pixels = QByteArray(5 * 6, '\0');
  for (int row = 0; row < 5; ++row) rowsOff.pixels.replace(row * 6, 6, QByteArray("\x04\x01\x00\x00\x00\x00", 6));
  add("run-length rows past the last", rowsOff, kNotValid);
  BmpBuilder noEnd = runOff;
  noEnd.pixels = QByteArray("\x04\x01\x00\x00\x04\x01", 6);
  add("run-length data without its end mark", noEnd, kShort);
  BmpBuilder absoluteCut = runOff;
  absoluteCut.width = 200;
  absoluteCut.pixels = QByteArray("\x00\xC8\x01\x02", 4);  // an absolute run of 200 bytes, 2 there
  add("run-length absolute run cut short", absoluteCut, kShort);
  // The decoder takes pixels from after the colour table whatever an earlier offset says, so
  // a file is measured from there: these two were once taken with their last bytes missing.
  BmpBuilder rowShort;
  rowShort.height = 8;  // 8 rows of 12 bytes
  rowShort.pixelOffset = 0;
  rowShort.pixels = QByteArray(8 * 12 - 54, '\x40');
  add("24 bits, offset inside the headers, the file 54 bytes short", rowShort, kShort);
  BmpBuilder rowWhole = rowShort;
  rowWhole.pixels = QByteArray(8 * 12, '\x40');
  add("24 bits, offset inside the headers, the file whole", rowWhole, kNotValid);
  BmpBuilder paletteOffsetShort;
  paletteOffsetShort.bitsPerPixel = 8;
  paletteOffsetShort.palette = Palette(256);
  paletteOffsetShort.pixelOffset = 14 + 40;
  paletteOffsetShort.pixels = QByteArray(12, '\x01');  // 4 rows of 4 bytes wanted
  add("8 bits, offset inside the palette, a row short", paletteOffsetShort, kShort);
  BmpBuilder markInPalette = runOff;
  markInPalette.colorsUsed = 2;
  markInPalette.palette = QByteArray("\x00\x00\x00\x00\x00\x01\x00\x00", 8);  // "00 00 00 00 00 01" reads as an end mark
  markInPalette.pixelOffset = 14 + 40;
  markInPalette.pixels = QByteArray("\x04\x01\x00\x00\x04\x01", 6);
  add("run-length data without its end mark, one inside the palette", markInPalette, kShort);
  BmpBuilder markedInPalette = markInPalette;
  markedInPalette.pixels = QByteArray("\x04\x01\x00\x00\x04\x01\x00\x01", 8);
  add("run-length data whole, offset inside the palette", markedInPalette, kNotValid);
  return cases;
}

TEST(HostileBitmapTest, EachIsRejectedWithOneOfTheThreeErrors) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  // How long each takes is not asserted here: a loaded machine would fail it for no fault.
  // The child process below bounds the work by memory and processor time instead.
  for (const HostileCase& c : HostileCases()) EXPECT_EQ(LoadError(c.bytes), c.error) << c.what;
}

TEST(HostileBitmapTest, TheBuilderMakesValidBitmapsToo) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  BmpBuilder plain;
  plain.pixels = QByteArray(4 * 12, '\x40');
  EXPECT_EQ(LoadError(plain.Build()), "");
  BmpBuilder rle;
  rle.bitsPerPixel = 8;
  rle.compression = 1;
  rle.palette = Palette(256);
  rle.pixels = QByteArray("\x04\x01\x00\x00\x04\x02\x00\x00\x04\x03\x00\x00\x04\x04\x00\x01", 16);
  EXPECT_EQ(LoadError(rle.Build()), "");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Loads every hostile file, and one legal bitmap of the largest size, in a child process
// whose address space may grow by 160 MiB at most: the largest image takes 64 MiB, and its
// conversion as much again; a header that made the loader allocate its claimed size would die.
// The child also has 60 s of processor time (not wall time, which a busy machine stretches):
// a header that set the loader walking over its claimed size would die of that.
TEST(HostileBitmapTest, NoneAllocatesBeyondTheBound) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more address space than the bound";
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  std::vector<HostileCase> cases = HostileCases();
  BmpBuilder largest;
  largest.width = largest.height = 4096;
  largest.bitsPerPixel = 8;
  largest.compression = 1;
  largest.palette = Palette(256);
  largest.pixels = QByteArray("\x00\x01", 2);
  cases.push_back({"the largest legal image", largest.Build(), ""});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    WriteFileBytes(scratch.FilePath(QStringLiteral("case%1.bmp").arg(i)), cases[i].bytes);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (160u << 20);
    const rlimit bound{limit, limit};
    ::setrlimit(RLIMIT_AS, &bound);
    const rlimit seconds{60, 60};
    ::setrlimit(RLIMIT_CPU, &seconds);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      TBitmap bitmap;
      try {
        bitmap.LoadFromFile(QStringLiteral("case%1.bmp").arg(i).toStdString().c_str());
        if (cases[i].error[0] != '\0' || bitmap.Width() != 4096) ::_exit(int(10 + i));
      } catch (const Exception& error) {
        if (error.Message().Bytes() != cases[i].error) ::_exit(int(10 + i));
      } catch (...) {
        ::_exit(int(10 + i));
      }
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  const int failed = WEXITSTATUS(status);
  EXPECT_EQ(failed, 0) << (failed >= 10 ? cases[failed - 10].what : "?");
}

}  // namespace
