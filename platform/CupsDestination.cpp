/*
 * Sends a print job to a printing-system queue. Open creates the job and the destination info,
 * then starts a PdfStream that writes into an in-memory buffer. AddPage adds each page to that
 * stream. Finish completes the PDF and uploads it in chunks as the job's one document. A job that
 * is never sent is cancelled by Abort or by the destructor.
 */
#include "platform/CupsDestination.h"

#include <algorithm>

#include "platform/Codepage.h"
#include "platform/Exceptions.h"

namespace {

constexpr const char* kJobTitle = "taxprint";

// The product is taken in long long so that it cannot overflow int. For example, at 600 dpi, 21000
// hundredths of a mm (210 mm) give 21000*600/2540 = 4960.6, truncated to 4960 pixels.
int HundredthsOfMmToPixels(int value) { return static_cast<int>(value * static_cast<long long>(kDeviceDpi) / 2540); }

// IPP statuses from successful-ok up to successful-ok-events-complete form the success range.
bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

CupsDestination::CupsDestination(cups_dest_t* dest) : dest_(dest) {}

CupsDestination::~CupsDestination() {
  // A job that was opened but never sent is cancelled here. Abort is noexcept, so the destructor
  // cannot throw.
  if (!sent_) Abort();
  if (info_ != nullptr) cupsFreeDestInfo(info_);
  cupsFreeDests(1, dest_);
}

std::unique_ptr<CupsDestination> CupsDestination::Default() {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return nullptr;
  return std::make_unique<CupsDestination>(dest);
}

std::unique_ptr<CupsDestination> CupsDestination::Named(const QString& name) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
  if (dest == nullptr) return nullptr;
  return std::make_unique<CupsDestination>(dest);
}

void CupsDestination::Fail() const { throw EPrinter(FromUtf8(cupsLastErrorString())); }

PaperGeometry CupsDestination::Paper() const {
  cups_size_t size{};
  // With no default media, or a zero or negative width or length, the paper falls back to
  // DefaultPaper.
  if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest_, info_, 0, &size) == 0 || size.width <= 0 || size.length <= 0) {
    return DefaultPaper();
  }
  return PaperGeometry{QSize(HundredthsOfMmToPixels(size.width), HundredthsOfMmToPixels(size.length)),
                       QPoint(HundredthsOfMmToPixels(size.left), HundredthsOfMmToPixels(size.top))};
}

PaperGeometry CupsDestination::Open() {
  info_ = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest_);
  // Fail throws. info_ is still freed by the destructor.
  if (info_ == nullptr) Fail();
  if (!Succeeded(cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest_, info_, &jobId_, kJobTitle, 0, nullptr))) Fail();
  const PaperGeometry paper = Paper();
  buffer_.open(QIODevice::WriteOnly);
  stream_ = std::make_unique<PdfStream>(&buffer_, paper);
  return paper;
}

void CupsDestination::AddPage(const PageRecord& page) { stream_->AddPage(page); }

void CupsDestination::SendDocument(const QByteArray& pdf) {
  if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest_, info_, jobId_, kJobTitle, CUPS_FORMAT_PDF, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE) {
    Fail();
  }
  constexpr qsizetype kChunk = 64 * 1024;
  // The document goes out in 64 KiB pieces. An empty document writes no data before it is
  // finished.
  for (qsizetype at = 0; at < pdf.size(); at += kChunk) {
    const std::size_t length = static_cast<std::size_t>(std::min(kChunk, pdf.size() - at));
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData() + at, length) != HTTP_STATUS_CONTINUE) {
      // The document is finished before throwing, so the request is not left open.
      cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest_, info_);
      Fail();
    }
  }
  if (!Succeeded(cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest_, info_))) Fail();
}

void CupsDestination::Finish() {
  if (!stream_->Finish()) throw EPrinter("Cannot produce the print document");
  stream_.reset();
  SendDocument(buffer_.data());
  // sent_ is set only once the upload has succeeded. A failed send therefore still lets Abort or
  // the destructor cancel the job.
  sent_ = true;
  buffer_.close();
  buffer_.setData(QByteArray());
}

void CupsDestination::Abort() noexcept {
  stream_.reset();
  // jobId_ is above zero only after cupsCreateDestJob has set it.
  if (jobId_ > 0 && !sent_) cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest_, jobId_);
  jobId_ = 0;
}

QString CupsDestination::Describe() const {
  return QStringLiteral("print queue %1, job %2").arg(QString::fromUtf8(dest_->name)).arg(jobId_);
}
