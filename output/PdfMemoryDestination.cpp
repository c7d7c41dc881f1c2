#include "output/PdfMemoryDestination.h"

#include <utility>

#include "platform/Contract.h"
#include "platform/Exceptions.h"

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
  if (afterPage_) afterPage_(++pages_);
}

void PdfMemoryDestination::Finish() {
  TAXPRINT_REQUIRE(stream_ != nullptr);
  const bool written = stream_->Finish();
  stream_.reset();
  if (!written) throw EPrinter("Cannot complete the PDF document in memory.");
  *out_ = buffer_.data();
}

void PdfMemoryDestination::Abort() noexcept { stream_.reset(); }

QString PdfMemoryDestination::Describe() const { return QStringLiteral("PDF in memory"); }
