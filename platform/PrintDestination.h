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

// The printer's own choice. A destination named by LPDEST, PRINTER or the lpoptions files
// (~/.cups/lpoptions over /etc/cups/lpoptions, "Default NAME") must exist at the server:
// otherwise EPrinter('The printer "NAME" named by PRINTER does not exist.', or LPDEST or the
// file). When nothing names one, the server's default destination; a new PDF file in the
// current directory when that server has none, or when nothing answers at the default server
// place (the local socket, else localhost), or when libcups cannot be loaded. A server named
// by CUPS_SERVER or a client.conf that does not answer within the bound is EPrinter naming it
// and the time waited; so is a named destination or server when libcups cannot be loaded
// (EPrinter saying so). The lookup runs off the calling thread, which keeps processing its
// events.
std::unique_ptr<PrintDestination> OpenDefaultDestination();

// The print queue `queue` of the printing system, whatever the default is; EPrinter when the
// printing system has no such queue ('The printer "Q" does not exist.') or does not answer.
std::unique_ptr<PrintDestination> OpenQueueDestination(const QString& queue);

// The destination for the printer's next job: the factory's when one is set, otherwise
// OpenDefaultDestination().
std::unique_ptr<PrintDestination> OpenPrintDestination();

// Replaces the printer's choice of destination for every later job; an empty factory restores
// the default. Tests and previews use it to print into memory.
void SetPrintDestinationFactory(PrintDestinationFactory factory);
