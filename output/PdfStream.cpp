#include "output/PdfStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPageSize>
#include <chrono>
#include <thread>

#include "output/PagePainter.h"
#include "platform/Codepage.h"
#include "platform/Contract.h"
#include "platform/Exceptions.h"

namespace {

struct PdfStreamTexts {
  Q_DECLARE_TR_FUNCTIONS(PdfStream)
};

constexpr auto kCreatorTool = u"taxprint";

// A text as XML character data: XML has no place for control characters, so each becomes a
// space (in the Info dictionary too, which must read the same).
QString PlainText(const QString& text) {
  QString plain = text;
  for (QChar& c : plain) {
    if (c.unicode() < 0x20) c = QLatin1Char(' ');
  }
  return plain;
}

QString Xml(const QString& text) { return PlainText(text).toHtmlEscaped(); }

// Qt stamps the Info dictionary with the local time in whole seconds as the painter begins,
// and the XMP copy must name the same second; a start in a second's last tenth waits for the
// next one so that the two cannot fall on either side of a tick.
QDateTime DocumentStartTime() {
  QDateTime now = QDateTime::currentDateTime();
  const int msec = now.time().msec();
  if (msec >= 900) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1001 - msec));
    now = QDateTime::currentDateTime();
  }
  return now;
}

// The date as XMP writes it, from the same parts as Qt's Info dictionary: "2026-12-15T18:51:31Z",
// "2026-12-16T03:51:31+09:00".
QString XmpDate(const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  QString text = QString::asprintf("%d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(), time.hour(),
                                   time.minute(), time.second());
  const int offset = when.offsetFromUtc();
  const int hours = (offset / 60) / 60;
  const int minutes = (offset / 60) % 60;
  if (offset < 0) return text + QString::asprintf("-%02d:%02d", -hours, -minutes);
  if (offset > 0) return text + QString::asprintf("+%02d:%02d", hours, minutes);
  return text + QLatin1Char('Z');
}

const char* TypeName(DocumentInfo::ValueType type) {
  switch (type) {
    case DocumentInfo::ValueType::Integer: return "Integer";
    case DocumentInfo::ValueType::Date: return "Date";
    case DocumentInfo::ValueType::Text: break;
  }
  return "Text";
}

// The extension schema PDF/A requires for properties outside its known schemas, and the
// properties themselves.
QString CustomProperties(const DocumentInfo& info) {
  if (info.properties.empty()) return QString();
  QString declared;
  QString values;
  for (const DocumentInfo::Property& property : info.properties) {
    declared += QStringLiteral(
                    "                <rdf:li rdf:parseType=\"Resource\">\n"
                    "                  <pdfaProperty:name>%1</pdfaProperty:name>\n"
                    "                  <pdfaProperty:valueType>%2</pdfaProperty:valueType>\n"
                    "                  <pdfaProperty:category>external</pdfaProperty:category>\n"
                    "                  <pdfaProperty:description>%3</pdfaProperty:description>\n"
                    "                </rdf:li>\n")
                    .arg(Xml(property.name), QLatin1String(TypeName(property.type)), Xml(property.description));
    values += QStringLiteral("      <%1:%2>%3</%1:%2>\n").arg(Xml(info.prefix), Xml(property.name), Xml(property.value));
  }
  return QStringLiteral(
             "    <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
             "        xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
             "      <pdfaExtension:schemas>\n"
             "        <rdf:Bag>\n"
             "          <rdf:li rdf:parseType=\"Resource\">\n"
             "            <pdfaSchema:schema>%1</pdfaSchema:schema>\n"
             "            <pdfaSchema:namespaceURI>%2</pdfaSchema:namespaceURI>\n"
             "            <pdfaSchema:prefix>%3</pdfaSchema:prefix>\n"
             "            <pdfaSchema:property>\n"
             "              <rdf:Seq>\n"
             "%4"
             "              </rdf:Seq>\n"
             "            </pdfaSchema:property>\n"
             "          </rdf:li>\n"
             "        </rdf:Bag>\n"
             "      </pdfaExtension:schemas>\n"
             "    </rdf:Description>\n"
             "    <rdf:Description rdf:about=\"\" xmlns:%3=\"%2\">\n"
             "%5"
             "    </rdf:Description>\n")
      .arg(Xml(info.schemaName), Xml(info.namespaceUri), Xml(info.prefix), declared, values);
}

