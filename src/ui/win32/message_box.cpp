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
  // The buttons, below the text, move down with it and stay centred; the
  // icon beside it stays.
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT place = PlaceIn(box, child);
    if (child == text || place.top < textPlace.bottom) continue;
    SetWindowPos(child, nullptr, place.left + growX / 2, place.top + growY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowPos(text, nullptr, 0, 0, width + growX, height + growY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT frame{};
  GetWindowRect(box, &frame);
  SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left + growX,
               frame.bottom - frame.top + growY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
  HHOOK hook = nullptr;
  bool fitted = false;
  Font font;  // the program's font, when the box needed it
  PendingBox* outer = nullptr;
};
thread_local PendingBox* t_pending = nullptr;

// A message box is laid out before it is first activated: that is the
// moment to change its font and place, before it is drawn.
LRESULT CALLBACK MessageBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  PendingBox* pending = t_pending;
  if (pending && code == HCBT_ACTIVATE && !pending->fitted) {
    HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (std::wstring_view(className) == L"#32770" && GetWindow(box, GW_OWNER) == pending->owner) {
      pending->fitted = true;
      HWND text = MessageTextControl(box);
      HFONT boxFont = text ? reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)) : nullptr;
      if (text && boxFont && !FontDrawsText(boxFont, WindowText(text))) {
        pending->font = CreateUiFont(DpiForWindow(box));
        if (pending->font.get()) RefitInFont(box, text, pending->font.get());
      }
      if (pending->owner) CentreOn(box, pending->owner);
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
