#pragma once

#include <QFile>
#include <QString>
#include <memory>

#include "output/PdfStream.h"
#include "platform/AnsiString.h"
#include "platform/PrintDestination.h"

struct CupsSession;

// A job for a print queue of the printing system, sent as one PDF document.
//
// Find looks the queue up and reads its state; Open refuses a queue that does not accept
// jobs before anything is drawn. Pages are spooled, as they come, into an unnamed temporary
// file; the job is created at the server and the document sent only in Finish, so a job that
// fails, is aborted or waits on a message box leaves nothing at the server. After sending,
// the job's state is read back once: a job the server aborted or cancelled is an error.
//
// Every call into libcups runs off the calling thread on a connection of its own, bounded by
// BoundedWait::PrintServerBound() (connecting, each request, and a submission without
// progress); the calling thread keeps processing its events meanwhile. Failures are EPrinter
// with the first failure's message. Calling AddPage, Finish or Describe before a successful
// Open is a programming error that stops the program.
class CupsDestination : public PrintDestination {
 public:
  enum class Found { Yes, NoSuchDestination, NoServer, NoLibrary };

  // Looks up the destination `name` ("queue" or "queue/instance"; empty: the server's default)
  // at the server libcups is pointed at. Gives the destination when `*found` is Yes; otherwise
  // nullptr, with NoSuchDestination when the server answered without one, and NoServer when
  // no server answered within the bound, `*error` then naming the server and the time waited;
  // NoLibrary when libcups could not be loaded (opened here, on the first lookup), `*error`
  // saying so.
  static std::unique_ptr<CupsDestination> Find(const QString& name, Found* found, AnsiString* error);

  ~CupsDestination() override;

  PaperGeometry Open() override;
  void AddPage(const PageRecord& page) override;
  void Finish() override;
  void Abort() noexcept override;
  QString Describe() const override;

 private:
  explicit CupsDestination(std::shared_ptr<CupsSession> session);

  std::shared_ptr<CupsSession> session_;
  QFile spool_;
  std::unique_ptr<PdfStream> stream_;
  bool open_ = false;
};
