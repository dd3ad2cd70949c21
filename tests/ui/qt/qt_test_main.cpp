// The Qt tests' main: one QApplication for every test, on the offscreen
// platform with one screen of 1920x1080 unless another platform is asked for,
// so they need no display, and with
// only the fonts that the project's scripts install (the font configuration
// that CMake made); TARNWICK_TEST_SYSTEM_FONTS=1 shows them the machine's.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/qt/application.hpp"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TARNWICK_TEST_SCREEN_FILE);
  }
  if (qEnvironmentVariable("TARNWICK_TEST_SYSTEM_FONTS") != QStringLiteral("1")) {
    qputenv("FONTCONFIG_FILE", TARNWICK_TEST_FONTCONFIG_FILE);
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  // As the program's main does.
  tarnwick::qt::SetUpApplication();
  // Tests close main windows; the program's end is not theirs to decide.
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
