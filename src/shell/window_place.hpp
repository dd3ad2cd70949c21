// Where a main window goes on a desktop whose work area may be too small for
// it, in the same units as the work area (device-independent pixels in Qt,
// pixels on Windows). Shared by both windows.
#pragma once

namespace tarnwick {

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// What a window frame adds on each side of the area that `WindowPlace`
// measures (all zero when it measures the whole window).
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// `wanted` (the frame's top-left corner and the measured area's size) when
// the whole frame fits into `workArea`; otherwise the window moved up and
// left as far as needed and, where even that is not enough, made smaller,
// but never below `minimumWidth` x `minimumHeight`.
WindowPlace FitInWorkArea(const WindowPlace& wanted, const FrameMargins& frame,
                          const WindowPlace& workArea, int minimumWidth, int minimumHeight);

}  // namespace tarnwick
