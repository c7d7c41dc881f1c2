#pragma once

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

#include "platform/PageRecord.h"

// Writes recorded pages as one PDF document onto a device, page by page, at 600 dots per
// inch on the given paper. The document is complete once Finish returns true.
class PdfStream {
 public:
  PdfStream(QIODevice* device, const PaperGeometry& paper);
  ~PdfStream();

  void AddPage(const PageRecord& page);
  // Ends the document; false when the painter or the device reported a failure.
  bool Finish();

 private:
  QPdfWriter writer_;
  QPainter painter_;
  bool started_ = false;
};