// The document's XMP packet. Qt writes its own only when given none, so this one repeats what
// Qt's says, in the words PDF/A checks against the Info dictionary.
QByteArray XmpMetadata(const DocumentInfo& info, const QString& date) {
  const QString author =
      info.author.isEmpty() ? QString()
                            : QStringLiteral("      <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(Xml(info.author));
  return QStringLiteral(
             "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
             "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
             "    <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
             "      <pdfaid:part>1</pdfaid:part>\n"
             "      <pdfaid:conformance>B</pdfaid:conformance>\n"
             "    </rdf:Description>\n"
             "    <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
             "      <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
             "%2"
             "    </rdf:Description>\n"
             "    <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
             "      <xmp:CreatorTool>%3</xmp:CreatorTool>\n"
             "      <xmp:CreateDate>%4</xmp:CreateDate>\n"
             "      <xmp:ModifyDate>%4</xmp:ModifyDate>\n"
             "    </rdf:Description>\n"
             "    <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
             "      <pdf:Producer>Qt %5</pdf:Producer>\n"
             "    </rdf:Description>\n"
             "%6"
             "  </rdf:RDF>\n"
             "</x:xmpmeta>\n"
             "<?xpacket end='w'?>")
      .arg(Xml(info.title), author, QString::fromUtf16(kCreatorTool), date, Xml(QString::fromLatin1(qVersion())), CustomProperties(info))
      .toUtf8();
}

}  // namespace

PdfStream::PdfStream(QIODevice* device, const PaperGeometry& paper) : device_(device), writer_(device) {
  writer_.setResolution(kDeviceDpi);
  const QSizeF paperPoints(paper.paperPixels.width() * 72.0 / kDeviceDpi, paper.paperPixels.height() * 72.0 / kDeviceDpi);
  writer_.setPageSize(QPageSize(paperPoints, QPageSize::Point, QString(), QPageSize::ExactMatch));
  writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer_.setCreator(QString::fromUtf16(kCreatorTool));
}

void PdfStream::MakeArchival(const DocumentInfo& info) {
  // Qt writes the metadata as the document starts.
  TAXPRINT_REQUIRE(!started_);
  archival_ = info;
}

PdfStream::~PdfStream() {
  if (painter_.isActive()) painter_.end();
}

void PdfStream::AddPage(const PageRecord& page) {
  if (!started_) {
    if (archival_) {
      writer_.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
      writer_.setTitle(PlainText(archival_->title));
      writer_.setDocumentXmpMetadata(XmpMetadata(*archival_, XmpDate(DocumentStartTime())));
    }
    // Qt's PDF writer would write into a device that is not open without a word.
    if (!device_->isWritable() || !painter_.begin(&writer_)) {
      throw EPrinter(FromUnicode(PdfStreamTexts::tr("Cannot start the print document: its output cannot be written. Check that "
                                                    "the disk has room and the folder may be written to, then print again.")));
    }
    started_ = true;
    // Qt writes images as JPEG unless told otherwise; a seal must print as its file is.
    painter_.setRenderHint(QPainter::LosslessImageRendering, true);
  } else if (!writer_.newPage()) {
    throw EPrinter(FromUnicode(PdfStreamTexts::tr("Cannot write page %1 of the print document: its output cannot be written. "
                                                  "Check that the disk has room, then print again.")
                                   .arg(pages_ + 1)));
  }
  // Every page of the document starts as blank white paper.
  pagePainter_.Paint(painter_, page, Ground::BlankWhite);
  ++pages_;
}

bool PdfStream::Finish() {
  if (!started_) return false;
  return painter_.end();
}
