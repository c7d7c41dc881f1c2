// The benchmarks' floor: recorded pages turned once into Qt's own terms, then painted straight
// onto a QPainter into a PDF, the toolkit's cost without the program's.
#pragma once

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "platform/PageRecord.h"

// A recorded DeviceOp already in Qt's terms.
struct ReadyOp {
  DeviceOp::Kind kind;
  QLine line;
  QRect rect;
  QPen pen;
  QFont font;
  QString text;
  QPoint baseline;
  QImage image;
};

using ReadyPage = std::vector<ReadyOp>;

ReadyPage ReadyOps(const PageRecord& page);
std::vector<ReadyPage> ReadyPages(const std::vector<PageRecord>& pages);

// A PDF the floor paints into: A4 at 600 dots per inch without margins, images written
// losslessly, as the job writes its own.
class FloorPdf {
 public:
  explicit FloorPdf(QIODevice* device);
  explicit FloorPdf(const QString& fileName);

  // Paints the page, on a new sheet after the first.
  void Paint(const ReadyPage& page);
  void End() { painter_.end(); }

 private:
  void Begin();

  QPdfWriter writer_;
  QPainter painter_;
  bool first_ = true;
};
