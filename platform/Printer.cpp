#include "platform/Printer.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <utility>

#include "platform/Exceptions.h"

TPrinter* Printer() {
  // Never destroyed: the printer outlives every window and job of the process.
  static TPrinter* const printer = new TPrinter();
  return printer;
}

std::unique_ptr<TPrinter> TPrinter::Recording(PaperGeometry paper, PictureMemo* pictures) {
  std::unique_ptr<TPrinter> printer(new TPrinter());
  printer->canvas_.OpenJob(paper);
  printer->pictures_ = pictures;
  return printer;
}

QImage TPrinter::Picture(const AnsiString& fileName) { return pictures_ != nullptr ? pictures_->Load(fileName) : LoadPicture(fileName); }

void TPrinter::RequireIdle() const {
  if (Printing()) throw EPrinter("Printing in progress");
}

void TPrinter::BeginDoc() {
  const DocumentInfo info = std::exchange(nextDocumentInfo_, DocumentInfo());
  RequireIdle();
  // Finding the destination may wait on the print server while the window keeps answering;
  // a click meanwhile must find the printer busy.
  std::unique_ptr<PrintDestination> destination;
  PaperGeometry paper;
  {
    const QScopedValueRollback<bool> opening(opening_, true);
    destination = OpenPrintDestination();
    destination->SetDocumentInfo(info);
    paper = destination->Open();
  }
  destination_ = std::move(destination);
  pageNumber_ = 1;
  canvas_.OpenJob(paper);
}

void TPrinter::RequireJob() const {
  if (destination_ == nullptr) throw EPrinter("Printer is not currently printing");
}

void TPrinter::HandOverPage() {
  destination_->AddPage(canvas_.TakePage());
  // The printing system takes its time; meanwhile the window keeps answering.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void TPrinter::NewPage() {
  RequireJob();
  HandOverPage();
  RequireJob();  // aborted meanwhile
  ++pageNumber_;
  canvas_.NextPage();
}

void TPrinter::EndDoc() {
  RequireJob();
  HandOverPage();
  RequireJob();  // aborted meanwhile
  // Finish may wait on the print server with the window answering; an Abort meanwhile (a
  // signal, the program closing) stops the submission but leaves the object to this call.
  {
    const QScopedValueRollback<bool> finishing(finishing_, true);
    destination_->Finish();
  }
  lastJobTarget_ = destination_->Describe();
  lastJobFile_ = destination_->FilePath();
  destination_.reset();
  pageNumber_ = 0;
  canvas_.CloseJob();
}

void TPrinter::Abort() {
  if (destination_ == nullptr) return;
  if (finishing_) {
    destination_->Abort();
    return;
  }
  std::unique_ptr<PrintDestination> destination = std::move(destination_);
  destination->Abort();
  pageNumber_ = 0;
  canvas_.CloseJob();
}
