// One print job of two sheets to PDF in memory, through the print command's own path, against
// the floor of the toolkit: the same pages, recorded once, replayed straight onto a QPainter
// into a PDF with fonts and texts already resolved. JobAgainstItsFloor runs the two
// alternately in one process, so that both meet the same state of the allocator, and reports
// their median times and page faults; bench/instructions.sh counts their instructions.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "app/PrintCommand.h"
#include "bench/ReplayFloor.h"
#include "output/MemoryDestination.h"
#include "output/PdfMemoryDestination.h"
#include "platform/Printer.h"

namespace {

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
  SetPrintDestinationFactory([&pdf] { return std::make_unique<PdfMemoryDestination>(&pdf); });
  for (auto _ : state) {
    PrintSampleInvoice();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
  SetPrintDestinationFactory(nullptr);
}
BENCHMARK(PrintCommandToPdf)->Unit(benchmark::kMillisecond);

std::vector<ReadyPage> RecordSampleJob() {
  StampFolder folder;
  const auto jobs = PrintIntoMemory();
  PrintSampleInvoice();
  SetPrintDestinationFactory(nullptr);
  return ReadyPages(jobs->back().pages);
}

// The floor's one job: the recorded pages painted into a PDF in memory.
QByteArray ReplayPages(const std::vector<ReadyPage>& pages) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  FloorPdf pdf(&buffer);
  for (const ReadyPage& page : pages) pdf.Paint(page);
  pdf.End();
  return buffer.data();
}

void ReplayOntoQPainter(benchmark::State& state) {
  const std::vector<ReadyPage> pages = RecordSampleJob();
  QByteArray pdf;
  for (auto _ : state) {
    pdf = ReplayPages(pages);
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(ReplayOntoQPainter)->Unit(benchmark::kMillisecond);

// The two halves of JobAgainstItsFloor, kept out of line so that callgrind can count each
// (bench/instructions.sh names them).
__attribute__((noinline)) void TimedJob(QByteArray* pdf) {
  PrintSampleInvoice();
  benchmark::DoNotOptimize(pdf->data());
}
__attribute__((noinline)) QByteArray TimedFloor(const std::vector<ReadyPage>& pages) {
  return ReplayPages(pages);
}

struct Cost {
  double milliseconds = 0;
  double cpuMilliseconds = 0;  // steadier than wall time on a shared machine
  long pageFaults = 0;
};

double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename Fn>
Cost Measure(Fn fn) {
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuMilliseconds();
  fn();
  const double cpuStop = CpuMilliseconds();
  const auto stop = std::chrono::steady_clock::now();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  return Cost{std::chrono::duration<double, std::milli>(stop - start).count(), cpuStop - cpuStart,
              (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt)};
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The job and its floor one after the other in every iteration, in one process.
void JobAgainstItsFloor(benchmark::State& state) {
  const std::vector<ReadyPage> pages = RecordSampleJob();
  StampFolder folder;
  QByteArray jobPdf;
  QByteArray floorPdf;
  SetPrintDestinationFactory([&jobPdf] { return std::make_unique<PdfMemoryDestination>(&jobPdf); });
  // One of each first: fonts, glyph caches and the PDF writer's first use belong to neither.
  TimedJob(&jobPdf);
  floorPdf = TimedFloor(pages);
  std::vector<double> jobTimes, floorTimes, jobCpu, floorCpu, jobFaults, floorFaults;
  for (auto _ : state) {
    const Cost job = Measure([&] { TimedJob(&jobPdf); });
    const Cost floor = Measure([&] { floorPdf = TimedFloor(pages); });
    jobTimes.push_back(job.milliseconds);
    floorTimes.push_back(floor.milliseconds);
    jobCpu.push_back(job.cpuMilliseconds);
    floorCpu.push_back(floor.cpuMilliseconds);
    jobFaults.push_back(static_cast<double>(job.pageFaults));
    floorFaults.push_back(static_cast<double>(floor.pageFaults));
  }
  SetPrintDestinationFactory(nullptr);
  const double jobMs = Median(jobTimes);
  const double floorMs = Median(floorTimes);
  state.counters["job_ms"] = jobMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["time_ratio"] = floorMs > 0 ? jobMs / floorMs : 0;
  const double jobCpuMs = Median(jobCpu);
  const double floorCpuMs = Median(floorCpu);
  state.counters["job_cpu_ms"] = jobCpuMs;
  state.counters["floor_cpu_ms"] = floorCpuMs;
  state.counters["cpu_ratio"] = floorCpuMs > 0 ? jobCpuMs / floorCpuMs : 0;
  state.counters["job_faults"] = Median(jobFaults);
  state.counters["floor_faults"] = Median(floorFaults);
  state.counters["job_pdf_bytes"] = static_cast<double>(jobPdf.size());
  state.counters["floor_pdf_bytes"] = static_cast<double>(floorPdf.size());
}
BENCHMARK(JobAgainstItsFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A few iterations only, for a run under callgrind.
BENCHMARK(JobAgainstItsFloor)->Name("JobAgainstItsFloor/few")->Iterations(4)->Unit(benchmark::kMillisecond);

// One job in a process that has printed nothing before: how much its peak memory grows.
void OneJobPeakMemory(benchmark::State& state) {
  StampFolder folder;
  QByteArray pdf;
  SetPrintDestinationFactory([&pdf] { return std::make_unique<PdfMemoryDestination>(&pdf); });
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
