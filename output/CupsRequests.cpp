#include "output/CupsRequests.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "output/CupsFunctions.h"

namespace {

constexpr const char* kJobTitle = "taxprint";
constexpr std::size_t kChunk = 64 * 1024;
constexpr long long kCancelBoundMs = 5000;
constexpr const char* kStopped = QT_TRANSLATE_NOOP("CupsRequests", "Printing was stopped before the document reached the print server.");

struct CupsRequestsTexts {
  Q_DECLARE_TR_FUNCTIONS(CupsRequests)
};

// A message in the user's language, with its values (names, numbers, the server's own words)
// put in as they are. Worker threads build it; the translators are only read.
template <typename... Values>
std::string Message(const char* text, const Values&... values) {
  if constexpr (sizeof...(Values) == 0) {
    return CupsRequestsTexts::tr(text).toStdString();
  } else {
    return CupsRequestsTexts::tr(text).arg(QString::fromStdString(values)...).toStdString();
  }
}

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

std::function<void(int)>& BeforeCancel() {
  static std::function<void(int)> hook;
  return hook;
}

}  // namespace

struct CupsSession::Destination {
  std::unique_ptr<cups_dest_t, DestFree> dest;
  std::unique_ptr<cups_dinfo_t, InfoFree> info;
};

CupsSession::CupsSession() = default;
CupsSession::~CupsSession() = default;

const char* CupsSession::DestinationName() const { return destination->dest->name; }

void CupsSession::SetServer(std::string host, int port) {
  const std::lock_guard<std::mutex> lock(serverMutex_);
  host_ = std::move(host);
  port_ = port;
}

std::string CupsSession::Host() const {
  const std::lock_guard<std::mutex> lock(serverMutex_);
  return host_;
}

int CupsSession::Port() const {
  const std::lock_guard<std::mutex> lock(serverMutex_);
  return port_;
}

std::string CupsSession::ServerName() const {
  const std::lock_guard<std::mutex> lock(serverMutex_);
  if (host_.empty()) return Message(QT_TRANSLATE_NOOP("CupsRequests", "(not yet known)"));
  return host_[0] == '/' ? host_ : host_ + ":" + std::to_string(port_);
}

std::string CupsSession::NoAnswer(long long waitedMs) const {
  return Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" did not answer within %2 s."), ServerName(), Seconds(waitedMs));
}

void CupsSession::Fail(const std::string& message) {
  if (error.empty()) error = message.empty() ? Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server reported an unknown error.")) : message;
}

long long CupsSession::CancelBoundMs() const { return std::min(boundMs, kCancelBoundMs); }

std::string CupsSession::Remains() const {
  if (jobLeft) {
    const std::string job = std::to_string(jobId.load());
    return Message(QT_TRANSLATE_NOOP("CupsRequests", "Job %1 may remain at the print server \"%2\"; remove it with `cancel %1`."), job, ServerName());
  }
  if (unknownJobLeft) {
    return Message(QT_TRANSLATE_NOOP("CupsRequests", "A job may remain at the print server \"%1\"; `lpstat -o` lists it, and `cancel` with its number removes it."),
                   ServerName());
  }
  return std::string();
}

std::function<std::string(int)> CupsSession::SetSubmissionFault(std::function<std::string(int)> fault) {
  return std::exchange(SubmissionFault(), std::move(fault));
}

std::function<void(int)> CupsSession::SetBeforeCancel(std::function<void(int)> hook) {
  return std::exchange(BeforeCancel(), std::move(hook));
}

namespace {

// Takes the failure of the libcups call just made on this thread.
void FailFromCups(CupsSession& session) {
  if (session.timedOut) {
    session.noAnswer = true;
    session.Fail(session.NoAnswer(session.boundMs));
  } else {
    const char* message = Cups().cupsLastErrorString();
    session.Fail(message != nullptr ? message : "");
  }
}

// libcups asks this whenever a read or write on our connection has waited a while (a quarter
// second): go on while the server made progress within the bound.
int KeepWaiting(http_t*, void* data) {
  CupsSession* session = static_cast<CupsSession*>(data);
  long long bound = session->cancelling ? session->CancelBoundMs() : session->boundMs;
  if (session->abandoned && !session->cancelling) {
    // Given up on, a worker stops at once and cancels what it created; only a job being
    // created is waited for, briefly, since its number is what a cancel needs.
    if (!session->creating) return 0;
    bound = session->CancelBoundMs();
  }
  if (NowMs() - session->lastProgressMs >= bound) {
    session->timedOut = true;
    return 0;
  }
  return 1;
}

// A connection of our own to the server libcups names on this thread, every wait on it bounded.
Http Connect(CupsSession& session) {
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
    session.Fail(reason.empty() ? Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" cannot be reached (waited %2 s)."), session.ServerName(),
                                          Seconds(waited))
                                : Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" cannot be reached (waited %2 s): %3."),
                                          session.ServerName(), Seconds(waited), reason));
    return nullptr;
  }
  Cups().httpSetTimeout(http, 0.25, KeepWaiting, &session);
  return Http(http);
}

