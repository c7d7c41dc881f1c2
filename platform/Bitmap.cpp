#include "platform/Bitmap.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/RegularFile.h"

namespace {

struct BitmapTexts {
  Q_DECLARE_TR_FUNCTIONS(Bitmap)
};

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr int kMaxSide = TBitmap::kMaxSide;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

[[noreturn]] void NotValid() { throw EInvalidGraphic("Bitmap image is not valid"); }
[[noreturn]] void ReadError() { throw EReadError("Stream read error"); }

// Little-endian reads over the file's bytes; reading past the end is a short file.
class Bytes {
 public:
  explicit Bytes(const QByteArray& data) : data_(data) {}
  std::size_t size() const { return static_cast<std::size_t>(data_.size()); }
  std::uint8_t U8(std::size_t at) const {
    if (at >= size()) ReadError();
    return static_cast<std::uint8_t>(data_[static_cast<qsizetype>(at)]);
  }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }

 private:
  const QByteArray& data_;
};

struct Header {
  std::uint32_t pixelOffset = 0;
  std::uint32_t headerSize = 0;
  long long width = 0;
  long long height = 0;  // negative: rows stored top-down
  std::uint16_t planes = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
};

Header ReadHeader(const Bytes& in) {
  if (in.size() < kFileHeaderSize) ReadError();
  if (in.U8(0) != 'B' || in.U8(1) != 'M') NotValid();
  Header h;
  h.pixelOffset = in.U32(10);
  h.headerSize = in.U32(14);
  switch (h.headerSize) {
    case kCoreHeaderSize:
      h.width = in.U16(18);
      h.height = static_cast<std::int16_t>(in.U16(20));
      h.planes = in.U16(22);
      h.bitsPerPixel = in.U16(24);
      break;
    case 40: case 52: case 56: case 108: case 124:
      h.width = static_cast<std::int32_t>(in.U32(18));
      h.height = static_cast<std::int32_t>(in.U32(22));
      h.planes = in.U16(26);
      h.bitsPerPixel = in.U16(28);
      h.compression = in.U32(30);
      h.colorsUsed = in.U32(46);
      break;
    default:
      NotValid();
  }
  return h;
}

void CheckHeader(const Header& h) {
  if (h.planes != 1) NotValid();
  switch (h.bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: NotValid();
  }
  const bool compressionFits = h.compression == kRgb ||
                               (h.compression == kRle8 && h.bitsPerPixel == 8) ||
                               (h.compression == kRle4 && h.bitsPerPixel == 4) ||
                               (h.compression == kBitFields && (h.bitsPerPixel == 16 || h.bitsPerPixel == 32));
  if (!compressionFits) NotValid();
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) NotValid();
  const long long rows = std::llabs(h.height);
  if (h.width > kMaxSide || rows > kMaxSide) NotValid();
  if (h.width * rows * 4 > TBitmap::kMaxImageBytes) NotValid();
  // Run-length data is always stored bottom-up.
  if (h.height < 0 && (h.compression == kRle8 || h.compression == kRle4)) NotValid();
  if (h.bitsPerPixel <= 8 && h.colorsUsed > (1u << h.bitsPerPixel)) NotValid();
}

// Where the colour table ends: after the headers, the bit-field masks that follow a 40-byte
// header, and the palette.
std::size_t PaletteEnd(const Header& h) {
  std::size_t end = kFileHeaderSize + h.headerSize;
  if (h.headerSize == 40 && h.compression == kBitFields) end += 12;
  if (h.bitsPerPixel <= 8) {
    const std::size_t colors = h.colorsUsed != 0 ? h.colorsUsed : (1u << h.bitsPerPixel);
    end += colors * (h.headerSize == kCoreHeaderSize ? 3 : 4);
  }
  return end;
}

// Walks run-length data to its end-of-bitmap mark, refusing runs that leave the image.
void CheckRunLengthData(const Bytes& in, const Header& h, std::size_t pixelStart) {
  const bool fourBit = h.compression == kRle4;
  const long long width = h.width;
  const long long rows = h.height;
  long long x = 0;
  long long y = 0;
  std::size_t at = pixelStart;
  auto paint = [&](long long count) {
    if (y >= rows || x + count > width) NotValid();
    x += count;
  };
  for (;;) {
    const std::uint8_t count = in.U8(at);
    const std::uint8_t value = in.U8(at + 1);
    at += 2;
    if (count > 0) {
      paint(count);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta
        x += in.U8(at);
        y += in.U8(at + 1);
        at += 2;
        if (x > width || y > rows) NotValid();
        break;
      default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
        paint(value);
        std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
        bytes += bytes & 1u;
        if (at + bytes > in.size()) ReadError();
        at += bytes;
      }
    }
  }
}

// The decoder never reads pixels from before the end of the colour table (it does not seek
// back), so the pixel data is measured from the later of that end and the pixel offset; an
// offset inside the headers or the colour table is refused once the file is known to be whole.
void CheckPixelData(const Bytes& in, const Header& h) {
  const std::size_t paletteEnd = PaletteEnd(h);
  if (paletteEnd > in.size()) ReadError();
  const std::size_t pixelStart = std::max<std::size_t>(h.pixelOffset, paletteEnd);
  if (pixelStart > in.size()) ReadError();
  if (h.compression == kRle8 || h.compression == kRle4) {
    CheckRunLengthData(in, h, pixelStart);
  } else {
    const unsigned long long rowBytes = ((static_cast<unsigned long long>(h.width) * h.bitsPerPixel + 31) / 32) * 4;
    const unsigned long long end = pixelStart + rowBytes * static_cast<unsigned long long>(std::llabs(h.height));
    if (end > in.size()) ReadError();
  }
  if (h.pixelOffset < paletteEnd) NotValid();
}

// The name holds the file system's bytes, not code page 949 text: it is decoded as a path and
// only the message is converted.
[[noreturn]] void CannotOpen(const AnsiString& fileName, const QString& reason) {
  const QString name = QFile::decodeName(QByteArray::fromStdString(fileName.Bytes()));
  throw EFOpenError(FromUnicode(QStringLiteral("Cannot open file ") + name), FromUnicode(reason));
}

}  // namespace

QByteArray ReadImageFile(const AnsiString& fileName) {
  RegularFile file = ReadRegularFile(fileName.c_str(), TBitmap::kMaxImageBytes);
  switch (file.fault) {
    case RegularFile::Fault::None: break;
    case RegularFile::Fault::CannotOpen: CannotOpen(fileName, QString::fromLocal8Bit(std::strerror(file.error)));
    case RegularFile::Fault::NotRegular: CannotOpen(fileName, BitmapTexts::tr("it is not a regular file"));
    case RegularFile::Fault::TooLarge: NotValid();
    case RegularFile::Fault::CannotRead: ReadError();
  }
  return std::move(file.bytes);
}

QImage DecodeBitmap(const QByteArray& fileBytes) {
  const Bytes in(fileBytes);
  const Header header = ReadHeader(in);
  CheckHeader(header);
  CheckPixelData(in, header);

  QBuffer buffer;
  buffer.setData(fileBytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  reader.setAllocationLimit(static_cast<int>(TBitmap::kMaxImageBytes / (1024 * 1024)));
  QImage image;
  if (!reader.read(&image) || image.isNull()) NotValid();
  return image.convertToFormat(QImage::Format_RGB32);
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
  const QByteArray bytes = ReadImageFile(fileName);
  static auto* const last = new LastDecodedImage();
  image_ = last->Of(bytes, DecodeBitmap);
}
