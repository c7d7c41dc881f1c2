#pragma once

#include <QDir>
#include <QTemporaryFile>
#include <memory>

#include "platform/PdfStream.h"
#include "platform/PrintDestination.h"

// The built-in PDF printer: each job becomes a new file STEM.pdf in a directory (by default
// "tax-invoice-DATE-TIME.pdf" in the current one), whole or not at all. Pages are written to a hidden
// temporary file beside it, which is hard-linked to the final name only when the document is
// complete, so an existing file is never replaced (a taken name gets "-2", "-3", ...), and an
// aborted or failed job leaves nothing behind.
class PdfFileDestination : public PrintDestination {
 public:
  explicit PdfFileDestination(QDir directory = QDir::current(), QString stem = QString());
  // A job for exactly the file `path`, which must not exist yet: a taken name is refused
  // (when the job opens, and again when the file is published), never replaced or varied.
  static std::unique_ptr<PdfFileDestination> NewFile(const QString& path);
  ~PdfFileDestination() override;

  PaperGeometry Open() override;
  void AddPage(const PageRecord& page) override;
  void Finish() override;
  void Abort() noexcept override;
  QString Describe() const override { return finalPath_; }

 private:
  QString LinkToFreeName();

  QDir directory_;
  QString stem_;
  QString exactName_;  // the one name NewFile allows; empty: STEM.pdf, STEM-2.pdf, ...
  QTemporaryFile file_;
  std::unique_ptr<PdfStream> stream_;
  QString finalPath_;
};
