// Where a main window goes on a work area that may be too small for it.
#include "shell/window_place.hpp"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(WindowPlaceTest, TheWindowFitsTheWorkArea) {
  const FrameMargins frame{4, 36, 4, 4};
  const struct {
    const char* what;
    WindowPlace workArea;
    WindowPlace wanted;  // the frame's top-left corner, the client area's size
    WindowPlace placed;
  } cases[] = {
      {"room enough", {0, 0, 1920, 1040}, {50, 50, 895, 512}, {50, 50, 895, 512}},
      {"a work area beside a panel", {64, 0, 1856, 1080}, {114, 50, 895, 512}, {114, 50, 895, 512}},
      // 1920x1080 at 200 %, a panel of 32 below: moved up, then made lower.
      {"200 %", {0, 0, 960, 508}, {50, 50, 895, 512}, {50, 0, 895, 468}},
      // 1366x768 at 150 %: moved left and up, and made lower.
      {"150 % on a small screen", {0, 0, 910, 512}, {50, 50, 895, 512}, {7, 0, 895, 472}},
      {"a work area that does not start at 0", {-1280, 100, 1280, 500}, {-1230, 150, 895, 512},
       {-1230, 100, 895, 460}},
      {"smaller than the least size", {0, 0, 300, 200}, {50, 50, 895, 512}, {0, 0, 400, 240}},
  };
  for (const auto& c : cases) {
    const WindowPlace placed = FitInWorkArea(c.wanted, frame, c.workArea, 400, 240);
    EXPECT_EQ(placed, c.placed) << c.what << ": " << placed.x << "," << placed.y << " "
                                << placed.width << "x" << placed.height;
  }
  // Without a frame (a place that measures the whole window).
  EXPECT_EQ(FitInWorkArea({50, 50, 895, 512}, {}, {0, 0, 960, 500}, 400, 240),
            (WindowPlace{50, 0, 895, 500}));
}

}  // namespace
}  // namespace tarnwick
