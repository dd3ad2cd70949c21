// Pixel geometry at the monitor's DPI. Every place and size of the windows is
// given for 96 DPI and scaled here. The per-monitor functions exist only on
// Windows 10 (1607 and later) and 8.1; on older systems the system DPI is used.
#pragma once

#include <windows.h>

namespace tarnwick::win32 {

inline constexpr int kBaseDpi = 96;

// A place and size in pixels at 96 DPI.
struct PixelRect {
  int x;
  int y;
  int width;
  int height;
};

// `value` (pixels at 96 DPI) at `dpi`.
int Scale(int value, int dpi);

// The DPI that `window` is shown at.
int DpiForWindow(HWND window);
// The DPI of the monitor that holds `point` (screen coordinates).
int DpiForPoint(POINT point);
// GetSystemMetrics at `dpi`.
int SystemMetricForDpi(int index, int dpi);

// Places `child` at `place` (client coordinates of its parent) scaled to `dpi`.
void PlaceChild(HWND child, const PixelRect& place, int dpi);

// The top-left corner of the work area of the monitor that holds `window`
// (or the primary monitor when `window` is null), in screen coordinates.
POINT WorkAreaOrigin(HWND window);
// The whole work area of that monitor, in screen coordinates.
RECT WorkArea(HWND window);

// Tells the dialog manager to leave `dialog` alone on a DPI change, because
// its controls are placed in pixels by the program, which rescales them itself.
void TakeOverDialogDpiScaling(HWND dialog);

}  // namespace tarnwick::win32
