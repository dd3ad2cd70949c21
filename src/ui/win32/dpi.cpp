/*
 * Answers the program's DPI questions on Windows: the DPI of a window or of the monitor at a
 * point, system metrics at a given DPI, and the scaling of base-DPI layout values. Newer DPI
 * functions are looked up at run time and cached in function-local statics, and each query falls
 * back to the screen DC's LOGPIXELSY when they are missing or fail.
 */
#include "ui/win32/dpi.hpp"

namespace tarnwick::win32 {
namespace {

// Functions that older Windows versions lack, looked up at run time so the
// program still starts there.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using SetDialogDpiChangeBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

constexpr int kMonitorDpiEffective = 0;   // MDT_EFFECTIVE_DPI
constexpr int kDialogDpiDisableAll = 1;   // DDC_DISABLE_ALL

template <typename Fn>
Fn User32Function(const char* name) {
  // GetModuleHandleW only finds a module that is already loaded; it does not load user32.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

GetDpiForMonitorFn MonitorDpiFunction() {
  static const GetDpiForMonitorFn function = [] {
    // shcore is loaded once, on the first call, and is kept for the rest of the process.
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  return function;
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  // With no screen DC, or a non-positive answer, the base DPI is used instead.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kBaseDpi;
}

}  // namespace

// MulDiv rounds to the nearest integer: Scale(10, 144) is 15, and Scale(5, 120) is 6.
int Scale(int value, int dpi) { return MulDiv(value, dpi, kBaseDpi); }

int DpiForWindow(HWND window) {
  static const GetDpiForWindowFn function = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (function && window) {
    const UINT dpi = function(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

int DpiForPoint(POINT point) {
  if (GetDpiForMonitorFn function = MonitorDpiFunction()) {
    UINT x = 0;
    UINT y = 0;
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY);
    // Only the vertical DPI is used; a failed call or a zero value falls through to the system
    // DPI.
    if (SUCCEEDED(function(monitor, kMonitorDpiEffective, &x, &y)) && y > 0) {
      return static_cast<int>(y);
    }
  }
  return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) {
  static const GetSystemMetricsForDpiFn function =
      User32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
  if (function) return function(index, static_cast<UINT>(dpi));
  // Without the per-DPI call, the system-DPI metric is rescaled: 20 at a system DPI of 96 becomes
  // 30 at 144.
  return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

void PlaceChild(HWND child, const PixelRect& place, int dpi) {
  SetWindowPos(child, nullptr, Scale(place.x, dpi), Scale(place.y, dpi), Scale(place.width, dpi),
               Scale(place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

POINT WorkAreaOrigin(HWND window) {
  const RECT work = WorkArea(window);
  return POINT{work.left, work.top};
}

RECT WorkArea(HWND window) {
  HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // If the monitor info cannot be read, a fixed 1024×768 area at the origin is assumed.
  if (!GetMonitorInfoW(monitor, &info)) return RECT{0, 0, 1024, 768};
  return info.rcWork;
}

void TakeOverDialogDpiScaling(HWND dialog) {
  static const SetDialogDpiChangeBehaviorFn function =
      User32Function<SetDialogDpiChangeBehaviorFn>("SetDialogDpiChangeBehavior");
  // Turns off all of Windows' automatic DPI adjustments for this dialog, so its layout is left to
  // the program's own scaling.
  if (function) function(dialog, kDialogDpiDisableAll, kDialogDpiDisableAll);
}

}  // namespace tarnwick::win32
