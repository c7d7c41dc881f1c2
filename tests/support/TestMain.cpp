#include <gtest/gtest.h>

#include "platform/Application.h"

// Every test program runs with the application object the program has: fonts, images and the
// window all need one.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No test needs a display; the window tests run on Qt's offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  GuardedApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
