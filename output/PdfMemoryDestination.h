#pragma once

#include <QBuffer>
#include <QByteArray>
#include <functional>
#include <memory>

#include "output/PdfStream.h"
#include "platform/PrintDestination.h"

// A destination that paints a job's pages into one PDF document held in memory, through the
// same PdfStream as the PDF printer and the print queue. It is for tests that read the
// document back and for benchmarks that time the printer's PDF path without a disk.
//
// Each destination takes one job, as the printer uses them, on A4. When Finish returns, *out
// holds the whole document; until then *out keeps what it held, and an aborted or failed job
// leaves it as it was. `out` must outlive the destination. A document that cannot be
// completed is an EPrinter from AddPage or Finish, as from any destination. AddPage and Finish
// before Open are a programming error that stops the program.
//
// `afterPage`, when given, runs with the page's number (from 1) once each page is written, as
// the printer hands the page over: a test can change the world between two pages of a job.
//
// Example:
//   QByteArray pdf;
//   SetPrintDestinationFactory([&pdf] { return std::make_unique<PdfMemoryDestination>(&pdf); });
class PdfMemoryDestination : public PrintDestination {
 public:
  explicit PdfMemoryDestination(QByteArray* out, std::function<void(int page)> afterPage = nullptr);

  PaperGeometry Open() override;
  void AddPage(const PageRecord& page) override;
  void Finish() override;
  void Abort() noexcept override;
  QString Describe() const override;

 private:
  QByteArray* out_;
  std::function<void(int)> afterPage_;
  QBuffer buffer_;
  std::unique_ptr<PdfStream> stream_;
  int pages_ = 0;
};
