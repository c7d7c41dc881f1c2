// Renders the pages of an invoice file's job, or of the sample job, to PNG files through the
// same drawing path as a print, without a printer: taxprint-preview [--dpi N] [FILE] FOLDER.
// Run it where Stamp.bmp is (or give a file that names its stamp).
#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "app/PrintCommand.h"
#include "input/JsonInvoiceFile.h"
#include "output/MemoryDestination.h"
#include "output/PagePainter.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QStringList arguments = QGuiApplication::arguments().mid(1);
  int dpi = kDeviceDpi;
  if (arguments.size() >= 3 && arguments[0] == QStringLiteral("--dpi")) {
    dpi = arguments[1].toInt();
    arguments = arguments.mid(2);
  }
  if (arguments.size() < 1 || arguments.size() > 2 || dpi <= 0 || dpi > kDeviceDpi) {
    std::fprintf(stderr, "usage: taxprint-preview [--dpi 1..600] [INVOICE_FILE] OUTPUT_FOLDER\n");
    return 2;
  }
  const QString invoiceFile = arguments.size() == 2 ? arguments[0] : QString();
  const QDir output(arguments.last());
  if (!QDir().mkpath(output.path())) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(output.path()));
    return 1;
  }
  const auto jobs = PrintIntoMemory();
  try {
    if (invoiceFile.isEmpty()) {
      PrintSampleInvoice();
    } else {
      PrintInvoices(ReadJsonInvoiceFile(invoiceFile));
    }
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s\n", ToUnicode(error.Message()).toUtf8().constData());
    return 1;
  }
  const std::vector<PageRecord>& pages = jobs->back().pages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    QImage image = RenderPage(pages[i]);
    if (dpi != kDeviceDpi) image = image.scaledToWidth(image.width() * dpi / kDeviceDpi, Qt::SmoothTransformation);
    const QString path = output.filePath(QStringLiteral("page-%1.png").arg(i + 1));
    if (!image.save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return 0;
}
