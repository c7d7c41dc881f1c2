/*
 * Paints a job's pages through a PdfStream into a QBuffer and copies the document to *out only
 * after the stream finishes without failure. Open must run first, because it creates the stream
 * that AddPage and Finish require.
 */
#include "output/PdfMemoryDestination.h"

#include <QCoreApplication>
#include <utility>

#include "platform/Codepage.h"
#include "platform/Contract.h"
#include "platform/Exceptions.h"

namespace {

struct PdfMemoryDestinationTexts {
  Q_DECLARE_TR_FUNCTIONS(PdfMemoryDestination)
};

}  // namespace

PdfMemoryDestination::PdfMemoryDestination(QByteArray* out, std::function<void(int)> afterPage)
    : out_(out), afterPage_(std::move(afterPage)) {}

PaperGeometry PdfMemoryDestination::Open() {
  const PaperGeometry paper = DefaultPaper();
  buffer_.open(QIODevice::WriteOnly);
  stream_ = std::make_unique<PdfStream>(&buffer_, paper);
  return paper;
}

void PdfMemoryDestination::AddPage(const PageRecord& page) {
  TAXPRINT_REQUIRE(stream_ != nullptr);
  stream_->AddPage(page);
  // Pre-increment numbers the pages from 1.
  if (afterPage_) afterPage_(++pages_);
}

void PdfMemoryDestination::Finish() {
  TAXPRINT_REQUIRE(stream_ != nullptr);
  const bool written = stream_->Finish();
  // The stream is released before the check, so a failed Finish still drops it while *out keeps
  // its old contents.
  stream_.reset();
  if (!written) throw EPrinter(FromUnicode(PdfMemoryDestinationTexts::tr("Cannot complete the PDF document in memory.")));
  *out_ = buffer_.data();
}

void PdfMemoryDestination::Abort() noexcept { stream_.reset(); }

QString PdfMemoryDestination::Describe() const { return PdfMemoryDestinationTexts::tr("PDF in memory"); }
