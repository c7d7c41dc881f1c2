// The seal in a printed PDF: stored losslessly, once per job while Stamp.bmp stays the same,
// and anew when the file changes between copies.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>
#include <sstream>

#include "app/PrintCommand.h"
#include "output/PdfMemoryDestination.h"
#include "tests/support/Guards.h"
#include "tests/support/TestFiles.h"

namespace {

// One row of `pdfimages -list`.
struct ListedImage {
  int page = 0;
  int width = 0;
  int height = 0;
  std::string encoding;
  int object = 0;
};

class PdfImageTest : public testing::Test {
 protected:
  // Prints the sample job through the PDF path and keeps the PDF in the scratch folder;
  // `afterPage` runs once each page is written.
  QString PrintSampleJob(std::function<void(int)> afterPage = nullptr) {
    QByteArray pdf;
    {
      const ScopedPrintDestination toPdf([&pdf, afterPage] { return std::make_unique<PdfMemoryDestination>(&pdf, afterPage); });
      PrintSampleInvoice();
    }
    pdfBytes_ = pdf.size();
    const QString path = scratch_.FilePath(QStringLiteral("job.pdf"));
    WriteFileBytes(path, pdf);
    return path;
  }

  static std::vector<ListedImage> ListImages(const QString& pdf) {
    int exitCode = -1;
    std::istringstream listing(RunCommand(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &exitCode));
    EXPECT_EQ(exitCode, 0);
    std::vector<ListedImage> images;
    std::string line;
    std::getline(listing, line);  // column names
    std::getline(listing, line);  // rule
    while (std::getline(listing, line)) {
      std::istringstream row(line);
      ListedImage image;
      std::string number, type, color, components, bits, interpolate;
      row >> image.page >> number >> type >> image.width >> image.height >> color >> components >> bits >>
          image.encoding >> interpolate >> image.object;
      if (row) images.push_back(image);
    }
    return images;
  }

  // The images of a PDF as `pdfimages -png` writes them, in page order.
  QList<QImage> ExtractImages(const QString& pdf) {
    const QString prefix = scratch_.FilePath(QStringLiteral("image"));
    int exitCode = -1;
    RunCommand(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    QList<QImage> images;
    const QStringList files = QDir(scratch_.Path()).entryList({QStringLiteral("image-*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files) images.push_back(QImage(scratch_.FilePath(file)).convertToFormat(QImage::Format_RGB32));
    return images;
  }

  static QImage BitmapPixels(const QString& path) { return QImage(path, "bmp").convertToFormat(QImage::Format_RGB32); }

  ScratchDirectory scratch_;
  qsizetype pdfBytes_ = 0;
};

TEST_F(PdfImageTest, TheSealIsStoredOnceAndLosslesslyForTheWholeJob) {
  const QString pdf = PrintSampleJob();
  // Two sheets of two copies: four seals, all one image object.
  const std::vector<ListedImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 4u);
  for (const ListedImage& image : images) {
    EXPECT_EQ(image.width, 168);
    EXPECT_EQ(image.height, 168);
    EXPECT_EQ(image.encoding, "image") << "Flate or raw, not jpeg";
    EXPECT_EQ(image.object, images[0].object);
  }
  EXPECT_EQ(images[0].page, 1);
  EXPECT_EQ(images[3].page, 2);
  const QImage stamp = BitmapPixels(scratch_.FilePath(QStringLiteral("Stamp.bmp")));
  ASSERT_EQ(stamp.size(), QSize(168, 168));
  const QList<QImage> extracted = ExtractImages(pdf);
  ASSERT_FALSE(extracted.isEmpty());
  for (const QImage& image : extracted) EXPECT_TRUE(image == stamp) << "pixel for pixel the stamp's file";
  EXPECT_LE(pdfBytes_, 36000);
}

TEST_F(PdfImageTest, AStampReplacedBetweenTheSheetsPrintsItsNewPicture) {
  // The second picture: the sample with every pixel byte inverted, header unchanged.
  const QString stampPath = scratch_.FilePath(QStringLiteral("Stamp.bmp"));
  QByteArray replaced = ReadFileBytes(stampPath);
  for (qsizetype i = 54; i < replaced.size(); ++i) replaced[i] = static_cast<char>(~replaced[i]);
  const QImage first = BitmapPixels(stampPath);
  const QString pdf = PrintSampleJob([&](int page) {
    if (page == 1) WriteFileBytes(stampPath, replaced);
  });
  const QImage second = BitmapPixels(stampPath);
  ASSERT_FALSE(first == second);

  const std::vector<ListedImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(images[0].object, images[1].object);
  EXPECT_EQ(images[2].object, images[3].object);
  EXPECT_NE(images[0].object, images[2].object);
  const QList<QImage> extracted = ExtractImages(pdf);
  ASSERT_EQ(extracted.size(), 4);
  EXPECT_TRUE(extracted[0] == first);
  EXPECT_TRUE(extracted[1] == first);
  EXPECT_TRUE(extracted[2] == second);
  EXPECT_TRUE(extracted[3] == second);
}

}  // namespace
