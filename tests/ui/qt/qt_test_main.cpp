// The Qt tests' main: one QApplication for every test, on the offscreen
// platform unless another is asked for, so they need no display.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  // Tests close main windows; the program's end is not theirs to decide.
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
