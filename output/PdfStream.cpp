#include "output/PdfStream.h"

#include <QCoreApplication>
#include <QPageSize>

#include "output/PagePainter.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"

namespace {

struct PdfStreamTexts {
  Q_DECLARE_TR_FUNCTIONS(PdfStream)
};

}  // namespace

PdfStream::PdfStream(QIODevice* device, const PaperGeometry& paper) : device_(device), writer_(device) {
  writer_.setResolution(kDeviceDpi);
  const QSizeF paperPoints(paper.paperPixels.width() * 72.0 / kDeviceDpi, paper.paperPixels.height() * 72.0 / kDeviceDpi);
  writer_.setPageSize(QPageSize(paperPoints, QPageSize::Point, QString(), QPageSize::ExactMatch));
  writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer_.setCreator(QStringLiteral("taxprint"));
}

PdfStream::~PdfStream() {
  if (painter_.isActive()) painter_.end();
}

void PdfStream::AddPage(const PageRecord& page) {
  if (!started_) {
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
