#pragma once

#include <atomic>
#include <chrono>
#include <functional>

// Runs one piece of blocking work (a call into the printing system) on a thread of its own,
// while the calling thread keeps processing its events, and waits for it at most a bound.
//
// Run returns Done once the work has returned. It returns TimedOut when the work reported no
// progress for a whole bound, and Quitting when the application began to quit during the
// wait; in both cases the worker is abandoned: it runs on to its end by itself, so the work
// must own (share) everything it touches. Work reports progress through the Progress it is
// given; each tick restarts the bound. Without an application object the caller simply
// blocks until the work is done or the bound has passed.
class BoundedWait {
 public:
  enum class Outcome { Done, TimedOut, Quitting };

  class Progress {
   public:
    void Tick() { ticks_.fetch_add(1, std::memory_order_relaxed); }
    unsigned long long Ticks() const { return ticks_.load(std::memory_order_relaxed); }

   private:
    std::atomic<unsigned long long> ticks_{0};
  };

  // `onQuit`, when set, runs on the calling thread as soon as quitting is seen (to tell the
  // worker to stop); Run then blocks, without events, at most one more bound for the worker
  // to end, so that it can leave nothing behind before the process goes.
  static Outcome Run(std::function<void(Progress&)> work, std::chrono::milliseconds bound,
                     const std::function<void()>& onQuit = {});

  // The bound on every wait for the print server: 15 s unless a test has set a shorter one.
  static std::chrono::milliseconds PrintServerBound();
  // How much longer than a worker's own bounds the calling thread waits for it, so that a
  // worker which libcups lets time out reports its own failure (and cleans up) before it is
  // abandoned.
  static constexpr std::chrono::milliseconds kWorkerGrace{500};
  static void SetPrintServerBound(std::chrono::milliseconds bound);
};
