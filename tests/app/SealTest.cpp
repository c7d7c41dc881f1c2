/*
 * Tests how the picture named by an invoice file's "stamp" key is read and printed. It covers no
 * picture for null, a PNG drawn pixel for pixel in both copies, transparency turned to white, and
 * bitmap bytes under a .png name. It also checks the refusals for oversized, cut-off, missing,
 * FIFO and empty-named stamps, and the toolkit's own errors when the sample invoice meets a bad
 * Stamp.bmp. The helpers write inv.json and then either print it into the PrintingTest memory log
 * or only read it. Chunk and PngHeaderOnly build a PNG that declares a size but carries no pixels.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <vector>

#include "app/PrintCommand.h"
#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceFile.h"
#include "platform/Bitmap.h"
#include "tests/support/Errors.h"
#include "tests/support/PageQueries.h"

namespace {

using SealTest = PrintingTest;

// An invoice with what every invoice needs, as a file of its own: it names no stamp.
const QByteArray kInvoice = R"({"date": "2024-03-05", "supply": 1000,
    "supplier": {"registration": "123-45-67891", "name": "상호"}, "buyer": {"registration": "220-81-62123"}})";

// The invoice in a file whose "stamp" is `stamp` (JSON text).
QByteArray InvoiceFileNaming(const char* stamp) {
  // For example, InvoiceFileNaming("null") gives {"stamp": null, "invoices": [ followed by the
  // invoice and ]}.
  return QByteArray(R"({"stamp": )") + stamp + R"(, "invoices": [)" + kInvoice + "]}";
}

// The pages of the job of inv.json holding `bytes`, read and checked as the window's click does.
std::vector<PageRecord> PrintFile(const std::shared_ptr<MemoryJobLog>& jobs, const QByteArray& bytes) {
  WriteFileBytes(QStringLiteral("inv.json"), bytes);
  PrintInvoiceFile(QStringLiteral("inv.json"));
  // Exactly one job is expected. An empty vector is returned when none was made, so the callers'
  // size checks fail instead of reading past the log.
  EXPECT_EQ(jobs->size(), 1u);
  return jobs->empty() ? std::vector<PageRecord>() : jobs->back().pages;
}

std::string Refusal(const QByteArray& bytes) {
  WriteFileBytes(QStringLiteral("inv.json"), bytes);
  // Only the read and checks run, so no job is made. "(accepted)" stands for no refusal being
  // thrown.
  return ThrownMessageUtf8<EInvoiceFile>([] { ReadJsonInvoiceFile(QStringLiteral("inv.json")); }, "(accepted)");
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failed save is recorded as a test failure, but the bytes are still returned.
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return bytes;
}

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // RGB32 has no alpha, so the picture is opaque white.
  image.fill(Qt::white);
  return image;
}

// The copies' origins on the page, in form units: the upper at (100, 100), the lower 1500 below.
constexpr int kCopyTops[] = {100, 1600};

TEST_F(SealTest, ANullStampPrintsNoPictureWhileTheSealsCircleAndMarkStay) {
  // Nothing is read in its place: not even the sample seal of the current folder.
  QFile::remove(QStringLiteral("Stamp.bmp"));
  const std::vector<PageRecord> pages = PrintFile(jobs_, InvoiceFileNaming("null"));
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<DeviceOp>& ops = pages[0].ops;
  EXPECT_TRUE(OfKind(ops, DeviceOp::Kind::Image).empty());
  const std::vector<DeviceOp> circles = OfKind(ops, DeviceOp::Kind::Ellipse);
  const std::vector<DeviceOp> marks = TextsWritten(ops, Cp949("인"));
  ASSERT_EQ(circles.size(), 2u);
  ASSERT_EQ(marks.size(), 2u);
  for (int copy = 0; copy < 2; ++copy) {
    // The upper copy's circle runs from (1575, 345) to (1609, 379), a 34-unit square, and the
    // lower copy's is 1500 lower.
    EXPECT_EQ(circles[copy].from, Device(100 + 1475, kCopyTops[copy] + 245)) << copy;
    EXPECT_EQ(circles[copy].to, Device(100 + 1509, kCopyTops[copy] + 279)) << copy;
    EXPECT_EQ(marks[copy].from, Device(100 + 1480, kCopyTops[copy] + 250)) << copy;
  }
}

TEST_F(SealTest, APngStampPrintsAtItsCornerPixelForPixel) {
  QImage seal(31, 17, QImage::Format_RGB32);
  for (int y = 0; y < seal.height(); ++y) {
    // Each channel stays within 0 to 255 (8 times 30 and 15 times 16 both give 240), and
    // neighbouring pixels differ, so any shift or scaling breaks the equality.
    for (int x = 0; x < seal.width(); ++x) seal.setPixel(x, y, qRgb(8 * x, 15 * y, (x * y) % 256));
  }
  WriteFileBytes(QStringLiteral("seal.png"), Png(seal));
  const std::vector<PageRecord> pages = PrintFile(jobs_, InvoiceFileNaming(R"("seal.png")"));
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<DeviceOp> images = OfKind(pages[0].ops, DeviceOp::Kind::Image);
  ASSERT_EQ(images.size(), 2u);
  for (int copy = 0; copy < 2; ++copy) {
    EXPECT_EQ(images[copy].from, Device(100 + 680, kCopyTops[copy] + 220)) << copy;
    EXPECT_EQ(images[copy].image.size(), QSize(31, 17)) << copy;
    // The printed image is converted first, so that only its pixels are compared and not its
    // format.
    EXPECT_EQ(images[copy].image.convertToFormat(QImage::Format_RGB32), seal) << copy;
  }
  // Both copies share one image, which a PDF stores once.
  EXPECT_EQ(images[0].image.cacheKey(), images[1].image.cacheKey());
}

TEST_F(SealTest, AStampCutOutOfItsBackgroundLiesOnWhitePaper) {
  QImage seal(4, 2, QImage::Format_ARGB32);
  // Every pixel is transparent except one opaque red one at (1, 0). Once printed, the transparent
  // pixels must come out white.
  seal.fill(Qt::transparent);
  seal.setPixel(1, 0, qRgba(220, 20, 30, 255));
  WriteFileBytes(QStringLiteral("seal.png"), Png(seal));
  const std::vector<PageRecord> pages = PrintFile(jobs_, InvoiceFileNaming(R"("seal.png")"));
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<DeviceOp> images = OfKind(pages[0].ops, DeviceOp::Kind::Image);
  ASSERT_EQ(images.size(), 2u);
  const QImage& printed = images[0].image;
  ASSERT_EQ(printed.size(), QSize(4, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(QColor(printed.pixel(x, y)), x == 1 && y == 0 ? QColor(220, 20, 30) : QColor(Qt::white)) << x << "," << y;
    }
  }
}

// A PNG file's chunk: length, type, data and the CRC-32 of type and data.
QByteArray Chunk(const QByteArray& type, const QByteArray& data) {
  const QByteArray body = type + data;
  quint32 crc = 0xFFFFFFFF;
  for (const char byte : body) {
    crc ^= static_cast<quint8>(byte);
    // Bitwise reflected CRC-32: 0 - (crc & 1) is all ones only when the low bit is set, so the
    // polynomial is XORed in only then. The register starts at all ones and is complemented at the
    // end.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  QByteArray chunk(4, '\0');
  // The length field counts the data only, not the type or the CRC.
  qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
  QByteArray tail(4, '\0');
  qToBigEndian<quint32>(~crc, tail.data());
  return chunk + body + tail;
}

// A PNG whose header claims `width` x `height` pixels (8-bit RGBA), followed by no pixel data.
QByteArray PngHeaderOnly(quint32 width, quint32 height) {
  QByteArray header(13, '\0');
  qToBigEndian<quint32>(width, header.data());
  qToBigEndian<quint32>(height, header.data() + 4);
  // Bit depth 8 and colour type 6 (RGBA). The compression, filter and interlace bytes stay 0.
  header[8] = 8;
  header[9] = 6;
  // The file holds the PNG signature, IHDR and IEND with no IDAT, so a decoder would fail on the
  // data if the size were not refused first.
  return QByteArray("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header) + Chunk("IEND", QByteArray());
}

TEST_F(SealTest, APngStampIsReadUnderTheBitmapsBoundsAndAStampThatCannotBeOpenedSaysWhy) {
  const QString seal = QDir::current().filePath(QStringLiteral("seal.png"));
  const std::string refusedStamp = "inv.json: stamp: ";
  const QByteArray wholePng = Png(Blank(40, 40));
  // The FIFO stays in the folder for the pipe.png case, which must be refused without blocking on
  // a writer.
  ASSERT_EQ(::mkfifo("pipe.png", 0600), 0);
  const struct {
    const char* what;
    const char* stamp;
    QByteArray bytes;  // written as seal.png when not null
    std::string message;
  } cases[] = {
      {"a picture wider than 32768 pixels", R"("seal.png")", Png(Blank(32769, 1)),
       refusedStamp + "PNG image is not valid"},
      {"a picture of more than 64 MiB decoded, refused before decoding", R"("seal.png")", PngHeaderOnly(4097, 4096),
       refusedStamp + "PNG image is not valid"},
      {"a cut-off file", R"("seal.png")", wholePng.left(wholePng.size() / 2), refusedStamp + "PNG image is not valid"},
      {"a missing file", R"("seal.png")", QByteArray(), refusedStamp + "Cannot open file " + seal.toStdString() + ": No such file or directory"},
      {"a FIFO, refused without waiting for a writer", R"("pipe.png")", QByteArray(),
       refusedStamp + "Cannot open file " + QDir::current().filePath(QStringLiteral("pipe.png")).toStdString() + ": it is not a regular file"},
      {"an empty name", R"("")", QByteArray(), refusedStamp + "name a bitmap or PNG file, write null for no picture, or leave the key out"},
      {"the sample seal when it is missing", "{}", QByteArray(),
       "inv.json: the stamp Stamp.bmp in the current folder: Cannot open file Stamp.bmp: No such file or directory"},
      {"the sample seal holding a PNG image: a bitmap it must be", "{}", wholePng,
       "inv.json: the stamp Stamp.bmp in the current folder: Bitmap image is not valid"},
  };
  const QByteArray sample = ReadFileBytes(QStringLiteral("Stamp.bmp"));
  for (const auto& c : cases) {
    // Every case starts with neither seal.png nor Stamp.bmp present.
    QFile::remove(QStringLiteral("seal.png"));
    QFile::remove(QStringLiteral("Stamp.bmp"));
    // "{}" marks the cases that use the sample seal. They write the invoice without a stamp key
    // and put their bytes in Stamp.bmp.
    const bool sampleSeal = std::string(c.stamp) == "{}";
    if (!c.bytes.isNull()) WriteFileBytes(sampleSeal ? QStringLiteral("Stamp.bmp") : seal, c.bytes);
    EXPECT_EQ(Refusal(sampleSeal ? kInvoice : InvoiceFileNaming(c.stamp)), c.message) << c.what;
  }
  // The sample Stamp.bmp goes back for later tests, and no job exists because Refusal only reads.
  WriteFileBytes(QStringLiteral("Stamp.bmp"), sample);
  EXPECT_TRUE(jobs_->empty());
}

// What the window shows for the sample keeps the toolkit's own words, without the reason.
TEST_F(SealTest, TheSampleStillFailsWithTheToolkitsMessageAlone) {
  QFile::remove(QStringLiteral("Stamp.bmp"));
  // Here the toolkit's own exception types come out with their bare text: a missing file gives
  // EFOpenError, and PNG bytes in Stamp.bmp give EInvalidGraphic.
  EXPECT_EQ(ThrownMessage<EFOpenError>([] { PrintSampleInvoice(); }, "(printed)"), "Cannot open file Stamp.bmp");
  WriteFileBytes(QStringLiteral("Stamp.bmp"), Png(Blank(40, 40)));
  EXPECT_EQ(ThrownMessage<EInvalidGraphic>([] { PrintSampleInvoice(); }, "(printed)"), "Bitmap image is not valid");
}

TEST_F(SealTest, ABitmapNamedByAFilePrintsWhateverItsNameEndsIn) {
  const QByteArray sample = ReadFileBytes(QStringLiteral("Stamp.bmp"));
  // Bitmap bytes under a .png name still print, so the content, not the extension, decides how the
  // file is read. The result is compared with the same file loaded as a TBitmap.
  WriteFileBytes(QStringLiteral("seal.png"), sample);
  const std::vector<PageRecord> pages = PrintFile(jobs_, InvoiceFileNaming(R"("seal.png")"));
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<DeviceOp> images = OfKind(pages[0].ops, DeviceOp::Kind::Image);
  ASSERT_EQ(images.size(), 2u);
  TBitmap bitmap;
  bitmap.LoadFromFile("Stamp.bmp");
  EXPECT_EQ(images[0].image, bitmap.Image());
}

}  // namespace
