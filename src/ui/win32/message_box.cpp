#include "ui/win32/message_box.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "ui/win32/dpi.hpp"
#include "ui/win32/fonts.hpp"
#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

// One character drawn in black on white with a font, as pixels.
class GlyphCanvas {
 public:
  explicit GlyphCanvas(HFONT font) {
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return;
    oldFont_ = SelectObject(dc_, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    side_ = std::max<int>({metrics.tmHeight, metrics.tmMaxCharWidth, 8}) * 2;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side_;
    info.bmiHeader.biHeight = -side_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_) oldBitmap_ = SelectObject(dc_, bitmap_);
  }
  ~GlyphCanvas() {
    if (!dc_) return;
    if (bitmap_) {
      SelectObject(dc_, oldBitmap_);
      DeleteObject(bitmap_);
    }
    SelectObject(dc_, oldFont_);
    DeleteDC(dc_);
  }
  GlyphCanvas(const GlyphCanvas&) = delete;
  GlyphCanvas& operator=(const GlyphCanvas&) = delete;

  bool valid() const { return bits_ != nullptr; }

  // `character` as drawn; font linking takes part as in any text drawing.
  std::vector<std::uint32_t> Draw(wchar_t character) {
    RECT all{0, 0, side_, side_};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkMode(dc_, TRANSPARENT);
    TextOutW(dc_, side_ / 4, side_ / 4, &character, 1);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits_);
    return std::vector<std::uint32_t>(pixels, pixels + static_cast<std::size_t>(side_) * side_);
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  void* bits_ = nullptr;
  int side_ = 0;
};

// The box's static text control: the child that is no button and shows text.
HWND MessageTextControl(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (CompareStringOrdinal(className, -1, L"Static", -1, TRUE) == CSTR_EQUAL &&
        GetWindowTextLengthW(child) > 0) {
      return child;
    }
  }
  return nullptr;
}

