#include "ui/win32/pixel_dialog.hpp"

#include <cstring>

#include "ui/win32/integer_edit.hpp"

namespace tarnwick::win32 {
namespace {

// A standard dialog template with no controls: the DLGTEMPLATE header, then
// the empty menu and class arrays and the caption, all 16-bit units. The
// header must start on a DWORD boundary, which std::vector<WORD>'s allocation
// gives.
std::vector<WORD> FrameTemplate(const std::wstring& caption) {
  DLGTEMPLATE header{};
  header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  std::vector<WORD> words(sizeof(header) / sizeof(WORD));
  std::memcpy(words.data(), &header, sizeof(header));
  words.push_back(0);  // no menu
  words.push_back(0);  // the predefined dialog class
  words.insert(words.end(), caption.begin(), caption.end());
  words.push_back(0);
  return words;
}

}  // namespace

INT_PTR PixelDialog::Run(HWND owner, const std::wstring& caption, PixelRect frame) {
  frame_ = frame;
  controls_ = Controls();
  const std::vector<WORD> dialogTemplate = FrameTemplate(caption);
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
        CreateWindowExW(control.extendedStyle, control.windowClass, control.text.c_str(),
                        WS_CHILD | WS_VISIBLE | control.style, 0, 0, 0, 0, dialog_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                        GetModuleHandleW(nullptr), nullptr);
      }
      const POINT origin = WorkAreaOrigin(GetWindow(dialog_, GW_OWNER));
      const int dpi = DpiForPoint(POINT{origin.x + frame_.x, origin.y + frame_.y});
      SetWindowPos(dialog_, nullptr, origin.x + Scale(frame_.x, dpi),
                   origin.y + Scale(frame_.y, dpi), Scale(frame_.width, dpi),
                   Scale(frame_.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
      Layout(DpiForWindow(dialog_));
      return OnInitialised();
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(dialog_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout(HIWORD(wParam));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        End(IDCANCEL);
      } else {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
      }
      return TRUE;
    case WM_DESTROY:
      dialog_ = nullptr;
      return FALSE;
  }
  return FALSE;
}

void PixelDialog::Layout(int dpi) {
  for (const ControlSpec& control : controls_) {
    if (HWND item = Item(control.id)) PlaceChild(item, control.place, dpi);
  }
  Font font = CreateUiFont(dpi);
  SetFontOnTree(dialog_, font.get());
  font_ = std::move(font);
}

}  // namespace tarnwick::win32
