// Where the main window goes on a work area that may be too small for it.
#include <gtest/gtest.h>

#include "ui/qt/placement.hpp"

namespace tarnwick::qt {
namespace {

TEST(PlacementTest, TheWindowFitsTheWorkArea) {
  const QSize minimum(400, 240);
  const QMargins frame(4, 36, 4, 4);
  const struct {
    const char* what;
    QRect workArea;
    QRect wanted;  // frame's top-left corner, client size
    QRect placed;
  } cases[] = {
      {"room enough", QRect(0, 0, 1920, 1040), QRect(50, 50, 895, 512), QRect(50, 50, 895, 512)},
      {"a work area beside a panel", QRect(64, 0, 1856, 1080), QRect(114, 50, 895, 512),
       QRect(114, 50, 895, 512)},
      // 1920x1080 at 200 %, a panel of 32 below: moved up, then made lower.
      {"200 %", QRect(0, 0, 960, 508), QRect(50, 50, 895, 512), QRect(50, 0, 895, 468)},
      // 1366x768 at 150 %: moved left and up, and made lower.
      {"150 % on a small screen", QRect(0, 0, 910, 512), QRect(50, 50, 895, 512),
       QRect(7, 0, 895, 472)},
      {"smaller than the least size", QRect(0, 0, 300, 200), QRect(50, 50, 895, 512),
       QRect(0, 0, 400, 240)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitInWorkArea(c.wanted, frame, c.workArea, minimum), c.placed) << c.what;
  }
}

}  // namespace
}  // namespace tarnwick::qt
