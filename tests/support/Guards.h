#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "output/CupsLibrary.h"
#include "output/CupsRequests.h"
#include "platform/PrintDestination.h"
#include "platform/Printer.h"

// Settings a test changes for one scope and gets back however the scope is left, a failed
// ASSERT included. Each guard restores exactly what was there before it, so guards nest.
// None of them may be copied or moved; std::optional::emplace sets one conditionally.

// Sets the environment variable `name` to `value` (nullptr: unsets it) while it lives; then
// gives it back its earlier value, or unsets it again when it had none.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* earlier = std::getenv(name_.c_str())) earlier_ = earlier;
    if (value != nullptr) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ~ScopedEnvironment() {
    if (earlier_) {
      ::setenv(name_.c_str(), earlier_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

// A fault in every submission to the print server while it lives (see
// CupsSession::SetSubmissionFault).
class ScopedSubmissionFault {
 public:
  explicit ScopedSubmissionFault(std::function<std::string(int jobId)> fault)
      : earlier_(CupsSession::SetSubmissionFault(std::move(fault))) {}
  ~ScopedSubmissionFault() { CupsSession::SetSubmissionFault(std::move(earlier_)); }
  ScopedSubmissionFault(const ScopedSubmissionFault&) = delete;
  ScopedSubmissionFault& operator=(const ScopedSubmissionFault&) = delete;

 private:
  std::function<std::string(int jobId)> earlier_;
};

// A hook run just before every cancel of a job the submission created, while it lives (see
// CupsSession::SetBeforeCancel).
class ScopedBeforeCancel {
 public:
  explicit ScopedBeforeCancel(std::function<void(int jobId)> hook) : earlier_(CupsSession::SetBeforeCancel(std::move(hook))) {}
  ~ScopedBeforeCancel() { CupsSession::SetBeforeCancel(std::move(earlier_)); }
  ScopedBeforeCancel(const ScopedBeforeCancel&) = delete;
  ScopedBeforeCancel& operator=(const ScopedBeforeCancel&) = delete;

 private:
  std::function<void(int jobId)> earlier_;
};

// Another file opened as libcups while it lives (see CupsLibrary::SetFile).
class ScopedLibcupsFile {
 public:
  explicit ScopedLibcupsFile(const std::string& file) : earlier_(CupsLibrary::SetFile(file)) {}
  ~ScopedLibcupsFile() { CupsLibrary::SetFile(earlier_); }
  ScopedLibcupsFile(const ScopedLibcupsFile&) = delete;
  ScopedLibcupsFile& operator=(const ScopedLibcupsFile&) = delete;

 private:
  std::string earlier_;
};

// Aborts any job left open and gives the printer back its own choice of destination.
inline void RestorePrintDestination() {
  Printer()->Abort();
  SetPrintDestinationFactory(nullptr);
}

// Sends the printer's jobs to the factory's destinations while it lives.
class ScopedPrintDestination {
 public:
  explicit ScopedPrintDestination(PrintDestinationFactory factory) { SetPrintDestinationFactory(std::move(factory)); }
  ~ScopedPrintDestination() { RestorePrintDestination(); }
  ScopedPrintDestination(const ScopedPrintDestination&) = delete;
  ScopedPrintDestination& operator=(const ScopedPrintDestination&) = delete;
};

// The process's file-creation mask while it lives.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};
