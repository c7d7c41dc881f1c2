#include "output/CupsDestination.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "output/BoundedWait.h"
#include "platform/Codepage.h"
#include "platform/Contract.h"
#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"

namespace {

// libcups, opened on the first print rather than at start-up: it brings many libraries
// (TLS, Kerberos, Avahi, ...) that a start which may never print need not map. Its functions
// are resolved once, all of them, or the library counts as not loaded.
#define TAXPRINT_CUPS_FUNCTIONS(X) \
  X(cupsCancelDestJob) \
  X(cupsCopyDestInfo) \
  X(cupsCreateDestJob) \
  X(cupsDoRequest) \
  X(cupsEncryption) \
  X(cupsFinishDestDocument) \
  X(cupsFreeDestInfo) \
  X(cupsFreeDests) \
  X(cupsGetDestMediaDefault) \
  X(cupsGetNamedDest) \
  X(cupsGetOption) \
  X(cupsLastError) \
  X(cupsLastErrorString) \
  X(cupsServer) \
  X(cupsStartDestDocument) \
  X(cupsUser) \
  X(cupsWriteRequestData) \
  X(httpAssembleURIf) \
  X(httpClose) \
  X(httpConnect2) \
  X(httpSetTimeout) \
  X(ippAddString) \
  X(ippAddStrings) \
  X(ippDelete) \
  X(ippFindAttribute) \
  X(ippGetCount) \
  X(ippGetInteger) \
  X(ippGetString) \
  X(ippNewRequest) \
  X(ippPort)

struct CupsLibrary {
#define TAXPRINT_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  TAXPRINT_CUPS_FUNCTIONS(TAXPRINT_CUPS_MEMBER)
#undef TAXPRINT_CUPS_MEMBER
};

std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& LibraryName() {
  static std::string name = "libcups.so.2";
  return name;
}

std::atomic<const CupsLibrary*>& LoadedLibrary() {
  static std::atomic<const CupsLibrary*> library{nullptr};
  return library;
}

// Opens the library (once per file name; a failure is tried again on the next print) and
// makes it the one Cups() gives; false with a message for the user when it cannot be loaded.
bool LoadCups(std::string* error) {
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  static std::map<std::string, const CupsLibrary*> opened;  // kept for the life of the process
  const std::string name = LibraryName();
  if (const auto found = opened.find(name); found != opened.end()) {
    LoadedLibrary() = found->second;
    return true;
  }
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    *error = "The printing library " + name + " could not be loaded" + (why != nullptr ? std::string(": ") + why : std::string()) + ".";
    return false;
  }
  auto library = std::make_unique<CupsLibrary>();
  std::string missing;
#define TAXPRINT_CUPS_RESOLVE(function)                                                       \
  library->function = reinterpret_cast<decltype(&::function)>(::dlsym(handle, #function)); \
  if (library->function == nullptr && missing.empty()) missing = #function;
  TAXPRINT_CUPS_FUNCTIONS(TAXPRINT_CUPS_RESOLVE)
#undef TAXPRINT_CUPS_RESOLVE
  if (!missing.empty()) {
    ::dlclose(handle);
    *error = "The printing library " + name + " could not be loaded: it has no " + missing + ".";
    return false;
  }
  opened[name] = library.get();
  LoadedLibrary() = library.release();
  return true;
}

// The loaded library; only code that runs after a successful LoadCups calls it.
const CupsLibrary& Cups() { return *LoadedLibrary().load(); }

constexpr const char* kJobTitle = "taxprint";
constexpr std::size_t kChunk = 64 * 1024;
// The window waits this much longer than the worker's own bounds, so that a worker which
// libcups lets time out reports its own failure (and cleans up) before it is abandoned.
constexpr std::chrono::milliseconds kGrace{500};

struct HttpClose {
  void operator()(http_t* http) const { Cups().httpClose(http); }
};
struct DestFree {
  void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* info) const { Cups().cupsFreeDestInfo(info); }
};
struct IppFree {
  void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppFree>;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds to a tenth, as people read them: "0", "1.5", "15".
std::string Seconds(long long ms) { return QString::number(static_cast<double>((ms + 50) / 100) / 10, 'g', 6).toStdString(); }

int HundredthsOfMmToPixels(int value) { return static_cast<int>(value * static_cast<long long>(kDeviceDpi) / 2540); }

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

std::function<std::string(int)>& SubmissionFault() {
  static std::function<std::string(int)> fault;
  return fault;
}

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

}  // namespace

// Everything the destination shares with the threads that talk to the server. A worker owns
// the fields it fills until it ends; the window thread reads them only after a wait came back
// Done, and never again once it has abandoned a worker.
struct CupsDestination::Session {
  long long boundMs = 0;
  std::unique_ptr<cups_dest_t, DestFree> dest;
  std::unique_ptr<cups_dinfo_t, InfoFree> info;
  PaperGeometry paper = DefaultPaper();
  bool accepting = true;
  bool notFound = false;
  bool noAnswer = false;
  bool noLibrary = false;
  int jobId = 0;
  FileDescriptor spool;
  std::string error;  // the first failure's message, UTF-8

