#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "output/MemoryDestination.h"
#include "tests/support/Guards.h"

// A test whose jobs go into memory: jobs_ fills as they are printed. TearDown, which runs
// however the test ended, aborts a job left open and gives the printer back its own choice of
// destination, so a test may also send jobs elsewhere for a while.
class PrintingIntoMemory : public testing::Test {
 protected:
  void SetUp() override { jobs_ = PrintIntoMemory(); }
  void TearDown() override { RestorePrintDestination(); }

  std::shared_ptr<MemoryJobLog> jobs_;
};
