#include <gtest/gtest.h>

#include <cstdlib>

#include "output/DestinationChoice.h"
#include "platform/Application.h"
#include "platform/PrintDestination.h"

// Every test program runs with the application object the program has: fonts, images and the
// window all need one.
int main(int argc, char** argv) {
  // However a test program is started (by ctest or by hand), it must never reach a real
  // printer or need a display: CUPS is pointed at a socket that cannot exist, and tests that
  // want a print server start a private one. Qt draws on its offscreen platform.
  ::setenv("CUPS_SERVER", "/nonexistent/taxprint-no-server.sock", 1);
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The texts tests expect are the English of the sources, whatever the user's language.
  ::setenv("LC_ALL", "C", 1);
  ::unsetenv("LANGUAGE");
  // The application object runs threads, which a forked death test child would not have: each
  // death test runs in a fresh process instead. Set before the command line, which may change it.
  // Jobs nobody chose a destination for go where the program's would.
  SetDefaultDestinationChoice(OpenDefaultDestination);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  GuardedApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