RECT PlaceIn(HWND parent, HWND child) {
  RECT place{};
  GetWindowRect(child, &place);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Gives the box `font` and makes the text control and the box as large as
// the text needs in it; the buttons move down and stay centred.
void RefitInFont(HWND box, HWND text, HFONT font) {
  const RECT textPlace = PlaceIn(box, text);
  const int width = textPlace.right - textPlace.left;
  const int height = textPlace.bottom - textPlace.top;

  HMONITOR monitor = MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST);
  MONITORINFO monitorInfo{};
  monitorInfo.cbSize = sizeof(monitorInfo);
  GetMonitorInfoW(monitor, &monitorInfo);
  const int widest = (monitorInfo.rcWork.right - monitorInfo.rcWork.left) * 3 / 4;

  const std::wstring shown = WindowText(text);
  RECT needed{0, 0, std::max(width, widest), 0};
  HDC dc = GetDC(text);
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, shown.c_str(), -1, &needed,
            DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(text, dc);
  const int growX = std::max(0, static_cast<int>(needed.right - needed.left) - width);
  const int growY = std::max(0, static_cast<int>(needed.bottom - needed.top) - height);

  SetFontOnTree(box, font);
  SetWindowPos(text, nullptr, 0, 0, width + growX, height + growY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT frame{};
  GetWindowRect(box, &frame);
  SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left + growX,
               frame.bottom - frame.top + growY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The buttons, below the text, move down with it and are centred as a
  // row in the wider box; the icon beside the text stays.
  std::vector<HWND> buttons;
  int rowLeft = 0;
  int rowRight = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT place = PlaceIn(box, child);
    if (child == text || place.top < textPlace.bottom) continue;
    rowLeft = buttons.empty() ? place.left : std::min<int>(rowLeft, place.left);
    rowRight = buttons.empty() ? place.right : std::max<int>(rowRight, place.right);
    buttons.push_back(child);
  }
  RECT client{};
  GetClientRect(box, &client);
  const int shift = (client.right - (rowRight - rowLeft)) / 2 - rowLeft;
  for (HWND button : buttons) {
    const RECT place = PlaceIn(box, button);
    SetWindowPos(button, nullptr, place.left + shift, place.top + growY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Puts the box over the centre of `owner`, kept inside the work area of the
// owner's monitor.
void CentreOn(HWND box, HWND owner) {
  RECT ownerFrame{};
  RECT frame{};
  GetWindowRect(owner, &ownerFrame);
  GetWindowRect(box, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitorInfo{};
  monitorInfo.cbSize = sizeof(monitorInfo);
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitorInfo);
  const RECT& work = monitorInfo.rcWork;
  int x = (ownerFrame.left + ownerFrame.right - width) / 2;
  int y = (ownerFrame.top + ownerFrame.bottom - height) / 2;
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The message box being shown by this thread's innermost ShowMessageBox.
struct PendingBox {
  HWND owner = nullptr;
  const std::wstring* text = nullptr;
  HHOOK hook = nullptr;
  HWND box = nullptr;
  WNDPROC boxProcedure = nullptr;
  Font font;  // the program's font, when the box needs it
  PendingBox* outer = nullptr;
};
thread_local PendingBox* t_pending = nullptr;

// The box lays itself out in WM_INITDIALOG, measuring its text in the font it
// has then: given the program's font before, where its own cannot draw the
// text, it lays itself out for that font. Placed after, it opens over its
// owner (Wine centres every message box on the desktop).
LRESULT CALLBACK MessageBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  PendingBox* pending = t_pending;
  while (pending && pending->box != box) pending = pending->outer;
  if (!pending) return DefWindowProcW(box, message, wParam, lParam);
  const WNDPROC original = pending->boxProcedure;
  if (message != WM_INITDIALOG) return CallWindowProcW(original, box, message, wParam, lParam);

  const HFONT boxFont = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  if (boxFont && !FontDrawsText(boxFont, *pending->text)) {
    pending->font = CreateUiFont(DpiForWindow(box));
    if (pending->font.get()) SetFontOnTree(box, pending->font.get());
  }
  const LRESULT result = CallWindowProcW(original, box, message, wParam, lParam);
  // The box may have measured its text in another font than the one it
  // draws it in, or given the text a font of its own: the laid-out box gets
  // the program's font where needed and grows to fit the text in it.
  HWND text = MessageTextControl(box);
  const HFONT textFont = text ? reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)) : nullptr;
  if (text && (pending->font.get() || (textFont && !FontDrawsText(textFont, WindowText(text))))) {
    if (!pending->font.get()) pending->font = CreateUiFont(DpiForWindow(box));
    if (pending->font.get()) RefitInFont(box, text, pending->font.get());
  }
  if (pending->owner) CentreOn(box, pending->owner);
  return result;
}

// Catches the box as it is created, before it lays itself out.
LRESULT CALLBACK MessageBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  PendingBox* pending = t_pending;
  if (pending && code == HCBT_CREATEWND && !pending->box) {
    HWND window = reinterpret_cast<HWND>(wParam);
    const CREATESTRUCTW* creation = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring_view(className) == L"#32770" && creation->hwndParent == pending->owner) {
      pending->box = window;
      pending->boxProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MessageBoxProcedure)));
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

HWND MessageOwner(HWND mainWindow) {
  if (!mainWindow || !IsWindow(mainWindow)) return nullptr;
  HWND popup = GetLastActivePopup(mainWindow);
  if (popup && popup != mainWindow && IsWindowVisible(popup) && IsWindowEnabled(popup)) {
    return popup;
  }
  return mainWindow;
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  PendingBox pending;
  pending.owner = owner;
  pending.text = &text;
  pending.outer = t_pending;
  pending.hook = SetWindowsHookExW(WH_CBT, MessageBoxHook, nullptr, GetCurrentThreadId());
  t_pending = &pending;
  const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  t_pending = pending.outer;
  if (pending.hook) UnhookWindowsHookEx(pending.hook);
  return answer;
}

bool FontDrawsText(HFONT font, std::wstring_view text) {
  std::set<wchar_t> characters;
  for (wchar_t c : text) {
    if (c > L' ' && c != L'\u3000') characters.insert(c);
  }
  if (characters.empty()) return true;
  GlyphCanvas canvas(font);
  if (!canvas.valid()) return true;
  // U+FFFF is no character: every font draws it as its missing-glyph mark.
  const std::vector<std::uint32_t> missing = canvas.Draw(L'\uFFFF');
  return std::none_of(characters.begin(), characters.end(),
                      [&](wchar_t c) { return canvas.Draw(c) == missing; });
}

}  // namespace tarnwick::win32
