#include "platform/Interruption.h"

#include <atomic>

namespace {

// A handler may store into a lock-free atomic; a reading loop may look at it every step.
std::atomic<int> notedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void (*interruptionAction)(int signal) = nullptr;

}  // namespace

void NoteInterruption(int signal) noexcept { notedSignal.store(signal, std::memory_order_relaxed); }

void StopIfInterrupted() {
  const int signal = notedSignal.load(std::memory_order_relaxed);
  if (signal != 0 && interruptionAction != nullptr) interruptionAction(signal);
}

void SetInterruptionAction(void (*action)(int signal)) { interruptionAction = action; }
