// The PDF writer under the printer: a document that cannot be started or a page that cannot
// be written is an error, never a page dropped without a word.
#include "output/PdfStream.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <memory>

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
  // A linear congruential generator with a fixed seed makes the noise the same on every run and
  // hard to compress.
  quint32 seed = 12345;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 600; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The shift drops the low bits, which repeat with short periods in such a generator.
      image.image.setPixel(x, y, seed >> 8);
    }
  }
  page.ops.push_back(image);
  return page;
}

TEST(PdfStreamTest, AnOutputThatCannotBeWrittenFailsTheFirstPage) {
  QFile nowhere(QStringLiteral("/nonexistent-folder/job.pdf"));
  // The folder does not exist, so the device handed to the stream was never opened.
  ASSERT_FALSE(nowhere.open(QIODevice::WriteOnly));
  PdfStream stream(&nowhere, DefaultPaper());
  // The error comes when the first page starts the document, not when the stream is built.
  EXPECT_EQ(PrinterError([&] { stream.AddPage(HeavyPage()); }),
            "Cannot start the print document: its output cannot be written. Check that the disk has room and "
            "the folder may be written to, then print again.");
  // After a failed start, Finish reports false rather than throwing.
  EXPECT_FALSE(stream.Finish());
}

TEST(PdfStreamTest, AFullDiskFailsTheNextPage) {
  // Opening /dev/full succeeds, but writes to it fail with ENOSPC.
  QFile full(QStringLiteral("/dev/full"));
  ASSERT_TRUE(full.open(QIODevice::WriteOnly));
  PdfStream stream(&full, DefaultPaper());
  // The first page does not throw; the failure surfaces when page 2 is added, and the message
  // names that page.
  stream.AddPage(HeavyPage());
  EXPECT_EQ(PrinterError([&] { stream.AddPage(HeavyPage()); }),
            "Cannot write page 2 of the print document: its output cannot be written. Check that the disk has "
            "room, then print again.");
}

TEST(PdfStreamTest, PagesWrittenToAWorkingDeviceMakeOneDocument) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The stream is ended in this scope, before the buffer's bytes are read.
    PdfStream stream(&buffer, DefaultPaper());
    stream.AddPage(HeavyPage());
    stream.AddPage(HeavyPage());
    EXPECT_TRUE(stream.Finish());
  }
  ScratchDirectory scratch;
  WriteFileBytes(scratch.FilePath(QStringLiteral("two.pdf")), buffer.data());
  EXPECT_EQ(PdfPages(scratch.FilePath(QStringLiteral("two.pdf"))), 2);
}

// One page written into memory; archival with `info` when given.
QByteArray Document(const DocumentInfo* info) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  PdfStream stream(&buffer, DefaultPaper());
  // Archival mode is set here before any page is added.
  if (info != nullptr) stream.MakeArchival(*info);
  stream.AddPage(HeavyPage());
  EXPECT_TRUE(stream.Finish());
  return buffer.data();
}

// The XMP date the Info dictionary's date stands for, worked out from its digits:
// "D:20261215185706Z" -> "2026-12-15T18:57:06Z", "D:20261216035706+09'00'" -> "...+09:00".
QString XmpFormOfInfoDate(const QByteArray& pdf) {
  // The pattern captures year, month, day, hour, minute, second and a zone that is either Z or
  // ±HH'MM'.
  const QRegularExpression infoDate(QStringLiteral(R"(/CreationDate \(D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)(Z|[+-]\d\d'\d\d')\))"));
  const QRegularExpressionMatch m = infoDate.match(QString::fromLatin1(pdf));
  if (!m.hasMatch()) return QStringLiteral("no date in the Info dictionary");
  QString zone = m.captured(7);
  // Example: "+09'00'" gives left(3) = "+09" and mid(4, 2) = "00", so "+09:00".
  if (zone != QStringLiteral("Z")) zone = zone.left(3) + QLatin1Char(':') + zone.mid(4, 2);
  return QStringLiteral("%1-%2-%3T%4:%5:%6%7")
      .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6), zone);
}

