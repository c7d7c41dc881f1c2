// A job of many invoices (each the sample invoice with its one item) from an invoice file to a
// new PDF file, against the per-sheet floor: one recorded sheet replayed straight onto a
// QPainter into a PDF file as many times, fonts and texts already resolved; and the same sheet
// painted as many times as the job paints it. And the peak
// memory of such a job against a one-invoice job, each in a fresh process.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "app/PrintCommand.h"
#include "bench/ReplayFloor.h"
#include "input/JsonInvoiceFile.h"
#include "output/MemoryDestination.h"
#include "output/PdfFileDestination.h"
#include "output/PdfStream.h"
#include "platform/Printer.h"

namespace {

constexpr const char* kChildFlag = "--many-invoices-child=";

// An invoice file of `count` copies of the sample file's first invoice, with the sample stamp.
QString WriteInvoiceFile(const QDir& folder, int count) {
  QFile sample(QStringLiteral(TAXPRINT_SOURCE_DIR "/examples/sample.json"));
  sample.open(QIODevice::ReadOnly);
  const QJsonObject invoice = QJsonDocument::fromJson(sample.readAll()).object()[QStringLiteral("invoices")].toArray()[0].toObject();
  QJsonArray invoices;
  for (int i = 0; i < count; ++i) invoices.append(invoice);
  QJsonObject top;
  top[QStringLiteral("stamp")] = QStringLiteral(TAXPRINT_SOURCE_DIR "/Stamp.bmp");
  top[QStringLiteral("invoices")] = invoices;
  const QString path = folder.filePath(QStringLiteral("invoices-%1.json").arg(count));
  QFile out(path);
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  out.write(QJsonDocument(top).toJson());
  return path;
}

// Reads the file and prints its job into a new PDF file, which is removed again.
void PrintFileToPdf(const QString& path, const QDir& folder) {
  const QString pdf = folder.filePath(QStringLiteral("job.pdf"));
  SetPrintDestinationFactory([pdf]() -> std::unique_ptr<PrintDestination> { return PdfFileDestination::NewFile(pdf); });
  PrintInvoices(ReadJsonInvoiceFile(path));
  SetPrintDestinationFactory(nullptr);
  QFile::remove(pdf);
}

void ManyInvoicesToPdf(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  const QString path = WriteInvoiceFile(QDir(folder.path()), count);
  for (auto _ : state) PrintFileToPdf(path, QDir(folder.path()));
  state.counters["per_sheet"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ManyInvoicesToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

// One sheet of the job, recorded once.
PageRecord RecordOneSheet() {
  QTemporaryDir folder;
  const QString path = WriteInvoiceFile(QDir(folder.path()), 1);
  const auto jobs = PrintIntoMemory();
  PrintInvoices(ReadJsonInvoiceFile(path));
  SetPrintDestinationFactory(nullptr);
  return jobs->back().pages.at(0);
}

// The floor: the recorded sheet in Qt's terms, replayed plainly as many times.
void ReplayFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const ReadyPage sheet = ReadyOps(RecordOneSheet());
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("floor.pdf"));
  for (auto _ : state) {
    {
      FloorPdf floor(pdf);
      for (int page = 0; page < count; ++page) floor.Paint(sheet);
    }
    QFile::remove(pdf);
  }
  state.counters["per_sheet"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReplayFloor)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same recorded sheet as many times through the PDF stream that prints jobs, painted as the
// job paints it; against ReplayFloor, what the job's painting spares the toolkit.
void PaintedAsTheJobPaints(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const PageRecord sheet = RecordOneSheet();
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("painted.pdf"));
  for (auto _ : state) {
    {
      QFile file(pdf);
      file.open(QIODevice::WriteOnly);
      PdfStream stream(&file, sheet.paper);
      for (int page = 0; page < count; ++page) stream.AddPage(sheet);
      stream.Finish();
    }
    QFile::remove(pdf);
  }
  state.counters["per_sheet"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PaintedAsTheJobPaints)->Arg(1000)->Unit(benchmark::kMillisecond);

// Peak resident memory (kB) of a fresh process that prints the job of one invoice file.
long ChildPeak(const QString& path) {
  QProcess child;
  child.start(QStringLiteral("/proc/self/exe"), {QString::fromLatin1(kChildFlag) + path});
  child.waitForFinished(-1);
  return child.readAllStandardOutput().trimmed().toLong();
}

void ManyInvoicesPeakMemory(benchmark::State& state) {
  long one = 0;
  long many = 0;
  QTemporaryDir folder;
  const QString onePath = WriteInvoiceFile(QDir(folder.path()), 1);
  const QString manyPath = WriteInvoiceFile(QDir(folder.path()), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    one = ChildPeak(onePath);
    many = ChildPeak(manyPath);
  }
  state.counters["one_invoice_peak_kb"] = static_cast<double>(one);
  state.counters["many_peak_kb"] = static_cast<double>(many);
  state.counters["ratio"] = one > 0 ? static_cast<double>(many) / static_cast<double>(one) : 0.0;
}
BENCHMARK(ManyInvoicesPeakMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The process's own peak resident memory (kB). Not getrusage's ru_maxrss: Linux carries that
// over an exec from the parent that forked the process, so a child started by a large parent
// would report the parent's size.
long OwnPeakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

int RunChild(const QString& path) {
  QTemporaryDir folder;
  PrintFileToPdf(path, QDir(folder.path()));
  std::printf("%ld\n", OwnPeakKb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0) {
    return RunChild(QFile::decodeName(argv[1] + std::strlen(kChildFlag)));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
