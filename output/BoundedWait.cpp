#include "output/BoundedWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kDefaultBound{15000};
// How often the waiter looks at the worker's progress; the worker's end wakes it at once.
constexpr std::chrono::milliseconds kLook{100};

std::atomic<long long>& BoundMs() {
  static std::atomic<long long> bound{kDefaultBound.count()};
  return bound;
}

// What the waiter and its worker share; it lives as long as either of them.
struct Shared {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  QEventLoop* loop = nullptr;  // the waiter's loop while it waits with events
  BoundedWait::Progress progress;
};

using Clock = std::chrono::steady_clock;

}  // namespace

std::chrono::milliseconds BoundedWait::PrintServerBound() { return std::chrono::milliseconds(BoundMs().load()); }

void BoundedWait::SetPrintServerBound(std::chrono::milliseconds bound) { BoundMs() = bound.count(); }

BoundedWait::Outcome BoundedWait::Run(std::function<void(Progress&)> work, std::chrono::milliseconds bound,
                                      const std::function<void()>& onQuit) {
  const auto shared = std::make_shared<Shared>();
  std::thread([shared, work = std::move(work)] {
    work(shared->progress);
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->done = true;
    shared->finished.notify_all();
    // A queued call is only posted; the waiter clears `loop` under this lock before the loop dies.
    if (shared->loop != nullptr) QMetaObject::invokeMethod(shared->loop, "quit", Qt::QueuedConnection);
  }).detach();

  unsigned long long seen = shared->progress.Ticks();
  Clock::time_point deadline = Clock::now() + bound;
  const auto progressed = [&] {
    const unsigned long long ticks = shared->progress.Ticks();
    if (ticks == seen) return;
    seen = ticks;
    deadline = Clock::now() + bound;
  };

  if (QCoreApplication::instance() == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread()) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!shared->done) {
      progressed();
      if (Clock::now() >= deadline) return Outcome::TimedOut;
      shared->finished.wait_for(lock, kLook);
    }
    return Outcome::Done;
  }

  QEventLoop loop;
  bool looked = false;
  QTimer look;
  look.setInterval(kLook);
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    looked = true;
    loop.quit();
  });
  look.start();
  Outcome outcome = Outcome::Done;
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      if (shared->done) break;
      progressed();
      if (Clock::now() >= deadline) {
        outcome = Outcome::TimedOut;
        break;
      }
      shared->loop = &loop;
    }
    looked = false;
    loop.exec();
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->loop = nullptr;
    if (shared->done) break;
    // Neither the worker nor the look ended the loop: the application is quitting, which
    // ends every loop of the thread (and makes new ones return at once).
    if (!looked) {
      outcome = Outcome::Quitting;
      break;
    }
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->loop = nullptr;
  if (outcome == Outcome::Quitting) {
    lock.unlock();
    if (onQuit) onQuit();
    lock.lock();
    shared->finished.wait_for(lock, bound, [&] { return shared->done; });
  }
  return outcome;
}
