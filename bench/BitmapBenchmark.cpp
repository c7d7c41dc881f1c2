// Loading a 2 MB Stamp.bmp through the toolkit's bitmap against Qt's image reader alone.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/Bitmap.h"

namespace {

// A 24-bit BMP of about 2 MB with something drawn on it.
class LargeStamp {
 public:
  LargeStamp() {
    QImage image(820, 820, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(220, 20, 30), 40));
    painter.drawEllipse(40, 40, 740, 740);
    painter.end();
    // Saved as BMP in a folder of its own: at 820 pixels of 3 bytes, each row is 2460 bytes
    // (already a multiple of 4), so about 2 MB in all.
    image.save(Path(), "BMP");
  }
  QString Path() const { return dir_.filePath(QStringLiteral("Stamp.bmp")); }
  qint64 Bytes() const { return QFileInfo(Path()).size(); }

 private:
  // The folder, and the stamp with it, is removed when this object is destroyed.
  QTemporaryDir dir_;
};

// Made on the first call and kept to the end of the process, so both benchmarks read the same
// file.
const LargeStamp& Stamp() {
  static const LargeStamp stamp;
  return stamp;
}

void ToolkitBitmap(benchmark::State& state) {
  const QByteArray path = Stamp().Path().toLocal8Bit();
  for (auto _ : state) {
    TBitmap bitmap;
    bitmap.LoadFromFile(path.constData());
    // Touching the pixels keeps the load from being optimised away.
    benchmark::DoNotOptimize(bitmap.Image().constBits());
  }
  state.counters["file_bytes"] = static_cast<double>(Stamp().Bytes());
}
BENCHMARK(ToolkitBitmap)->Unit(benchmark::kMicrosecond);

void QImageReaderAlone(benchmark::State& state) {
  for (auto _ : state) {
    // A new reader on each pass reads the whole file again.
    QImageReader reader(Stamp().Path(), "bmp");
    const QImage image = reader.read();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["file_bytes"] = static_cast<double>(Stamp().Bytes());
}
BENCHMARK(QImageReaderAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
