/*
 * Keeps each job in a log shared by every destination PrintIntoMemory makes: Open appends an entry
 * and remembers its index, AddPage and Finish write into it, Abort marks it.
 */
#include "output/MemoryDestination.h"

#include <utility>

#include "platform/Contract.h"

MemoryDestination::MemoryDestination(std::shared_ptr<MemoryJobLog> log, PaperGeometry paper)
    : log_(std::move(log)), paper_(paper) {}

PaperGeometry MemoryDestination::Open() {
  log_->emplace_back();
  // An index, not a reference, because another destination's Open may grow the shared vector and
  // move its entries.
  index_ = log_->size() - 1;
  Job().info = info_;
  opened_ = true;
  return paper_;
}

void MemoryDestination::AddPage(const PageRecord& page) {
  TAXPRINT_REQUIRE(opened_);
  Job().pages.push_back(page);
}

void MemoryDestination::Finish() {
  TAXPRINT_REQUIRE(opened_);
  Job().state = MemoryJob::State::Finished;
}

void MemoryDestination::Abort() noexcept {
  // Before Open no entry exists to mark.
  if (opened_) Job().state = MemoryJob::State::Aborted;
}

QString MemoryDestination::Describe() const { return QStringLiteral("memory"); }

std::shared_ptr<MemoryJobLog> PrintIntoMemory() {
  auto log = std::make_shared<MemoryJobLog>();
  SetPrintDestinationFactory([log] { return std::make_unique<MemoryDestination>(log); });
  return log;
}
