/*
 * Records print jobs into a shared log instead of printing them. Open appends an empty job and
 * keeps its index, later calls update that entry, and PrintIntoMemory routes every later job into
 * the returned log.
 */
#include "platform/MemoryDestination.h"

#include <utility>

MemoryDestination::MemoryDestination(std::shared_ptr<MemoryJobLog> log, PaperGeometry paper)
    : log_(std::move(log)), paper_(paper) {}

PaperGeometry MemoryDestination::Open() {
  log_->emplace_back();
  // Jobs are identified by index, so several destinations may share one log.
  index_ = log_->size() - 1;
  return paper_;
}

void MemoryDestination::AddPage(const PageRecord& page) { Job().pages.push_back(page); }

void MemoryDestination::Finish() { Job().state = MemoryJob::State::Finished; }

void MemoryDestination::Abort() noexcept { Job().state = MemoryJob::State::Aborted; }

QString MemoryDestination::Describe() const { return QStringLiteral("memory"); }

std::shared_ptr<MemoryJobLog> PrintIntoMemory() {
  auto log = std::make_shared<MemoryJobLog>();
  SetPrintDestinationFactory([log] { return std::make_unique<MemoryDestination>(log); });
  return log;
}