  std::atomic<bool> abandoned{false};
  // Whether a submission is under way, for an Abort that comes while the window waits on it.
  std::mutex submitting;
  std::condition_variable submitted;
  bool inFlight = false;
  std::atomic<long long> lastProgressMs{0};
  std::atomic<bool> timedOut{false};

  void SetServer(std::string host, int port) {
    const std::lock_guard<std::mutex> lock(serverMutex_);
    host_ = std::move(host);
    port_ = port;
  }
  std::string Host() const {
    const std::lock_guard<std::mutex> lock(serverMutex_);
    return host_;
  }
  int Port() const {
    const std::lock_guard<std::mutex> lock(serverMutex_);
    return port_;
  }
  // The server in words: a socket's path, or host:port.
  std::string ServerName() const {
    const std::lock_guard<std::mutex> lock(serverMutex_);
    if (host_.empty()) return "(not yet known)";
    return host_[0] == '/' ? host_ : host_ + ":" + std::to_string(port_);
  }
  std::string NoAnswer(long long waitedMs) const {
    return "The print server \"" + ServerName() + "\" did not answer within " + Seconds(waitedMs) + " s.";
  }

  void Fail(const std::string& message) {
    if (error.empty()) error = message.empty() ? "The print server reported an unknown error." : message;
  }
  // Takes the failure of the libcups call just made on this thread.
  void FailFromCups() {
    if (timedOut) {
      noAnswer = true;
      Fail(NoAnswer(boundMs));
    } else {
      const char* message = Cups().cupsLastErrorString();
      Fail(message != nullptr ? message : "");
    }
  }

