#include <gtest/gtest.h>

#include <QApplication>

// Every test program runs with an application object, as the program does: fonts, images and
// the window all need one.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No test needs a display; the window tests run on Qt's offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
