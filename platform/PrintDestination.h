#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/PageRecord.h"

// Where a print job's pages go. The printer opens one destination per job, hands it every
// finished page in order, then finishes or aborts it. A destination reports every failure
// as EPrinter with a message that says what went wrong; once Finish returns the job is with
// the printing system (or on disk) whole. Abort never throws and leaves nothing behind.
class PrintDestination {
 public:
  virtual ~PrintDestination() = default;

  // Starts the job and tells the paper its pages are on.
  virtual PaperGeometry Open() = 0;
  virtual void AddPage(const PageRecord& page) = 0;
  virtual void Finish() = 0;
  virtual void Abort() noexcept = 0;
  // Where the job went, in words for the user (valid after Finish).
  virtual QString Describe() const = 0;
  // The file the job was written to, when the destination is a file (valid after Finish);
  // empty for a job that went to a printer.
  virtual QString FilePath() const { return QString(); }
};

using PrintDestinationFactory = std::function<std::unique_ptr<PrintDestination>()>;

// The printer's own choice: the printing system's default destination when there is one,
// otherwise a new PDF file in the current directory.
std::unique_ptr<PrintDestination> OpenDefaultDestination();

// The print queue `queue` of the printing system, whatever the default is; EPrinter when the
// printing system has no such queue.
std::unique_ptr<PrintDestination> OpenQueueDestination(const QString& queue);

// Replaces the printer's choice of destination for every later job; an empty factory restores
// the default. Tests and previews use it to print into memory.
void SetPrintDestinationFactory(PrintDestinationFactory factory);
