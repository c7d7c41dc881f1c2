#pragma once

#include <cups/cups.h>

#include <QBuffer>
#include <memory>

#include "platform/PdfStream.h"
#include "platform/PrintDestination.h"

// A job for a print queue of the printing system, sent as one PDF document. The job is
// created when it opens, so a queue that refuses jobs fails at once; the document goes to the
// queue when the job finishes. Every failure is an EPrinter carrying the printing system's own
// message. Abort cancels the job on the server.
class CupsDestination : public PrintDestination {
 public:
  // Takes ownership of `dest`, as returned by cupsGetNamedDest.
  explicit CupsDestination(cups_dest_t* dest);
  ~CupsDestination() override;

  // The default destination of the printing system, or nullptr when it names none.
  static std::unique_ptr<CupsDestination> Default();
  // The destination called `name`, or nullptr when the printing system has none of that name.
  static std::unique_ptr<CupsDestination> Named(const QString& name);

  PaperGeometry Open() override;
  void AddPage(const PageRecord& page) override;
  void Finish() override;
  void Abort() noexcept override;
  QString Describe() const override;

 private:
  [[noreturn]] void Fail() const;
  PaperGeometry Paper() const;
  void SendDocument(const QByteArray& pdf);

  cups_dest_t* dest_;
  cups_dinfo_t* info_ = nullptr;
  int jobId_ = 0;
  bool sent_ = false;
  QBuffer buffer_;
  std::unique_ptr<PdfStream> stream_;
};
