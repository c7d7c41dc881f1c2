#pragma once

#include <cstdio>
#include <cstdlib>

// A precondition that a header states and a caller broke is a programming error, not a
// condition to recover from: the program stops with the condition's text, in every build
// (unlike assert, which release builds compile away).
#define TAXPRINT_REQUIRE(condition)                                                            \
  do {                                                                                         \
    if (!(condition)) ::taxprint_contract::Broken(#condition, __FILE__, __LINE__);             \
  } while (false)

namespace taxprint_contract {

[[noreturn]] inline void Broken(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "taxprint: broken precondition: %s (%s:%d)\n", condition, file, line);
  std::abort();
}

}  // namespace taxprint_contract
