// The benchmarks' floor: recorded pages in Qt's terms, painted straight onto a QPainter.
#include "bench/ReplayFloor.h"

#include "platform/Codepage.h"
#include "platform/Fonts.h"

// Turns each recorded op into Qt values once, so that Paint converts nothing while it is timed.
// Every op gets a solid, round-capped pen from its pen record; a text op then swaps it for a pen
// in its font's colour.
ReadyPage ReadyOps(const PageRecord& page) {
  ReadyPage ops;
  for (const DeviceOp& op : page.ops) {
    ReadyOp r{op.kind, QLine(op.from, op.to), {}, {}, {}, {}, {}, op.image};
    const QColor pen(op.pen.Color.red, op.pen.Color.green, op.pen.Color.blue);
    r.pen = QPen(pen, op.pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // QRect(from, to) counts both corners, so one is taken off: from (10,10) and to (20,20) give a
    // rect 10 by 10 ending at (19,19).
    if (op.kind == DeviceOp::Kind::Ellipse) r.rect = QRect(op.from, op.to - QPoint(1, 1));
    if (op.kind == DeviceOp::Kind::Text) {
      r.rect = op.cell;
      r.font = DeviceFont(op.font);
      r.text = ToUnicode(op.text);
      // drawText takes a baseline point: a cell topped at 100 with ascent 40 is written on y =
      // 140.
      r.baseline = QPoint(op.cell.left(), op.cell.top() + op.ascent);
      r.pen = QPen(QColor(op.font.Color.red, op.font.Color.green, op.font.Color.blue));
    }
    ops.push_back(std::move(r));
  }
  return ops;
}

std::vector<ReadyPage> ReadyPages(const std::vector<PageRecord>& pages) {
  std::vector<ReadyPage> ready;
  for (const PageRecord& page : pages) ready.push_back(ReadyOps(page));
  return ready;
}

FloorPdf::FloorPdf(QIODevice* device) : writer_(device) { Begin(); }

FloorPdf::FloorPdf(const QString& fileName) : writer_(fileName) { Begin(); }

void FloorPdf::Begin() {
  writer_.setResolution(600);
  writer_.setPageSize(QPageSize(QPageSize::A4));
  writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
  painter_.begin(&writer_);
  painter_.setRenderHint(QPainter::LosslessImageRendering, true);
}

void FloorPdf::Paint(const ReadyPage& page) {
  // A new sheet only between pages, so n pages make n sheets and none is blank.
  if (!first_) writer_.newPage();
  first_ = false;
  for (const ReadyOp& op : page) {
    switch (op.kind) {
      case DeviceOp::Kind::Line:
        painter_.setPen(op.pen);
        painter_.drawLine(op.line);
        break;
      case DeviceOp::Kind::Ellipse:
        painter_.setPen(op.pen);
        painter_.setBrush(Qt::white);
        painter_.drawEllipse(op.rect);
        painter_.setBrush(Qt::NoBrush);
        break;
      case DeviceOp::Kind::Text:
        // The cell is whitened first, so the text covers whatever lay below it.
        painter_.fillRect(op.rect, Qt::white);
        painter_.setFont(op.font);
        painter_.setPen(op.pen);
        painter_.drawText(op.baseline, op.text);
        break;
      case DeviceOp::Kind::Image:
        painter_.drawImage(op.line.p1(), op.image);
        break;
    }
  }
}
