// Helpers that drive real windows in-process: answering modal windows from a
// thread timer while the code under test waits in their loop, pressing
// accelerators, reading controls, and screenshots.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "png_writer.hpp"
#include "ui/win32/main_window.hpp"

namespace tarnwick::testing {

// While it exists, looks on every tick of a thread timer (which any modal
// loop of this thread dispatches) for a visible top-level window of this
// thread that `match` accepts, and runs `action` on it once. A modal window
// that no answerer takes is reported as a failure and closed, so a test never
// hangs on an unexpected dialog.
class ModalAnswerer {
 public:
  ModalAnswerer(std::function<bool(HWND)> match, std::function<void(HWND)> action);
  ~ModalAnswerer();
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  // How many windows it has answered.
  int answered() const { return answered_; }

 private:
  friend struct AnswererRegistry;
  std::function<bool(HWND)> match_;
  std::function<void(HWND)> action_;
  int answered_ = 0;
};

// True for a dialog (class "#32770") whose caption is `caption`.
bool IsDialogWithCaption(HWND window, const std::wstring& caption);
// True for the common open-file dialog.
bool IsOpenFileDialog(HWND window);

// Presses `key` (with Ctrl when `control`, Shift when `shift`) as the
// program's message loop would see it, through the window's accelerators.
// True if consumed.
bool PressAccelerator(win32::MainWindow& window, UINT key, bool control, bool shift = false);

// Dispatches every message that is already waiting (no waiting for more).
void DispatchPendingMessages();

// Types `text` into `window` as WM_CHAR messages.
void TypeCharacters(HWND window, const std::wstring& text);

// The text of `row` as the list control shows it.
std::wstring ListRowText(HWND list, int row);
// The text of `row` in `column` (0 = the row's own text) of a report list.
std::wstring ListCellText(HWND list, int row, int column);
// The headings of a report list's columns, in their order.
std::vector<std::wstring> ListColumnHeadings(HWND list);
// Selects exactly `row` in the list and gives it the focus.
void SelectOnlyRow(HWND list, int row);

// The place of `child` in its parent's client area, in pixels.
RECT PlaceInParent(HWND child);

// How `text` comes out when drawn in black on white with `font`: `ink` is
// the darkness summed over every pixel (a black pixel counts 1), `partial`
// the number of pixels that are neither black nor white, which only smoothed
// drawing makes.
struct DrawnText {
  double ink = 0;
  int partial = 0;
};
DrawnText DrawInBlackOnWhite(HFONT font, const std::wstring& text);

// True when the program runs under Wine rather than Windows.
bool RunningUnderWine();

// The window as it is drawn now, frame included.
RgbImage CaptureWindow(HWND window);
// Saves CaptureWindow(window) as `name`.png in the screenshot folder
// (TARNWICK_SCREENSHOT_DIR, else "screenshots" in the working directory).
// Fails the test if it cannot.
void SaveScreenshot(HWND window, const std::string& name);

}  // namespace tarnwick::testing