void LookUpDestination(CupsSession& session, const std::string& name, const std::string& instance) {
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
      FailFromCups(session);
    } else {
      session.noAnswer = true;
      if (!session.timedOut) {
        const char* message = Cups().cupsLastErrorString();
        session.Fail(Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" stopped answering: %2."), session.ServerName(),
                             message != nullptr ? std::string(message) : Message(QT_TRANSLATE_NOOP("CupsRequests", "connection lost"))));
      }
      FailFromCups(session);
    }
    return;
  }
  session.destination = std::make_unique<CupsSession::Destination>();
  session.destination->dest.reset(dest);
  const char* accepting = Cups().cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  session.accepting = accepting == nullptr || std::strcmp(accepting, "false") != 0;
  session.destination->info.reset(Cups().cupsCopyDestInfo(http.get(), dest));
  cups_dinfo_t* info = session.destination->info.get();
  if (info == nullptr) {
    FailFromCups(session);
    return;
  }
  cups_size_t size{};
  if (Cups().cupsGetDestMediaDefault(http.get(), dest, info, 0, &size) != 0 && size.width > 0 && size.length > 0) {
    session.paper = PaperGeometry{QSize(HundredthsOfMmToPixels(size.width), HundredthsOfMmToPixels(size.length)),
                                  QPoint(HundredthsOfMmToPixels(size.left), HundredthsOfMmToPixels(size.top))};
  }
}

// How far a submission had come when a request failed.
enum class Stage { Creating, Sending, Confirming };

// Takes the failure of the libcups call just made on `http` during a submission, in words that
// name the server and the job. Gives whether the server answered (refused) rather than went
// silent or away.
bool FailSubmission(CupsSession& session, http_t* http, Stage stage) {
  if (session.abandoned) {
    session.Fail(Message(kStopped));
    return false;
  }
  if (session.timedOut) {
    session.noAnswer = true;
    session.Fail(session.NoAnswer(session.boundMs));
    return false;
  }
  const std::string server = session.ServerName();
  const std::string job = std::to_string(session.jobId.load());
  const ipp_status_t status = Cups().cupsLastError();
  const char* message = Cups().cupsLastErrorString();
  // A connection that broke leaves libcups's status at a success, or at the text of an error
  // number such as "Broken pipe": neither says what happened.
  if (Cups().httpError(http) != 0 || Succeeded(status) || status == IPP_STATUS_ERROR_INTERNAL || message == nullptr ||
      *message == '\0') {
    session.noAnswer = true;
    switch (stage) {
      case Stage::Creating:
        session.Fail(Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" closed the connection while the job was being created."), server));
        break;
      case Stage::Sending:
        session.Fail(Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" closed the connection while job %2 was being sent."), server, job));
        break;
      case Stage::Confirming:
        session.Fail(Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" closed the connection before it confirmed job %2."), server, job));
        break;
    }
    return false;
  }
  session.Fail(stage == Stage::Creating
                   ? Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" refused the job: %2."), server, std::string(message))
                   : Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server \"%1\" refused job %2: %3."), server, job, std::string(message)));
  return true;
}

bool SendDocument(CupsSession& session, http_t* http, BoundedWait::Progress& progress) {
  cups_dest_t* dest = session.destination->dest.get();
  cups_dinfo_t* info = session.destination->info.get();
  if (Cups().cupsStartDestDocument(http, dest, info, session.jobId, kJobTitle, CUPS_FORMAT_PDF, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE) {
    FailSubmission(session, http, Stage::Sending);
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
      session.Fail(Message(QT_TRANSLATE_NOOP("CupsRequests", "Cannot read the spooled print document: %1."), std::string(std::strerror(errno))));
      return false;
    }
    if (read == 0) break;
    if (Cups().cupsWriteRequestData(http, buffer.data(), static_cast<std::size_t>(read)) != HTTP_STATUS_CONTINUE) {
      FailSubmission(session, http, Stage::Sending);
      return false;
    }
    at += read;
    session.lastProgressMs = NowMs();
    progress.Tick();
    if (session.abandoned) {
      session.Fail(Message(kStopped));
      return false;
    }
  }
  // Without a response libcups keeps the status of the request before, a success: only the
  // connection tells whether one came.
  const ipp_status_t finished = Cups().cupsFinishDestDocument(http, dest, info);
  if (!Succeeded(finished) || session.timedOut || session.abandoned || Cups().httpError(http) != 0) {
    FailSubmission(session, http, Stage::Sending);
    return false;
  }
  return true;
}

// A request about the session's job, made as the user who created it.
ipp_t* JobRequest(const CupsSession& session, ipp_op_t operation) {
  ipp_t* request = Cups().ippNewRequest(operation);
  char jobUri[1024];
  Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, jobUri, sizeof jobUri, "ipp", nullptr, "localhost", Cups().ippPort(),
                          "/jobs/%d", session.jobId.load());
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, Cups().cupsUser());
  return request;
}

