#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "output/BoundedWait.h"
#include "platform/FileDescriptor.h"
#include "platform/PageRecord.h"

// What a job for a print queue shares with the worker threads that talk to the print server,
// and the requests those threads make. LookUp and Submit run on a worker (see BoundedWait),
// each on a connection of its own to the server libcups names on that thread, every wait on
// it bounded by boundMs without progress. They never throw: a failure lands in the session's
// error (the first failure's message, UTF-8) with the flags that classify it.
//
// A worker owns the fields it fills until it ends; the thread that started it reads them only
// after its wait came back Done, and never again once it has abandoned the worker (the atomic
// fields and the submission's state under `submitting` excepted).
struct CupsSession {
  CupsSession();
  ~CupsSession();
  CupsSession(const CupsSession&) = delete;
  CupsSession& operator=(const CupsSession&) = delete;

  long long boundMs = 0;
  // libcups's record of the destination found and of its details; defined where libcups's
  // header is seen.
  struct Destination;
  std::unique_ptr<Destination> destination;
  PaperGeometry paper = DefaultPaper();
  bool accepting = true;
  bool notFound = false;   // the server answered and has no such destination
  bool noAnswer = false;   // no server answered, or it stopped answering
  bool noLibrary = false;  // libcups could not be loaded
  std::vector<std::string> queues;  // ListQueues's answer
  std::atomic<int> jobId{0};
  FileDescriptor spool;  // the document, read from its start by Submit
  std::string error;

  std::atomic<bool> abandoned{false};
  // What of a submission may be left at the server: the job `jobId` from its creation until it
  // is sent whole or its cancel is confirmed; a job of unknown number when a request to create
  // one got no answer.
  std::atomic<bool> jobLeft{false};
  std::atomic<bool> unknownJobLeft{false};
  std::atomic<bool> creating{false};
  std::atomic<bool> cancelling{false};
  // Whether a submission is under way, for an abort that comes while a thread waits on it.
  std::mutex submitting;
  std::condition_variable submitted;
  bool inFlight = false;
  std::atomic<long long> lastProgressMs{0};
  std::atomic<bool> timedOut{false};

  // The destination's name as the server gives it; only once one was found.
  const char* DestinationName() const;

  void SetServer(std::string host, int port);
  std::string Host() const;
  int Port() const;
  // The server in words: a socket's path, or host:port.
  std::string ServerName() const;
  // The message for a server that did not answer within `waitedMs`.
  std::string NoAnswer(long long waitedMs) const;
  // Keeps the first failure; an empty message stands for an unknown error of the server.
  void Fail(const std::string& message);
  // The bound on cancelling a job after a failure: 5 s, or the bound on every wait when that
  // is shorter.
  long long CancelBoundMs() const;
  // What of the job may still be at the server, with how to remove it, in words for the user;
  // empty when nothing is.
  std::string Remains() const;

  // Loads libcups when it is not yet loaded and looks up the destination `queue` (empty: the
  // server's default) with its `instance` (empty: none): whether it accepts jobs, and the
  // paper its default medium gives.
  void LookUp(const std::string& queue, const std::string& instance);
  // Loads libcups when it is not yet loaded and reads the names of the server's queues into
  // `queues`, sorted, an instance written NAME/INSTANCE; none for a server without queues.
  void ListQueues();
  // Creates the job at the server, sends the document from `spool`, ticking `progress` as it
  // goes, and reads the job's state back. On any failure, or once the session is abandoned
  // (which stops the submission at once), the job it created is cancelled on a fresh
  // connection within CancelBoundMs(); a cancel that does not get through leaves the job in
  // Remains().
  void Submit(BoundedWait::Progress& progress);

  // For tests: runs on the submitting thread once the job exists at the server and before its
  // document is complete; a non-empty result fails the submission with that message. An
  // empty function removes it. Gives the fault it replaces.
  static std::function<std::string(int jobId)> SetSubmissionFault(std::function<std::string(int jobId)> fault);
  // For tests: runs on the submitting thread just before it cancels the job it created. An
  // empty function removes it. Gives the one it replaces.
  static std::function<void(int jobId)> SetBeforeCancel(std::function<void(int jobId)> hook);

 private:
  mutable std::mutex serverMutex_;
  std::string host_;
  int port_ = 0;
};

