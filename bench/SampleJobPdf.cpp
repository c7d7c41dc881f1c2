// Writes the window's sample job into a new PDF file through the print command's own path, as
// a print queue would get it: sample_job_pdf OUT.pdf, run where Stamp.bmp is. For comparing
// the pages of two builds (bench/compare-pages.sh).
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "app/PrintCommand.h"
#include "output/PdfFileDestination.h"
#include "platform/Printer.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: sample_job_pdf OUT.pdf\n");
    return 2;
  }
  const QString pdf = QFile::decodeName(argv[1]);
  SetPrintDestinationFactory([pdf]() -> std::unique_ptr<PrintDestination> { return PdfFileDestination::NewFile(pdf); });
  PrintSampleInvoice();
  return 0;
}
