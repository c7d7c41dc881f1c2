#include "platform/Printer.h"

#include <QCoreApplication>
#include <utility>

#include "platform/Exceptions.h"

namespace {

PrintDestinationFactory& DestinationFactory() {
  static PrintDestinationFactory factory;
  return factory;
}

}  // namespace

void SetPrintDestinationFactory(PrintDestinationFactory factory) { DestinationFactory() = std::move(factory); }

TPrinter* Printer() {
  // Never destroyed: the printer outlives every window and job of the process.
  static TPrinter* const printer = new TPrinter();
  return printer;
}

void TPrinter::BeginDoc() {
  if (Printing()) throw EPrinter("Printing in progress");
  const PrintDestinationFactory& factory = DestinationFactory();
  std::unique_ptr<PrintDestination> destination = factory ? factory() : OpenDefaultDestination();
  const PaperGeometry paper = destination->Open();
  destination_ = std::move(destination);
  pageNumber_ = 1;
  canvas_.OpenJob(paper);
}

void TPrinter::HandOverPage() {
  destination_->AddPage(canvas_.TakePage());
  // The printing system takes its time; meanwhile the window keeps answering.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void TPrinter::NewPage() {
  if (!Printing()) throw EPrinter("Printer is not currently printing");
  HandOverPage();
  if (!Printing()) throw EPrinter("Printer is not currently printing");  // aborted meanwhile
  ++pageNumber_;
  canvas_.NextPage();
}

void TPrinter::EndDoc() {
  if (!Printing()) throw EPrinter("Printer is not currently printing");
  HandOverPage();
  if (!Printing()) throw EPrinter("Printer is not currently printing");  // aborted meanwhile
  destination_->Finish();
  lastJobTarget_ = destination_->Describe();
  lastJobFile_ = destination_->FilePath();
  destination_.reset();
  pageNumber_ = 0;
  canvas_.CloseJob();
}

void TPrinter::Abort() {
  if (!Printing()) return;
  std::unique_ptr<PrintDestination> destination = std::move(destination_);
  destination->Abort();
  pageNumber_ = 0;
  canvas_.CloseJob();
}
