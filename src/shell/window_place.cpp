#include "shell/window_place.hpp"

#include <algorithm>

namespace tarnwick {
namespace {

// Where a length starting at `at` goes inside [areaStart, areaStart +
// areaLength): moved back to end inside it, but never before its start.
int PlaceAlong(int at, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(at, areaStart + areaLength - length));
}

}  // namespace

WindowPlace FitInWorkArea(const WindowPlace& wanted, const FrameMargins& frame,
                          const WindowPlace& workArea, int minimumWidth, int minimumHeight) {
  const int frameWidth = frame.left + frame.right;
  const int frameHeight = frame.top + frame.bottom;
  WindowPlace placed;
  placed.width = std::max(minimumWidth, std::min(wanted.width, workArea.width - frameWidth));
  placed.height = std::max(minimumHeight, std::min(wanted.height, workArea.height - frameHeight));
  placed.x = PlaceAlong(wanted.x, placed.width + frameWidth, workArea.x, workArea.width);
  placed.y = PlaceAlong(wanted.y, placed.height + frameHeight, workArea.y, workArea.height);
  return placed;
}

}  // namespace tarnwick
