/*
 * Checks that a memory destination dies when pages or a finish arrive before Open, and that
 * aborting an unopened one logs no job.
 */
#include <gtest/gtest.h>

#include "output/MemoryDestination.h"

namespace {

TEST(MemoryDestinationDeathTest, PagesBeforeTheJobOpensAreAProgrammingError) {
  auto log = std::make_shared<MemoryJobLog>();
  EXPECT_DEATH(MemoryDestination(log).AddPage(PageRecord()), "broken precondition: opened_");
  EXPECT_DEATH(MemoryDestination(log).Finish(), "broken precondition: opened_");
  MemoryDestination unopened(log);
  unopened.Abort();  // nothing to abort: no job was logged
  EXPECT_TRUE(log->empty());
}

}  // namespace
