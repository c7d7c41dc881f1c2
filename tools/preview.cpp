// Renders the pages of the sample invoice job to PNG files through the same drawing path as a
// print, without a printer: taxprint-preview [--dpi N] OUTPUT_FOLDER. Run it where Stamp.bmp is.
#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "app/PrintCommand.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/MemoryDestination.h"
#include "platform/PagePainter.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QStringList arguments = QGuiApplication::arguments().mid(1);
  int dpi = kDeviceDpi;
  if (arguments.size() == 3 && arguments[0] == QStringLiteral("--dpi")) {
    dpi = arguments[1].toInt();
    arguments = arguments.mid(2);
  }
  if (arguments.size() != 1 || dpi <= 0 || dpi > kDeviceDpi) {
    std::fprintf(stderr, "usage: taxprint-preview [--dpi 1..600] OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir output(arguments[0]);
  if (!QDir().mkpath(output.path())) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(output.path()));
    return 1;
  }
  const auto jobs = PrintIntoMemory();
  try {
    PrintSampleInvoice();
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
