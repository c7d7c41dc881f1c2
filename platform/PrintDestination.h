#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/PageRecord.h"

// What a document written to a file says about itself besides its pages, for a file manager
// or an archive to find it by: a title, an author, and values of the caller's own kinds, each
// declared with its name, type and meaning in the caller's namespace. It carries no knowledge
// of what is printed; whoever starts a job fills it. Texts are plain text, as the user reads them.
struct DocumentInfo {
  enum class ValueType { Text, Integer, Date };  // a date: YYYY-MM-DD
  struct Property {
    QString name;  // an XML name: letters and digits, starting with a letter
    ValueType type = ValueType::Text;
    QString description;
    QString value;
  };

  QString title;
  QString author;
  // The namespace the properties are in, with the prefix they are written with and a short
  // name for the group; unused while `properties` is empty.
  QString namespaceUri;
  QString prefix;
  QString schemaName;
  std::vector<Property> properties;
};

// Where a print job's pages go. The printer opens one destination per job, hands it every
// finished page in order, then finishes or aborts it. A destination reports every failure
// as EPrinter with a message that says what went wrong; once Finish returns the job is with
// the printing system (or on disk) whole. Abort never throws and leaves nothing behind, or
// names what it could not take back in Leftover.
// The printer calls a destination on the window thread only.
class PrintDestination {
 public:
  virtual ~PrintDestination() = default;

  // Before Open: what the job's document says about itself. A destination that writes a file
  // keeps it in the file; one that hands the job to a printer has no use for it.
  virtual void SetDocumentInfo(const DocumentInfo& info) { static_cast<void>(info); }
  // Starts the job and tells the paper its pages are on.
  virtual PaperGeometry Open() = 0;
  virtual void AddPage(const PageRecord& page) = 0;
  virtual void Finish() = 0;
  virtual void Abort() noexcept = 0;
  // After an Abort that stopped Finish: what of the job may still be with the printing system,
  // with how to remove it, in words for the user; empty when nothing is.
  virtual QString Leftover() const { return QString(); }
  // Where the job went, in words for the user (valid after Finish).
  virtual QString Describe() const = 0;
  // The file the job was written to, when the destination is a file (valid after Finish);
  // empty for a job that went to a printer.
  virtual QString FilePath() const { return QString(); }
};

using PrintDestinationFactory = std::function<std::unique_ptr<PrintDestination>()>;

// The destination for the printer's next job: the factory's when one is set, otherwise the
// printer's own choice. Opening a destination with neither set is a programming error that
// stops the program.
std::unique_ptr<PrintDestination> OpenPrintDestination();

// The printer's own choice of destination, for jobs nobody chose one for. The toolkit knows
// no printing system, so a program that prints sets it once at start (the print server's
// default queue, or a PDF file: OpenDefaultDestination in output/DestinationChoice.h).
void SetDefaultDestinationChoice(PrintDestinationFactory choice);

// Replaces the printer's choice of destination for every later job; an empty factory restores
// the printer's own choice. Commands, tests and previews use it to print elsewhere.
void SetPrintDestinationFactory(PrintDestinationFactory factory);
// The factory set now (empty when none is), for whoever replaces it for a while and puts it back.
PrintDestinationFactory PrintDestinationFactoryInForce();
