// Guards for the process-wide state a test changes. Each sets its piece of state for its own
// lifetime and puts it back when it goes out of scope, so that a failed assertion or an
// exception on the way cannot leave the change to the tests that run after it.
#pragma once

#include <sys/stat.h>

#include <utility>

#include "platform/PrintDestination.h"
#include "platform/Printer.h"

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
