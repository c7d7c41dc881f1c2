/*
 * Publishes a print job as a PDF file. Open refuses an exact name that is already taken, then
 * opens a temporary file beside the target and a PdfStream on the default paper. Finish ends the
 * stream, flushes and syncs the file, widens its permissions, hard-links it under a free name and
 * drops the temporary name. Abort, which the destructor also runs, discards the stream and the
 * temporary file.
 */
#include "platform/PdfFileDestination.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Codepage.h"
#include "platform/Exceptions.h"

namespace {

[[noreturn]] void Fail(const QString& what) { throw EPrinter(FromUnicode(what)); }

}  // namespace

PdfFileDestination::PdfFileDestination(QDir directory, QString stem)
    : directory_(std::move(directory)), stem_(std::move(stem)) {
  if (stem_.isEmpty()) {
    // The stem is the local time to the second, so two jobs in the same second share a stem and
    // the later one gets -2.
    stem_ = QStringLiteral("tax-invoice-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  }
}

std::unique_ptr<PdfFileDestination> PdfFileDestination::NewFile(const QString& path) {
  const QFileInfo info(path);
  auto destination = std::make_unique<PdfFileDestination>(info.absoluteDir());
  // The time-based stem stays set but is unused, because LinkToFreeName uses exactName_ whenever
  // it is set.
  destination->exactName_ = info.fileName();
  return destination;
}

PdfFileDestination::~PdfFileDestination() { Abort(); }

PaperGeometry PdfFileDestination::Open() {
  // An early refusal only; the name can still be taken before Finish, where link refuses it again.
  if (!exactName_.isEmpty() && QFileInfo::exists(directory_.absoluteFilePath(exactName_))) {
    Fail(QStringLiteral("The file %1 already exists; it is not replaced.").arg(directory_.absoluteFilePath(exactName_)));
  }
  // The temporary file is made in the target directory because a hard link needs both names on one
  // filesystem.
  file_.setFileTemplate(directory_.filePath(QStringLiteral(".tax-invoice-XXXXXX.pdf.part")));
  if (!file_.open()) {
    Fail(QStringLiteral("Cannot write a PDF file in %1: %2").arg(directory_.absolutePath(), file_.errorString()));
  }
  const PaperGeometry paper = DefaultPaper();
  stream_ = std::make_unique<PdfStream>(&file_, paper);
  return paper;
}

void PdfFileDestination::AddPage(const PageRecord& page) { stream_->AddPage(page); }

void PdfFileDestination::Finish() {
  const bool written = stream_->Finish();
  stream_.reset();
  // fsync puts the bytes on disk before any name for them appears.
  if (!written || !file_.flush() || file_.error() != QFileDevice::NoError || ::fsync(file_.handle()) != 0) {
    Fail(QStringLiteral("Cannot write the PDF file %1: %2").arg(file_.fileName(), file_.errorString()));
  }
  // The temporary file is private to its owner; the document is an ordinary new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file_.handle(), 0666 & ~mask);
  finalPath_ = LinkToFreeName();
  // This removes only the temporary name; the linked final name keeps the data.
  file_.remove();
}

QString PdfFileDestination::LinkToFreeName() {
  const QString& stem = stem_;
  // Free naming tries STEM.pdf, then STEM-2.pdf up to STEM-999.pdf; an exact name gets a single
  // try.
  const int attempts = exactName_.isEmpty() ? 999 : 1;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const QString name = !exactName_.isEmpty() ? exactName_ : attempt == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1-%2.pdf").arg(stem).arg(attempt);
    const QString path = directory_.absoluteFilePath(name);
    // Unlike rename, link fails with EEXIST instead of replacing an existing file.
    if (::link(QFile::encodeName(file_.fileName()).constData(), QFile::encodeName(path).constData()) == 0) return path;
    if (errno == EEXIST && !exactName_.isEmpty()) Fail(QStringLiteral("The file %1 already exists; it is not replaced.").arg(path));
    if (errno != EEXIST) Fail(QStringLiteral("Cannot create the PDF file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  }
  Fail(QStringLiteral("Cannot create a PDF file in %1: every name is taken").arg(directory_.absolutePath()));
}

void PdfFileDestination::Abort() noexcept {
  stream_.reset();
  // After a successful Finish the temporary name is already gone, so the destructor's Abort leaves
  // the published file alone.
  if (file_.isOpen() || file_.exists()) file_.remove();
}
