// The PDF writer under the printer: a document that cannot be started or a page that cannot
// be written is an error, never a page dropped without a word.
#include "output/PdfStream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "platform/Exceptions.h"
#include "tests/support/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

// A page heavy enough that writing it out overflows any file buffer: a large noisy image.
PageRecord HeavyPage() {
  PageRecord page;
  page.paper = DefaultPaper();
  DeviceOp image;
  image.kind = DeviceOp::Kind::Image;
  image.from = QPoint(239, 239);
  image.image = QImage(600, 600, QImage::Format_RGB32);
  quint32 seed = 12345;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 600; ++x) {
      seed = seed * 1664525u + 1013904223u;
      image.image.setPixel(x, y, seed >> 8);
    }
  }
  page.ops.push_back(image);
  return page;
}

TEST(PdfStreamTest, AnOutputThatCannotBeWrittenFailsTheFirstPage) {
  QFile nowhere(QStringLiteral("/nonexistent-folder/job.pdf"));
  ASSERT_FALSE(nowhere.open(QIODevice::WriteOnly));
  PdfStream stream(&nowhere, DefaultPaper());
  EXPECT_EQ(PrinterError([&] { stream.AddPage(HeavyPage()); }),
            "Cannot start the print document: its output cannot be written. Check that the disk has room and "
            "the folder may be written to, then print again.");
  EXPECT_FALSE(stream.Finish());
}

TEST(PdfStreamTest, AFullDiskFailsTheNextPage) {
  QFile full(QStringLiteral("/dev/full"));
  ASSERT_TRUE(full.open(QIODevice::WriteOnly));
  PdfStream stream(&full, DefaultPaper());
  stream.AddPage(HeavyPage());
  EXPECT_EQ(PrinterError([&] { stream.AddPage(HeavyPage()); }),
            "Cannot write page 2 of the print document: its output cannot be written. Check that the disk has "
            "room, then print again.");
}

TEST(PdfStreamTest, PagesWrittenToAWorkingDeviceMakeOneDocument) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    PdfStream stream(&buffer, DefaultPaper());
    stream.AddPage(HeavyPage());
    stream.AddPage(HeavyPage());
    EXPECT_TRUE(stream.Finish());
  }
  ScratchDirectory scratch;
  WriteFileBytes(scratch.FilePath(QStringLiteral("two.pdf")), buffer.data());
  EXPECT_EQ(PdfPages(scratch.FilePath(QStringLiteral("two.pdf"))), 2);
}

}  // namespace
