// One print job of two sheets to PDF in memory, through the print command's own path, against
// the floor of the toolkit: the same pages, recorded once, replayed straight onto a QPainter
// into a PDF with fonts and texts already resolved.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "app/PrintCommand.h"
#include "platform/Codepage.h"
#include "platform/Fonts.h"
#include "platform/MemoryDestination.h"
#include "platform/PdfStream.h"
#include "platform/Printer.h"

namespace {

// The printer's PDF, kept in memory.
class PdfInMemory : public PrintDestination {
 public:
  explicit PdfInMemory(QByteArray* out) : out_(out) {}
  PaperGeometry Open() override {
    buffer_.open(QIODevice::WriteOnly);
    stream_ = std::make_unique<PdfStream>(&buffer_, DefaultPaper());
    return DefaultPaper();
  }
  void AddPage(const PageRecord& page) override { stream_->AddPage(page); }
  void Finish() override {
    stream_->Finish();
    *out_ = buffer_.data();
  }
  void Abort() noexcept override {}
  QString Describe() const override { return QString(); }

 private:
  QByteArray* out_;
  QBuffer buffer_;
  std::unique_ptr<PdfStream> stream_;
};

// Runs in a folder with the sample stamp, as the program does.
class StampFolder {
 public:
  StampFolder() {
    QFile::copy(QStringLiteral(TAXPRINT_SOURCE_DIR "/Stamp.bmp"), dir_.filePath(QStringLiteral("Stamp.bmp")));
    QDir::setCurrent(dir_.path());
  }

 private:
  QTemporaryDir dir_;
};

void PrintCommandToPdf(benchmark::State& state) {
  StampFolder folder;
  QByteArray pdf;
  SetPrintDestinationFactory([&pdf] { return std::make_unique<PdfInMemory>(&pdf); });
  for (auto _ : state) {
    PrintSampleInvoice();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
  SetPrintDestinationFactory(nullptr);
}
BENCHMARK(PrintCommandToPdf)->Unit(benchmark::kMillisecond);

// The floor: each operation already in Qt's terms.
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

std::vector<std::vector<ReadyOp>> RecordSampleJob() {
  StampFolder folder;
  const auto jobs = PrintIntoMemory();
  PrintSampleInvoice();
  SetPrintDestinationFactory(nullptr);
  std::vector<std::vector<ReadyOp>> pages;
  for (const PageRecord& page : jobs->back().pages) {
    std::vector<ReadyOp> ops;
    for (const DeviceOp& op : page.ops) {
      ReadyOp r{op.kind, QLine(op.from, op.to), {}, {}, {}, {}, {}, op.image};
      const QColor pen(op.pen.Color.red, op.pen.Color.green, op.pen.Color.blue);
      r.pen = QPen(pen, op.pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      if (op.kind == DeviceOp::Kind::Ellipse) r.rect = QRect(op.from, op.to - QPoint(1, 1));
      if (op.kind == DeviceOp::Kind::Text) {
        r.rect = op.cell;
        r.font = DeviceFont(op.font);
        r.text = ToUnicode(op.text);
        r.baseline = QPoint(op.cell.left(), op.cell.top() + op.ascent);
        r.pen = QPen(QColor(op.font.Color.red, op.font.Color.green, op.font.Color.blue));
      }
      ops.push_back(std::move(r));
    }
    pages.push_back(std::move(ops));
  }
  return pages;
}

void ReplayOntoQPainter(benchmark::State& state) {
  const std::vector<std::vector<ReadyOp>> pages = RecordSampleJob();
  QByteArray pdf;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (p > 0) writer.newPage();
      for (const ReadyOp& op : pages[p]) {
        switch (op.kind) {
          case DeviceOp::Kind::Line:
            painter.setPen(op.pen);
            painter.drawLine(op.line);
            break;
          case DeviceOp::Kind::Ellipse:
            painter.setPen(op.pen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(op.rect);
            painter.setBrush(Qt::NoBrush);
            break;
          case DeviceOp::Kind::Text:
            painter.fillRect(op.rect, Qt::white);
            painter.setFont(op.font);
            painter.setPen(op.pen);
            painter.drawText(op.baseline, op.text);
            break;
          case DeviceOp::Kind::Image:
            painter.drawImage(op.line.p1(), op.image);
            break;
        }
      }
    }
    painter.end();
    pdf = buffer.data();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(ReplayOntoQPainter)->Unit(benchmark::kMillisecond);

// One job in a process that has printed nothing before: how much its peak memory grows.
void OneJobPeakMemory(benchmark::State& state) {
  StampFolder folder;
  QByteArray pdf;
  SetPrintDestinationFactory([&pdf] { return std::make_unique<PdfInMemory>(&pdf); });
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) PrintSampleInvoice();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  state.counters["peak_rss_kb"] = static_cast<double>(after.ru_maxrss);
  state.counters["peak_growth_kb"] = static_cast<double>(after.ru_maxrss - before.ru_maxrss);
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
  SetPrintDestinationFactory(nullptr);
}
BENCHMARK(OneJobPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
