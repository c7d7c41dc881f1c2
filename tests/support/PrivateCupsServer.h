#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/support/Guards.h"

// A print server of its own for one test: cupsd in the foreground on a Unix socket in a
// temporary directory, by default with one queue that prints to /dev/null and is the default.
// The process's CUPS_SERVER points at it while the object lives, and then gets its earlier
// value back. Job documents are kept in the
// spool directory as d<job id>-001.
class PrivateCupsServer {
 public:
  static constexpr const char* kQueue = "InvoiceQueue";

  struct Options {
    bool queue = true;          // false: a server without any queue
    QString extraConfiguration;  // more cupsd.conf lines, e.g. "MultipleOperationTimeout 1"
  };

  PrivateCupsServer() : PrivateCupsServer(Options{}) {}
  explicit PrivateCupsServer(const Options& options);
  ~PrivateCupsServer();

  bool Running() const { return pid_ > 0; }
  // cupsd's process, for a test's child process to stop and continue it.
  pid_t Pid() const { return pid_; }
  QString Socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }
  QString JobDocument(int jobId) const;
  // Runs a CUPS command-line tool against this server; gives its output.
  std::string Admin(const QString& program, const QStringList& arguments, int* exitCode = nullptr) const;
  void Stop();
  // Freezes cupsd (SIGSTOP) and lets it go on (SIGCONT): a server that accepts connections
  // but answers nothing.
  void Pause() const;
  void Resume() const;
  // The jobs of this server not yet completed, as `lpstat -o` lists them.
  std::string PendingJobs() const;
  // The jobs of this server that are completed, as `lpstat -W completed -o` lists them.
  std::string CompletedJobs() const;

 private:
  void WriteConfiguration(const QString& extra) const;
  bool WaitForSocket() const;

  QTemporaryDir dir_;
  pid_t pid_ = -1;
  std::optional<ScopedEnvironment> server_;  // set once cupsd answers
};

// A print server that answers nothing: a Unix socket that listens and never accepts, so a
// connection is made and every request waits for ever. The process's CUPS_SERVER points at it
// while the object lives, and then gets its earlier value back.
class SilentPrintServer {
 public:
  SilentPrintServer();
  ~SilentPrintServer();
  QString Socket() const { return dir_.filePath(QStringLiteral("silent.sock")); }

 private:
  QTemporaryDir dir_;
  int fd_ = -1;
  std::optional<ScopedEnvironment> server_;
};

// Shortens the bound on waits for the print server while the object lives.
class ShortPrintServerBound {
 public:
  explicit ShortPrintServerBound(int milliseconds);
  ~ShortPrintServerBound();

 private:
  std::chrono::milliseconds previous_;
};

// The job id in a destination description such as "print queue NAME, job 12"; 0 when none.
int JobIdFrom(const QString& target);
