/*
 * Runs a modal dialog whose in-memory template holds only a captioned frame. The object reaches
 * the dialog procedure as the WM_INITDIALOG parameter and is kept in DWLP_USER. At initialisation
 * the controls from Controls() are created at zero size. The frame is then placed at an offset
 * into the owner's work area or centred over the owner. Layout places the controls in pixels
 * scaled from 96 DPI and gives them a new font, and it runs again at each WM_DPICHANGED.
 */
#include "ui/win32/pixel_dialog.hpp"

#include <algorithm>
#include <cstring>

#include "ui/win32/integer_edit.hpp"

namespace tarnwick::win32 {
namespace {

// A standard dialog template with no controls: the DLGTEMPLATE header, then
// the empty menu and class arrays and the caption, all 16-bit units. The
// header must start on a DWORD boundary, which std::vector<WORD>'s allocation
// gives.
std::vector<WORD> FrameTemplate(const std::wstring& caption) {
  // Zeroed, so the template has no controls (cdit 0) and no position or size, because
  // WM_INITDIALOG sets the frame; without DS_SETFONT no font entry follows the caption.
  DLGTEMPLATE header{};
  header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // The header is 18 bytes, nine WORDs, so it fills the start of the vector exactly.
  std::vector<WORD> words(sizeof(header) / sizeof(WORD));
  std::memcpy(words.data(), &header, sizeof(header));
  words.push_back(0);  // no menu
  words.push_back(0);  // the predefined dialog class
  words.insert(words.end(), caption.begin(), caption.end());
  // The caption's terminator, which the copy of the string's characters leaves out.
  words.push_back(0);
  return words;
}

}  // namespace

INT_PTR PixelDialog::RunCentred(HWND owner, const std::wstring& caption, int width, int height) {
  // Handle reads this flag during the modal run; resetting it afterwards lets a later Run place
  // the frame by its offset again.
  centred_ = true;
  const INT_PTR code = Run(owner, caption, PixelRect{0, 0, width, height});
  centred_ = false;
  return code;
}

INT_PTR PixelDialog::Run(HWND owner, const std::wstring& caption, PixelRect frame) {
  frame_ = frame;
  // Kept because Handle creates, and each Layout places, the controls from this copy rather than
  // calling Controls() again.
  controls_ = Controls();
  const std::vector<WORD> dialogTemplate = FrameTemplate(caption);
  // The modal call returns only after the dialog has ended, so the template vector outlives every
  // use of it.
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                 reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                 owner, Proc, reinterpret_cast<LPARAM>(this));
}

void PixelDialog::End(INT_PTR code) {
  if (dialog_) EndDialog(dialog_, code);
}

void PixelDialog::CommitFocusedBox(int buttonId) {
  HWND focus = GetFocus();
  if (IsIntegerBox(focus) && GetParent(focus) == dialog_) SetFocus(Item(buttonId));
}

INT_PTR CALLBACK PixelDialog::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<PixelDialog*>(lParam);
    // Messages that come before WM_INITDIALOG find no pointer and get FALSE; from here on every
    // message reaches Handle through DWLP_USER.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    self->dialog_ = dialog;
  }
  auto* self = reinterpret_cast<PixelDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR PixelDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      TakeOverDialogDpiScaling(dialog_);
      for (const ControlSpec& control : controls_) {
        // Created at zero size in spec order, which is the Tab order; Layout gives them their
        // places afterwards.
        CreateWindowExW(control.extendedStyle, control.windowClass, control.text.c_str(),
                        WS_CHILD | WS_VISIBLE | control.style, 0, 0, 0, 0, dialog_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                        GetModuleHandleW(nullptr), nullptr);
      }
      HWND owner = GetWindow(dialog_, GW_OWNER);
      if (centred_) {
        PlaceCentred(owner);
      } else {
        const POINT origin = WorkAreaOrigin(owner);
        // The DPI of the monitor under the frame's top-left corner, found from its unscaled
        // offset.
        const int dpi = DpiForPoint(POINT{origin.x + frame_.x, origin.y + frame_.y});
        SetWindowPos(dialog_, nullptr, origin.x + Scale(frame_.x, dpi),
                     origin.y + Scale(frame_.y, dpi), Scale(frame_.width, dpi),
                     Scale(frame_.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Runs after the frame is placed, so the DPI is the one of the monitor the frame ends up on.
      Layout(DpiForWindow(dialog_));
      return OnInitialised();
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(dialog_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // The controls are laid out in the frame already resized to the suggested rectangle; HIWORD
      // of wParam carries the new DPI.
      Layout(HIWORD(wParam));
      return TRUE;
    }
    case WM_COMMAND:
      // The dialog manager also sends IDCANCEL for the close box and for Escape.
      if (LOWORD(wParam) == IDCANCEL) {
        End(IDCANCEL);
      } else {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
      }
      return TRUE;
    case WM_NOTIFY:
      OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return FALSE;
    case WM_DESTROY:
      dialog_ = nullptr;
      return FALSE;
  }
  return FALSE;
}

void PixelDialog::PlaceCentred(HWND owner) {
  const RECT work = WorkArea(owner);
  RECT over = work;
  // Centred over the owner's frame only when the owner is shown and not minimised; otherwise over
  // the work area.
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  const int dpi = owner ? DpiForWindow(owner)
                        : DpiForPoint(POINT{(over.left + over.right) / 2, (over.top + over.bottom) / 2});
  const int width = Scale(frame_.width, dpi);
  const int height = Scale(frame_.height, dpi);
  // Example: an owner frame from 0 to 800 and a width of 720 at 144 DPI, scaled to 1080, give x =
  // (0 + 800 - 1080) / 2 = -140, which the clamp below raises to the work area's left edge.
  int x = (over.left + over.right - width) / 2;
  int y = (over.top + over.bottom - height) / 2;
  // Inside the work area; where the frame is larger, its top-left corner is.
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(dialog_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PixelDialog::Layout(int dpi) {
  for (const ControlSpec& control : controls_) {
    if (HWND item = Item(control.id)) PlaceChild(item, control.place, dpi);
  }
  Font font = CreateUiFont(dpi);
  // The controls take the new font before it replaces font_, so they no longer use the font that
  // font_ held until now.
  SetFontOnTree(dialog_, font.get());
  font_ = std::move(font);
  OnLaidOut(dpi);
}

}  // namespace tarnwick::win32