 private:
  mutable std::mutex serverMutex_;
  std::string host_;
  int port_ = 0;
};

namespace {

using Session = CupsDestination::Session;

// libcups asks this whenever a read or write on our connection has waited a while (a quarter
// second): go on while the server made progress within the bound.
int KeepWaiting(http_t*, void* data) {
  Session* session = static_cast<Session*>(data);
  // Given up on, a worker with no job at the server has nothing left to do; one with a job
  // waits on, to cancel it.
  if (session->abandoned && session->jobId == 0) return 0;
  if (NowMs() - session->lastProgressMs >= session->boundMs) {
    session->timedOut = true;
    return 0;
  }
  return 1;
}

// A connection of our own to the server libcups names on this thread, every wait on it bounded.
Http Connect(Session& session) {
  const long long started = NowMs();
  session.lastProgressMs = started;
  session.timedOut = false;
  const std::string host = session.Host();
  http_t* http = Cups().httpConnect2(host.c_str(), session.Port(), nullptr, AF_UNSPEC, Cups().cupsEncryption(), 1,
                              static_cast<int>(session.boundMs), nullptr);
  if (http == nullptr) {
    const long long waited = NowMs() - started;
    session.noAnswer = true;
    if (waited >= session.boundMs * 9 / 10) {
      session.Fail(session.NoAnswer(std::max(waited, session.boundMs)));
      return nullptr;
    }
    // libcups says "Host is down" for any refused connection; a missing socket or an
    // unknown host name is worth telling.
    std::string reason;
    struct stat info {};
    if (!host.empty() && host[0] == '/' && ::stat(host.c_str(), &info) != 0) {
      reason = std::strerror(errno);
    } else if (Cups().cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && Cups().cupsLastErrorString() != nullptr) {
      reason = Cups().cupsLastErrorString();
    }
    session.Fail("The print server \"" + session.ServerName() + "\" cannot be reached (waited " + Seconds(waited) + " s)" +
                 (reason.empty() ? "." : ": " + reason + "."));
    return nullptr;
  }
  Cups().httpSetTimeout(http, 0.25, KeepWaiting, &session);
  return Http(http);
}

void LookUp(Session& session, const std::string& name, const std::string& instance) {
  session.SetServer(Cups().cupsServer(), Cups().ippPort());
  Http http = Connect(session);
  if (!http) return;
  cups_dest_t* dest = Cups().cupsGetNamedDest(http.get(), name.empty() ? nullptr : name.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (dest == nullptr) {
    // libcups gives the same status whether the server has no such destination or the
    // connection failed on the way; a second question tells them apart.
    if (!session.timedOut && !session.abandoned) {
      const Ipp probe(Cups().cupsDoRequest(http.get(), Cups().ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
      session.notFound = probe != nullptr;
    }
    if (session.notFound) {
      session.FailFromCups();
    } else {
      session.noAnswer = true;
      if (!session.timedOut) {
        const char* message = Cups().cupsLastErrorString();
        session.Fail("The print server \"" + session.ServerName() + "\" stopped answering: " +
                     (message != nullptr ? message : "connection lost") + ".");
      }
      session.FailFromCups();
    }
    return;
  }
  session.dest.reset(dest);
  const char* accepting = Cups().cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  session.accepting = accepting == nullptr || std::strcmp(accepting, "false") != 0;
  session.info.reset(Cups().cupsCopyDestInfo(http.get(), dest));
  if (!session.info) {
    session.FailFromCups();
    return;
  }
  cups_size_t size{};
  if (Cups().cupsGetDestMediaDefault(http.get(), dest, session.info.get(), 0, &size) != 0 && size.width > 0 &&
      size.length > 0) {
    session.paper = PaperGeometry{QSize(HundredthsOfMmToPixels(size.width), HundredthsOfMmToPixels(size.length)),
                                  QPoint(HundredthsOfMmToPixels(size.left), HundredthsOfMmToPixels(size.top))};
  }
}

bool SendDocument(Session& session, http_t* http, BoundedWait::Progress& progress) {
  cups_dest_t* dest = session.dest.get();
  if (Cups().cupsStartDestDocument(http, dest, session.info.get(), session.jobId, kJobTitle, CUPS_FORMAT_PDF, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE) {
    session.FailFromCups();
    return false;
  }
  if (const auto& fault = SubmissionFault()) {
    const std::string staged = fault(session.jobId);
    if (!staged.empty()) {
      session.Fail(staged);
      return false;
    }
  }
  std::vector<char> buffer(kChunk);
  for (off_t at = 0;;) {
    const ssize_t read = ::pread(session.spool.Get(), buffer.data(), buffer.size(), at);
    if (read < 0) {
      session.Fail(std::string("Cannot read the spooled print document: ") + std::strerror(errno) + ".");
      return false;
    }
    if (read == 0) break;
    if (Cups().cupsWriteRequestData(http, buffer.data(), static_cast<std::size_t>(read)) != HTTP_STATUS_CONTINUE) {
      session.FailFromCups();
      return false;
    }
    at += read;
    session.lastProgressMs = NowMs();
    progress.Tick();
    if (session.abandoned) {
      session.Fail("Printing was stopped before the document reached the print server.");
      return false;
    }
  }
  if (!Succeeded(Cups().cupsFinishDestDocument(http, dest, session.info.get()))) {
    session.FailFromCups();
    return false;
  }
  return true;
}

// The job's state once the document is in: the server may already have aborted it.
bool CheckJobState(Session& session, http_t* http) {
  cups_dest_t* dest = session.dest.get();
  ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char jobUri[1024];
  Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, jobUri, sizeof jobUri, "ipp", nullptr, "localhost", Cups().ippPort(), "/jobs/%d",
                   session.jobId);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, Cups().cupsUser());
  static const char* const kWanted[] = {"job-state", "job-state-message", "job-state-reasons"};
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const Ipp response(Cups().cupsDoRequest(http, request, "/"));
  if (!response || !Succeeded(Cups().cupsLastError())) {
    session.FailFromCups();
    return false;
  }
  ipp_attribute_t* state = Cups().ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
  const int jobState = state != nullptr ? Cups().ippGetInteger(state, 0) : 0;
  if (jobState != IPP_JSTATE_ABORTED && jobState != IPP_JSTATE_CANCELED) return true;
  std::string reason;
  if (ipp_attribute_t* message = Cups().ippFindAttribute(response.get(), "job-state-message", IPP_TAG_TEXT)) {
    if (const char* text = Cups().ippGetString(message, 0, nullptr)) reason = text;
  }
  if (reason.empty()) {
    // The keywords that say why, such as "job-canceled-by-user"; not the bookkeeping ones.
    if (ipp_attribute_t* reasons = Cups().ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < Cups().ippGetCount(reasons); ++i) {
        const char* text = Cups().ippGetString(reasons, i, nullptr);
        if (text == nullptr || std::strcmp(text, "none") == 0 || std::strcmp(text, "processing-to-stop-point") == 0) continue;
        reason += (reason.empty() ? "" : ", ") + std::string(text);
      }
    }
  }
  session.Fail(std::string("The print server ") + (jobState == IPP_JSTATE_ABORTED ? "aborted" : "cancelled") + " job " +
               std::to_string(session.jobId) + " of " + dest->name + (reason.empty() ? "." : ": " + reason + "."));
  return false;
}

// Cancels the job on a fresh connection: the one that failed may be in the middle of a request.
void CancelJob(Session& session) {
  if (session.jobId <= 0) return;
  if (Http http = Connect(session)) Cups().cupsCancelDestJob(http.get(), session.dest.get(), session.jobId);
}

void Submit(Session& session, BoundedWait::Progress& progress) {
  Http http = Connect(session);
  if (!http) return;
  int jobId = 0;
  if (!Succeeded(Cups().cupsCreateDestJob(http.get(), session.dest.get(), session.info.get(), &jobId, kJobTitle, 0, nullptr))) {
    session.FailFromCups();
    session.jobId = jobId;
    CancelJob(session);
    return;
  }
  session.jobId = jobId;
  const bool whole = SendDocument(session, http.get(), progress) && CheckJobState(session, http.get());
  http.reset();
  if (!whole || session.abandoned) CancelJob(session);
}

EPrinter Quitting() { return EPrinter("Printing was stopped because the program is closing."); }

}  // namespace

CupsDestination::CupsDestination(std::shared_ptr<Session> session) : session_(std::move(session)) {}

CupsDestination::~CupsDestination() { Abort(); }

void CupsDestination::SetSubmissionFault(std::function<std::string(int jobId)> fault) {
  SubmissionFault() = std::move(fault);
}

void CupsDestination::SetLibraryFile(const std::string& file) {
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  LibraryName() = file;
}

std::unique_ptr<CupsDestination> CupsDestination::Find(const QString& name, Found* found, AnsiString* error) {
  const std::chrono::milliseconds bound = BoundedWait::PrintServerBound();
  auto session = std::make_shared<Session>();
  session->boundMs = bound.count();
  const qsizetype slash = name.indexOf(QLatin1Char('/'));
  const std::string queue = (slash < 0 ? name : name.left(slash)).toStdString();
  const std::string instance = slash < 0 ? std::string() : name.mid(slash + 1).toStdString();
  const BoundedWait::Outcome outcome = BoundedWait::Run(
      [session, queue, instance](BoundedWait::Progress&) {
        std::string error;
        if (!LoadCups(&error)) {
          session->noLibrary = true;
          session->Fail(error);
          return;
        }
        LookUp(*session, queue, instance);
      },
      bound + kGrace,
      [session] { session->abandoned = true; });
  switch (outcome) {
    case BoundedWait::Outcome::Quitting:
      throw Quitting();
    case BoundedWait::Outcome::TimedOut:
      session->abandoned = true;
      *found = Found::NoServer;
      *error = FromUtf8(session->NoAnswer(bound.count()).c_str());
      return nullptr;
    case BoundedWait::Outcome::Done:
      break;
  }
  if (session->dest && session->error.empty()) {
    *found = Found::Yes;
    return std::unique_ptr<CupsDestination>(new CupsDestination(session));
  }
  *error = FromUtf8(session->error.c_str());
  if (session->noLibrary) {
    *found = Found::NoLibrary;
    return nullptr;
  }
  if (session->notFound) {
    *found = Found::NoSuchDestination;
    return nullptr;
  }
  if (session->noAnswer) {
    *found = Found::NoServer;
    return nullptr;
  }
  throw EPrinter(*error);
}

PaperGeometry CupsDestination::Open() {
  TAXPRINT_REQUIRE(!open_);
  Session& session = *session_;
  if (!session.accepting) {
    throw EPrinter(FromUtf8(("Destination \"" + std::string(session.dest->name) + "\" is not accepting jobs.").c_str()));
  }
  session.spool.Reset(OpenSpoolFile());
  if (session.spool.Get() < 0 || !spool_.open(session.spool.Get(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
    throw EPrinter(FromUnicode(QStringLiteral("Cannot make a temporary file for the print job in %1: %2")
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
    throw EPrinter(FromUnicode(QStringLiteral("Cannot write the print document into the temporary folder %1.")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()))));
  }
  const std::chrono::milliseconds bound = BoundedWait::PrintServerBound();
  std::shared_ptr<Session> session = session_;
  {
    const std::lock_guard<std::mutex> lock(session->submitting);
    session->inFlight = true;
  }
  const BoundedWait::Outcome outcome = BoundedWait::Run(
      [session](BoundedWait::Progress& progress) {
        Submit(*session, progress);
        const std::lock_guard<std::mutex> lock(session->submitting);
        session->inFlight = false;
        session->submitted.notify_all();
      },
      bound + kGrace,
      [session] { session->abandoned = true; });
  {
    // The wait is over: an Abort from now on need not wait for the worker.
    const std::lock_guard<std::mutex> lock(session->submitting);
    session->inFlight = false;
  }
  switch (outcome) {
    case BoundedWait::Outcome::Quitting:
      throw Quitting();
    case BoundedWait::Outcome::TimedOut:
      // The worker cancels whatever it created as soon as libcups lets it go.
      session->abandoned = true;
      throw EPrinter(FromUtf8(session->NoAnswer(bound.count()).c_str()));
    case BoundedWait::Outcome::Done:
      break;
  }
  if (!session->error.empty()) throw EPrinter(FromUtf8(session->error.c_str()));
  session->spool.Reset();
}

void CupsDestination::Abort() noexcept {
  // Nothing exists at the server before Finish, and Finish cancels what it created on failure.
  stream_.reset();
  spool_.close();
  // An abort from an event handled while Finish waits (a signal, the program closing): the
  // submitting worker stops and cancels its job; give it one bound to do so.
  std::unique_lock<std::mutex> lock(session_->submitting);
  if (session_->inFlight) {
    session_->abandoned = true;
    session_->submitted.wait_for(lock, BoundedWait::PrintServerBound(), [this] { return !session_->inFlight; });
  }
}

QString CupsDestination::Describe() const {
  TAXPRINT_REQUIRE(open_);
  return QStringLiteral("print queue %1, job %2").arg(QString::fromUtf8(session_->dest->name)).arg(session_->jobId);
}
