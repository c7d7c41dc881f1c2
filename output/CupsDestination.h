#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

#include "output/PdfStream.h"
#include "platform/AnsiString.h"
#include "platform/PrintDestination.h"

struct CupsSession;
class CupsLookup;

// A job for a print queue of the printing system, sent as one PDF document.
//
// Find looks the queue up and reads its state; Open refuses a queue that does not accept
// jobs before anything is drawn. Pages are spooled, as they come, into an unnamed temporary
// file; the job is created at the server and the document sent only in Finish, so a job that
// is aborted before or waits on a message box leaves nothing at the server. A submission that
// fails or is stopped after the job was created cancels it within a short bound of its own;
// where that cancel does not get through, the failure's message (or Leftover, after an
// Abort) names the job and how to remove it. After sending, the job's state is read back
// once: a job the server aborted or cancelled is an error.
//
// Every call into libcups runs off the calling thread on a connection of its own, bounded by
// BoundedWait::PrintServerBound() (connecting, each request, and a submission without
// progress); the calling thread keeps processing its events meanwhile. Failures are EPrinter
// with the first failure's message. Calling AddPage, Finish or Describe before a successful
// Open is a programming error that stops the program.
class CupsDestination : public PrintDestination {
 public:
  // Looks up the destination `name` ("queue" or "queue/instance"; empty: the server's default)
  // at the server libcups is pointed at, loading libcups on the first lookup. Gives the
  // destination, or why there is none (see CupsLookup). Throws EPrinter when the program
  // begins to quit meanwhile, or when the server fails the lookup in another way.
  static CupsLookup Find(const QString& name);

  ~CupsDestination() override;

  PaperGeometry Open() override;
  void AddPage(const PageRecord& page) override;
  void Finish() override;
  void Abort() noexcept override;
  QString Leftover() const override;
  QString Describe() const override;

 private:
  explicit CupsDestination(std::shared_ptr<CupsSession> session);

  std::shared_ptr<CupsSession> session_;
  QFile spool_;
  std::unique_ptr<PdfStream> stream_;
  bool open_ = false;
};

// What looking a destination up came to: the destination, or why there is none with a
// message for the user. NoSuchDestination: the server answered without one. NoServer: no
// server answered within the bound (the message names the server and the time waited) or it
// stopped answering. NoLibrary: libcups could not be loaded.
class CupsLookup {
 public:
  enum class Failure { NoSuchDestination, NoServer, NoLibrary };

  explicit CupsLookup(std::unique_ptr<CupsDestination> destination) : destination_(std::move(destination)) {}
  CupsLookup(Failure failure, AnsiString message) : failure_(failure), message_(std::move(message)) {}

  bool Found() const { return !failure_.has_value(); }
  // Only when Found(): the destination, handed over once.
  std::unique_ptr<CupsDestination> TakeDestination() { return std::move(destination_); }
  // Only when not Found().
  Failure Why() const { return *failure_; }
  const AnsiString& Message() const { return message_; }

 private:
  std::unique_ptr<CupsDestination> destination_;
  std::optional<Failure> failure_;
  AnsiString message_;
};
