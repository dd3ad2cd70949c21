// A modal dialog whose controls are placed in pixels (at 96 DPI, scaled to
// the monitor's DPI) rather than in dialog units: the dialog template in
// memory holds only the frame, and the controls are created when the dialog
// is initialised.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/win32/dpi.hpp"
#include "ui/win32/fonts.hpp"

namespace tarnwick::win32 {

struct ControlSpec {
  int id;
  const wchar_t* windowClass;  // WC_STATICW, WC_EDITW, WC_BUTTONW…
  DWORD style;                 // besides WS_CHILD | WS_VISIBLE
  DWORD extendedStyle;
  PixelRect place;
  std::wstring text;
};

class PixelDialog {
 public:
  virtual ~PixelDialog() = default;

  // Shows the dialog modally, owned by `owner` (disabled meanwhile), with its
  // top-left corner `offset` pixels into the owner's monitor's work area, and
  // returns the code it ended with; IDCANCEL also for the close box and
  // Escape. Timers and other windows' messages keep being dispatched.
  INT_PTR Run(HWND owner, const std::wstring& caption, PixelRect frame);
  // As Run, with a frame of `width` x `height` pixels at 96 DPI centred over
  // `owner` (at the owner's DPI) and kept inside the work area of the
  // owner's monitor.
  INT_PTR RunCentred(HWND owner, const std::wstring& caption, int width, int height);

 protected:
  // The controls, created in this order (which is also the Tab order).
  virtual std::vector<ControlSpec> Controls() const = 0;
  // After the controls exist. Return TRUE to let the system focus the first
  // control that takes Tab, FALSE after focusing one yourself.
  virtual BOOL OnInitialised() = 0;
  // A WM_COMMAND from a control, other than IDCANCEL, which ends the dialog.
  virtual void OnCommand(int id, int notification) = 0;
  // A WM_NOTIFY from a control. Nothing by default.
  virtual void OnNotify(const NMHDR&) {}
  // After the controls were placed and given the font for `dpi`: once before
  // OnInitialised, and again at every change of DPI. For what the pixel
  // places do not cover (the columns of a list). Nothing by default.
  virtual void OnLaidOut(int) {}

  HWND dialog() const { return dialog_; }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  // Ends the dialog with `code` once the message being handled is done.
  void End(INT_PTR code);
  // When an integer box holds the focus (the user pressed Enter in it), moves
  // the focus to the button `buttonId`, so that the box normalises its text
  // just as when that button is clicked.
  void CommitFocusedBox(int buttonId);

 private:
  static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Layout(int dpi);
  // Sizes the frame for the owner's DPI and centres it over the owner.
  void PlaceCentred(HWND owner);

  HWND dialog_ = nullptr;
  PixelRect frame_{};
  // The frame is centred over the owner rather than placed at frame_.x/y.
  bool centred_ = false;
  std::vector<ControlSpec> controls_;
  Font font_;
};

}  // namespace tarnwick::win32
