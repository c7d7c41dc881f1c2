/*
 * Drives a QPdfWriter through a single painter: the first AddPage begins painting, each later one
 * starts a new page, and Finish ends the painter, whose result tells whether the document was
 * written.
 */
#include "platform/PdfStream.h"

#include <QPageSize>

#include "platform/PagePainter.h"

PdfStream::PdfStream(QIODevice* device, const PaperGeometry& paper) : writer_(device) {
  writer_.setResolution(kDeviceDpi);
  // Pixels become points; example: 4961 px * 72 / 600 is about 595.3 pt, the A4 width.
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
    started_ = painter_.begin(&writer_);
    // Qt writes images as JPEG unless told otherwise; a seal must print as its file is.
    painter_.setRenderHint(QPainter::LosslessImageRendering, true);
  } else {
    writer_.newPage();
  }
  // If begin failed, nothing is drawn and started_ stays false, so Finish returns false.
  if (painter_.isActive()) PaintPage(painter_, page);
}

bool PdfStream::Finish() {
  if (!started_) return false;
  return painter_.end();
}