// The job's state once the document is in: the server may already have aborted it.
bool CheckJobState(CupsSession& session, http_t* http) {
  ipp_t* request = JobRequest(session, IPP_OP_GET_JOB_ATTRIBUTES);
  static const char* const kWanted[] = {"job-state", "job-state-message", "job-state-reasons"};
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const Ipp response(Cups().cupsDoRequest(http, request, "/"));
  if (!response || !Succeeded(Cups().cupsLastError())) {
    FailSubmission(session, http, Stage::Confirming);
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
  const std::string job = std::to_string(session.jobId.load());
  const std::string queue = session.DestinationName();
  if (jobState == IPP_JSTATE_ABORTED) {
    session.Fail(reason.empty() ? Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server aborted job %1 of %2."), job, queue)
                                : Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server aborted job %1 of %2: %3."), job, queue, reason));
  } else {
    session.Fail(reason.empty() ? Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server cancelled job %1 of %2."), job, queue)
                                : Message(QT_TRANSLATE_NOOP("CupsRequests", "The print server cancelled job %1 of %2: %3."), job, queue, reason));
  }
  return false;
}

// Cancels the job on a fresh connection (the one that failed may be in the middle of a
// request) within a bound of its own; the job stays in the session's Remains() unless the
// server confirms it is gone.
void CancelJob(CupsSession& session, BoundedWait::Progress& progress) {
  if (session.jobId <= 0) return;
  if (const auto& hook = BeforeCancel()) hook(session.jobId);
  session.cancelling = true;
  progress.Tick();  // the cancel's wait is bounded by itself, not by what the submission used up
  session.lastProgressMs = NowMs();
  session.timedOut = false;
  const std::string host = session.Host();
  http_t* connection = Cups().httpConnect2(host.c_str(), session.Port(), nullptr, AF_UNSPEC, Cups().cupsEncryption(), 1,
                                           static_cast<int>(session.CancelBoundMs()), nullptr);
  if (connection == nullptr) return;
  const Http http(connection);
  Cups().httpSetTimeout(connection, 0.25, KeepWaiting, &session);
  const Ipp response(Cups().cupsDoRequest(connection, JobRequest(session, IPP_OP_CANCEL_JOB), "/"));
  if (!response || session.timedOut || Cups().httpError(connection) != 0) return;
  // A job the server has already finished, cancelled or aborted is not-possible to cancel.
  const ipp_status_t status = Cups().cupsLastError();
  if (Succeeded(status) || status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_NOT_POSSIBLE) {
    session.jobLeft = false;
  }
}

}  // namespace

void CupsSession::LookUp(const std::string& queue, const std::string& instance) {
  std::string message;
  if (CupsLibrary::Load(&message) == nullptr) {
    noLibrary = true;
    Fail(message);
    return;
  }
  LookUpDestination(*this, queue, instance);
}

void CupsSession::ListQueues() {
  std::string message;
  if (CupsLibrary::Load(&message) == nullptr) {
    noLibrary = true;
    Fail(message);
    return;
  }
  SetServer(Cups().cupsServer(), Cups().ippPort());
  Http http = Connect(*this);
  if (!http) return;
  cups_dest_t* dests = nullptr;
  const int count = Cups().cupsGetDests2(http.get(), &dests);
  for (int i = 0; i < count; ++i) {
    queues.push_back(dests[i].instance == nullptr ? std::string(dests[i].name) : std::string(dests[i].name) + "/" + dests[i].instance);
  }
  if (dests != nullptr) Cups().cupsFreeDests(count, dests);
  // No queue at all is also what a failed request gives; a server without queues says "not found".
  if (count == 0 && (timedOut || abandoned || Cups().httpError(http.get()) != 0 ||
                     (!Succeeded(Cups().cupsLastError()) && Cups().cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND))) {
    noAnswer = timedOut || Cups().httpError(http.get()) != 0;
    FailFromCups(*this);
    return;
  }
  std::sort(queues.begin(), queues.end());
}

void CupsSession::Submit(BoundedWait::Progress& progress) {
  Http http = Connect(*this);
  if (!http) return;
  if (abandoned) {
    Fail(Message(kStopped));
    return;
  }
  int created = 0;
  creating = true;
  const ipp_status_t status = Cups().cupsCreateDestJob(http.get(), destination->dest.get(), destination->info.get(), &created,
                                                       kJobTitle, 0, nullptr);
  creating = false;
  if (!Succeeded(status) || created <= 0) {
    // A request that got no answer may have made a job all the same, of a number not known here.
    if (!FailSubmission(*this, http.get(), Stage::Creating)) unknownJobLeft = true;
    return;
  }
  jobId = created;
  jobLeft = true;
  const bool whole = SendDocument(*this, http.get(), progress) && CheckJobState(*this, http.get());
  http.reset();
  if (whole && !abandoned) {
    jobLeft = false;
    return;
  }
  CancelJob(*this, progress);
}
