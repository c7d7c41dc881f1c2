#include "platform/PrintDestination.h"

#include "platform/CupsDestination.h"
#include "platform/PdfFileDestination.h"

std::unique_ptr<PrintDestination> OpenDefaultDestination() {
  if (std::unique_ptr<CupsDestination> queue = CupsDestination::Default()) return queue;
  return std::make_unique<PdfFileDestination>();
}
