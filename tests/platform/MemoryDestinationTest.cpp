#include <gtest/gtest.h>

#include "platform/MemoryDestination.h"

namespace {

TEST(MemoryDestinationDeathTest, PagesBeforeTheJobOpensAreAProgrammingError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the application object runs threads
  auto log = std::make_shared<MemoryJobLog>();
  EXPECT_DEATH(MemoryDestination(log).AddPage(PageRecord()), "broken precondition: opened_");
  EXPECT_DEATH(MemoryDestination(log).Finish(), "broken precondition: opened_");
  MemoryDestination unopened(log);
  unopened.Abort();  // nothing to abort: no job was logged
  EXPECT_TRUE(log->empty());
}

}  // namespace
