#include "output/CupsRequests.h"

#include <sys/stat.h>
#include <unistd.h>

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
  if (host_.empty()) return "(not yet known)";
  return host_[0] == '/' ? host_ : host_ + ":" + std::to_string(port_);
}

std::string CupsSession::NoAnswer(long long waitedMs) const {
  return "The print server \"" + ServerName() + "\" did not answer within " + Seconds(waitedMs) + " s.";
}

void CupsSession::Fail(const std::string& message) {
  if (error.empty()) error = message.empty() ? "The print server reported an unknown error." : message;
}

std::function<std::string(int)> CupsSession::SetSubmissionFault(std::function<std::string(int)> fault) {
  return std::exchange(SubmissionFault(), std::move(fault));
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
    session.Fail("The print server \"" + session.ServerName() + "\" cannot be reached (waited " + Seconds(waited) + " s)" +
                 (reason.empty() ? "." : ": " + reason + "."));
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
        session.Fail("The print server \"" + session.ServerName() + "\" stopped answering: " +
                     (message != nullptr ? message : "connection lost") + ".");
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

bool SendDocument(CupsSession& session, http_t* http, BoundedWait::Progress& progress) {
  cups_dest_t* dest = session.destination->dest.get();
  cups_dinfo_t* info = session.destination->info.get();
  if (Cups().cupsStartDestDocument(http, dest, info, session.jobId, kJobTitle, CUPS_FORMAT_PDF, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE) {
    FailFromCups(session);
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
      FailFromCups(session);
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
  if (!Succeeded(Cups().cupsFinishDestDocument(http, dest, info))) {
    FailFromCups(session);
    return false;
  }
  return true;
}

// The job's state once the document is in: the server may already have aborted it.
bool CheckJobState(CupsSession& session, http_t* http) {
  ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char jobUri[1024];
  Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, jobUri, sizeof jobUri, "ipp", nullptr, "localhost", Cups().ippPort(),
                          "/jobs/%d", session.jobId);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, Cups().cupsUser());
  static const char* const kWanted[] = {"job-state", "job-state-message", "job-state-reasons"};
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  const Ipp response(Cups().cupsDoRequest(http, request, "/"));
  if (!response || !Succeeded(Cups().cupsLastError())) {
    FailFromCups(session);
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
               std::to_string(session.jobId) + " of " + session.DestinationName() + (reason.empty() ? "." : ": " + reason + "."));
  return false;
}

// Cancels the job on a fresh connection: the one that failed may be in the middle of a request.
void CancelJob(CupsSession& session) {
  if (session.jobId <= 0) return;
  if (Http http = Connect(session)) Cups().cupsCancelDestJob(http.get(), session.destination->dest.get(), session.jobId);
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

void CupsSession::Submit(BoundedWait::Progress& progress) {
  Http http = Connect(*this);
  if (!http) return;
  int created = 0;
  if (!Succeeded(Cups().cupsCreateDestJob(http.get(), destination->dest.get(), destination->info.get(), &created, kJobTitle, 0,
                                          nullptr))) {
    FailFromCups(*this);
    jobId = created;
    CancelJob(*this);
    return;
  }
  jobId = created;
  const bool whole = SendDocument(*this, http.get(), progress) && CheckJobState(*this, http.get());
  http.reset();
  if (!whole || abandoned) CancelJob(*this);
}
