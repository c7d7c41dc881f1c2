#include "output/CupsDestination.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "output/BoundedWait.h"
#include "output/CupsRequests.h"
#include "platform/Codepage.h"
#include "platform/Contract.h"
#include "platform/Exceptions.h"

namespace {

struct CupsDestinationTexts {
  Q_DECLARE_TR_FUNCTIONS(CupsDestination)
};

// An unnamed file in the temporary folder; where the file system cannot make one, a named
// one that is removed at once, so that no exit path leaves it behind.
int OpenSpoolFile() {
  const QByteArray folder = QFile::encodeName(QDir::tempPath());
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  QByteArray name = folder + "/.taxprint-spool-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.constData());
  return fd;
}

// A failure's message with what of the job may be left at the server.
EPrinter Failure(const std::string& message, const CupsSession& session) {
  const std::string remains = session.Remains();
  return EPrinter(FromUtf8((remains.empty() ? message : message + " " + remains).c_str()));
}

EPrinter Quitting(const CupsSession& session) { return Failure(CupsDestinationTexts::tr("Printing was stopped because the program is closing.").toStdString(), session); }

}  // namespace

CupsDestination::CupsDestination(std::shared_ptr<CupsSession> session) : session_(std::move(session)) {}

CupsDestination::~CupsDestination() { Abort(); }

CupsLookup CupsDestination::Find(const QString& name) {
  const std::chrono::milliseconds bound = BoundedWait::PrintServerBound();
  auto session = std::make_shared<CupsSession>();
  session->boundMs = bound.count();
  const qsizetype slash = name.indexOf(QLatin1Char('/'));
  const std::string queue = (slash < 0 ? name : name.left(slash)).toStdString();
  const std::string instance = slash < 0 ? std::string() : name.mid(slash + 1).toStdString();
  const BoundedWait::Outcome outcome = BoundedWait::Run(
      [session, queue, instance](BoundedWait::Progress&) { session->LookUp(queue, instance); }, bound + BoundedWait::kWorkerGrace,
      [session] { session->abandoned = true; });
  switch (outcome) {
    case BoundedWait::Outcome::Quitting:
      throw Quitting(*session);
    case BoundedWait::Outcome::TimedOut:
      session->abandoned = true;
      return CupsLookup(CupsLookup::Failure::NoServer, FromUtf8(session->NoAnswer(bound.count()).c_str()));
    case BoundedWait::Outcome::Done:
      break;
  }
  if (session->destination && session->error.empty()) {
    return CupsLookup(std::unique_ptr<CupsDestination>(new CupsDestination(session)));
  }
  AnsiString error = FromUtf8(session->error.c_str());
  if (session->noLibrary) return CupsLookup(CupsLookup::Failure::NoLibrary, std::move(error));
  if (session->notFound) return CupsLookup(CupsLookup::Failure::NoSuchDestination, std::move(error));
  if (session->noAnswer) return CupsLookup(CupsLookup::Failure::NoServer, std::move(error));
  throw EPrinter(error);
}

PaperGeometry CupsDestination::Open() {
  TAXPRINT_REQUIRE(!open_);
  CupsSession& session = *session_;
  if (!session.accepting) {
    throw EPrinter(FromUnicode(CupsDestinationTexts::tr("Destination \"%1\" is not accepting jobs.").arg(QString::fromUtf8(session.DestinationName()))));
  }
  session.spool.Reset(OpenSpoolFile());
  if (session.spool.Get() < 0 || !spool_.open(session.spool.Get(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
    throw EPrinter(FromUnicode(CupsDestinationTexts::tr("Cannot make a temporary file for the print job in %1: %2")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()), QString::fromLocal8Bit(std::strerror(errno)))));
  }
  stream_ = std::make_unique<PdfStream>(&spool_, session.paper);
  open_ = true;
  return session.paper;
}

void CupsDestination::AddPage(const PageRecord& page) {
  TAXPRINT_REQUIRE(open_ && stream_ != nullptr);
  stream_->AddPage(page);
}

void CupsDestination::Finish() {
  TAXPRINT_REQUIRE(open_ && stream_ != nullptr);
  const bool complete = stream_->Finish();
  stream_.reset();
  const bool flushed = spool_.flush();
  spool_.close();
  if (!complete || !flushed) {
    throw EPrinter(FromUnicode(CupsDestinationTexts::tr("Cannot write the print document into the temporary folder %1.")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()))));
  }
  const std::chrono::milliseconds bound = BoundedWait::PrintServerBound();
  std::shared_ptr<CupsSession> session = session_;
  {
    const std::lock_guard<std::mutex> lock(session->submitting);
    session->inFlight = true;
  }
  const BoundedWait::Outcome outcome = BoundedWait::Run(
      [session](BoundedWait::Progress& progress) {
        session->Submit(progress);
        const std::lock_guard<std::mutex> lock(session->submitting);
        session->inFlight = false;
        session->submitted.notify_all();
      },
      bound + BoundedWait::kWorkerGrace,
      [session] { session->abandoned = true; });
  {
    // The wait is over: an Abort from now on need not wait for the worker.
    const std::lock_guard<std::mutex> lock(session->submitting);
    session->inFlight = false;
  }
  switch (outcome) {
    case BoundedWait::Outcome::Quitting:
      throw Quitting(*session);
    case BoundedWait::Outcome::TimedOut:
      // The worker cancels whatever it created as soon as libcups lets it go.
      session->abandoned = true;
      throw Failure(session->NoAnswer(bound.count()), *session);
    case BoundedWait::Outcome::Done:
      break;
  }
  if (!session->error.empty()) throw Failure(session->error, *session);
  session->spool.Reset();
}

void CupsDestination::Abort() noexcept {
  // Nothing exists at the server before Finish, and Finish cancels what it created on failure.
  stream_.reset();
  spool_.close();
  // An abort from an event handled while Finish waits (a signal, the program closing): the
  // submitting worker stops and cancels its job, which may first wait out a job's creation,
  // each within the cancel's bound; never longer than one bound.
  std::unique_lock<std::mutex> lock(session_->submitting);
  if (session_->inFlight) {
    session_->abandoned = true;
    const std::chrono::milliseconds wait =
        std::min(BoundedWait::PrintServerBound(), std::chrono::milliseconds(2 * session_->CancelBoundMs()) + 2 * BoundedWait::kWorkerGrace);
    session_->submitted.wait_for(lock, wait, [this] { return !session_->inFlight; });
  }
}

QString CupsDestination::Leftover() const { return QString::fromUtf8(session_->Remains()); }

QString CupsDestination::Describe() const {
  TAXPRINT_REQUIRE(open_);
  return CupsDestinationTexts::tr("print queue %1, job %2").arg(QString::fromUtf8(session_->DestinationName())).arg(session_->jobId.load());
}
