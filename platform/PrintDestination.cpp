#include "platform/PrintDestination.h"

#include "platform/Codepage.h"
#include "platform/CupsDestination.h"
#include "platform/Exceptions.h"
#include "platform/PdfFileDestination.h"

std::unique_ptr<PrintDestination> OpenDefaultDestination() {
  if (std::unique_ptr<CupsDestination> queue = CupsDestination::Default()) return queue;
  return std::make_unique<PdfFileDestination>();
}

std::unique_ptr<PrintDestination> OpenQueueDestination(const QString& queue) {
  if (std::unique_ptr<CupsDestination> named = CupsDestination::Named(queue)) return named;
  throw EPrinter(FromUnicode(QStringLiteral("The printer \"%1\" does not exist.").arg(queue)));
}
