#pragma once

#include <memory>
#include <vector>

#include "platform/PrintDestination.h"

// Every job printed into memory, in order, with its pages and how it ended.
struct MemoryJob {
  enum class State { Open, Finished, Aborted };
  State state = State::Open;
  std::vector<PageRecord> pages;
  DocumentInfo info;  // what the job's document was to say about itself
};
using MemoryJobLog = std::vector<MemoryJob>;

// A destination that keeps the pages in the process, for tests and previews. Each job
// appends one MemoryJob to the shared log when it opens; AddPage and Finish before Open are a
// programming error that stops the program.
class MemoryDestination : public PrintDestination {
 public:
  explicit MemoryDestination(std::shared_ptr<MemoryJobLog> log, PaperGeometry paper = DefaultPaper());

  void SetDocumentInfo(const DocumentInfo& info) override { info_ = info; }
  PaperGeometry Open() override;
  void AddPage(const PageRecord& page) override;
  void Finish() override;
  void Abort() noexcept override;
  QString Describe() const override;

 private:
  MemoryJob& Job() { return (*log_)[index_]; }

  std::shared_ptr<MemoryJobLog> log_;
  PaperGeometry paper_;
  DocumentInfo info_;
  std::size_t index_ = 0;
  bool opened_ = false;
};

// Sends every later job into memory; the returned log fills as jobs are printed.
std::shared_ptr<MemoryJobLog> PrintIntoMemory();