TEST(PdfStreamTest, AnArchivalDocumentWritesItsInfoOnceInEachForm) {
  DocumentInfo info;
  // The title mixes XML specials, a control character and Hangul; in the XMP output the control
  // character becomes a space and the specials are escaped.
  info.title = QString::fromUtf8("A & B <C>\x01끝");
  info.author = QString::fromUtf8("공급 \"자\"");
  info.namespaceUri = QStringLiteral("http://example.invalid/ns/");
  info.prefix = QStringLiteral("ex");
  info.schemaName = QStringLiteral("Example");
  info.properties = {{QStringLiteral("count"), DocumentInfo::ValueType::Integer, QStringLiteral("How many"), QStringLiteral("7")},
                     {QStringLiteral("day"), DocumentInfo::ValueType::Date, QStringLiteral("When"), QStringLiteral("2024-03-05")},
                     {QStringLiteral("note"), DocumentInfo::ValueType::Text, QStringLiteral("Said <so>"), QStringLiteral("x&y")}};
  const QByteArray pdf = Document(&info);
  EXPECT_TRUE(pdf.startsWith("%PDF-1.4\n"));
  const auto has = [&pdf](const char* utf8) { return pdf.contains(QByteArray(utf8)); };
  EXPECT_TRUE(has("<pdfaid:part>1</pdfaid:part>"));
  EXPECT_TRUE(has("<pdfaid:conformance>B</pdfaid:conformance>"));
  EXPECT_TRUE(has("<rdf:li xml:lang=\"x-default\">A &amp; B &lt;C&gt; 끝</rdf:li>"));
  EXPECT_TRUE(has("<dc:creator><rdf:Seq><rdf:li>공급 &quot;자&quot;</rdf:li></rdf:Seq></dc:creator>"));
  EXPECT_TRUE(has("<xmp:CreatorTool>taxprint</xmp:CreatorTool>"));
  // The Producer names the Qt version this test is built against.
  EXPECT_TRUE(has("<pdf:Producer>Qt " QT_VERSION_STR "</pdf:Producer>"));
  EXPECT_TRUE(has("<pdfaSchema:namespaceURI>http://example.invalid/ns/</pdfaSchema:namespaceURI>"));
  EXPECT_TRUE(has("<pdfaSchema:prefix>ex</pdfaSchema:prefix>"));
  // The match includes the exact newline and indentation between the two elements.
  EXPECT_TRUE(has("<pdfaProperty:name>count</pdfaProperty:name>\n"
                  "                  <pdfaProperty:valueType>Integer</pdfaProperty:valueType>"));
  EXPECT_TRUE(has("<pdfaProperty:name>day</pdfaProperty:name>\n"
                  "                  <pdfaProperty:valueType>Date</pdfaProperty:valueType>"));
  EXPECT_TRUE(has("<pdfaProperty:description>Said &lt;so&gt;</pdfaProperty:description>"));
  // Properties appear in the order given, with their values escaped.
  EXPECT_TRUE(has("<rdf:Description rdf:about=\"\" xmlns:ex=\"http://example.invalid/ns/\">\n"
                  "      <ex:count>7</ex:count>\n"
                  "      <ex:day>2024-03-05</ex:day>\n"
                  "      <ex:note>x&amp;y</ex:note>\n"));
  // The Info dictionary's title is the same text, its control character a space too.
  ScratchDirectory scratch;
  WriteFileBytes(scratch.FilePath(QStringLiteral("a.pdf")), pdf);
  const std::string pdfinfo = RunCommand(QStringLiteral("pdfinfo"), {scratch.FilePath(QStringLiteral("a.pdf"))});
  // pdfinfo decodes the Info dictionary's title, so this checks the second form of the same text.
  EXPECT_NE(pdfinfo.find("Title:           A & B <C> 끝\n"), std::string::npos) << pdfinfo;
  EXPECT_NE(pdfinfo.find("PDF version:     1.4\n"), std::string::npos) << pdfinfo;
}

TEST(PdfStreamTest, TheXmpCreationDateIsTheInfoDictionarysInEveryTimeZone) {
  // A null result means TZ was unset, so the end unsets it instead of setting it to an empty
  // value.
  const QByteArray saved = qgetenv("TZ");
  // The three zones cover no offset, a whole-hour offset and a half-hour offset.
  for (const char* zone : {"UTC", "Asia/Seoul", "America/St_Johns"}) {
    setenv("TZ", zone, 1);
    tzset();
    // A default DocumentInfo still makes the document archival; the temporary lives until the end
    // of the full expression, so the pointer stays valid inside Document.
    const QByteArray pdf = Document(std::make_unique<DocumentInfo>().get());
    const QString date = XmpFormOfInfoDate(pdf);
    // Both XMP dates must equal the Info dictionary's date rewritten in XMP form, whatever the
    // local zone.
    EXPECT_TRUE(pdf.contains("<xmp:CreateDate>" + date.toLatin1() + "</xmp:CreateDate>")) << zone << " " << date.toStdString();
    EXPECT_TRUE(pdf.contains("<xmp:ModifyDate>" + date.toLatin1() + "</xmp:ModifyDate>")) << zone;
  }
  if (saved.isNull()) {
    unsetenv("TZ");
  } else {
    setenv("TZ", saved.constData(), 1);
  }
  tzset();
}

TEST(PdfStreamTest, APlainDocumentCarriesNoMetadata) {
  const QByteArray pdf = Document(nullptr);
  EXPECT_TRUE(pdf.startsWith("%PDF-1.4\n"));
  // Without MakeArchival, neither XMP metadata nor an output intent is written.
  EXPECT_FALSE(pdf.contains("/Metadata"));
  EXPECT_FALSE(pdf.contains("/OutputIntents"));
}

}  // namespace
