// The editor's live preview: from a changed field to the preview repainted, for the sample
// invoice in a window of the default size, against replaying the recorded sheet onto an image
// of the same size alone (the floor: the painting a preview cannot do without).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <memory>

#include "app/editor/EditorWindow.h"
#include "app/editor/SheetPreview.h"
#include "input/InvoiceDraft.h"

namespace {

QString SampleFile() { return QStringLiteral(TAXPRINT_SOURCE_DIR "/examples/sample.json"); }

EditorWindow& Window() {
  static EditorWindow* const window = [] {
    auto* made = new EditorWindow();
    made->OpenFile(SampleFile());
    made->show();
    QApplication::processEvents();
    return made;
  }();
  return *window;
}

// A keystroke in the buyer's name: the field changes, the window checks the invoice, records
// its sheet and paints the preview's image, then the preview widget is painted.
void FieldToPreview(benchmark::State& state) {
  EditorWindow& window = Window();
  auto* name = static_cast<QLineEdit*>(window.Field(QStringLiteral("buyer.name")));
  const QString base = name->text();
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    name->setText(longer ? base + QStringLiteral("A") : base);
    window.Preview()->repaint();
  }
  state.counters["width"] = window.PreviewImage().width();
}

// The recorded sheet replayed onto an image of the preview's size, and nothing else.
void ReplayAlone(benchmark::State& state) {
  EditorWindow& window = Window();
  const InvoiceDraft draft = ReadInvoiceDraft(SampleFile());
  TaxPrint record = DraftRecord(draft.invoices.at(0), draft.stamp, QDir(QStringLiteral(TAXPRINT_SOURCE_DIR "/examples")).absolutePath());
  const PageRecord page = RecordSheet(record);
  const double scale = static_cast<double>(window.PreviewImage().width()) / page.paper.paperPixels.width();
  PagePainter painter;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PaintSheet(page, scale, PreviewCopies::Both, painter));
  }
  state.counters["width"] = window.PreviewImage().width();
}

BENCHMARK(FieldToPreview)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(ReplayAlone)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The two are compared as a ratio: their repetitions take turns, so that a busy machine
  // slows both alike (a flag on the command line still decides).
  if (qEnvironmentVariableIsEmpty("BENCHMARK_ENABLE_RANDOM_INTERLEAVING")) qputenv("BENCHMARK_ENABLE_RANDOM_INTERLEAVING", "true");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
