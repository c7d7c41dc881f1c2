#pragma once

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <optional>

#include "output/PagePainter.h"
#include "platform/PageRecord.h"
#include "platform/PrintDestination.h"

// Writes recorded pages as one PDF document onto a device, page by page, at 600 dots per
// inch on the given paper, every image losslessly. The document is complete once Finish
// returns true. AddPage throws EPrinter when the document cannot be started (the device is
// not open for writing) or a page cannot be begun (a file device that failed a write), so
// that no page is dropped without a word.
class PdfStream {
 public:
  PdfStream(QIODevice* device, const PaperGeometry& paper);
  ~PdfStream();

  // Before the first page only: makes the document archival, with `info` in its metadata.
  void MakeArchival(const DocumentInfo& info);
  void AddPage(const PageRecord& page);
  // Ends the document; false when the painter or the device reported a failure.
  bool Finish();

 private:
  QIODevice* device_;
  QPdfWriter writer_;
  QPainter painter_;
  PagePainter pagePainter_;  // keeps the texts it shaped for the pages after
  std::optional<DocumentInfo> archival_;
  bool started_ = false;
  int pages_ = 0;
};
