/*
 * Answers windows that the code under test shows while it waits in a modal loop, and gives tests
 * small helpers for controls, keys, text drawing and screenshots. Each ModalAnswerer registers
 * itself on construction. The first one starts a 20 ms thread timer, and the last one to go stops
 * it and clears all bookkeeping. On each tick the visible top-level windows of this thread are
 * offered to the answerers in the order they were added, and the first that matches runs its
 * action once. Dialogs ("#32770") that stay open after being answered, or that nobody claims, are
 * cancelled after kPatienceTicks ticks.
 */
#include "gui_driver.hpp"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace tarnwick::testing {

// Ticks a dialog may stay open unanswered, or answered, before the test
// gives up on it; far beyond what a working dialog needs.
constexpr int kPatienceTicks = 250;

// Every live answerer and the one thread timer that serves them.
struct AnswererRegistry {
  // In the order they were added; a window goes to the first answerer whose match accepts it.
  std::vector<ModalAnswerer*> answerers;
  // Zero means no timer runs; otherwise it is the id SetTimer returned for Tick.
  UINT_PTR timer = 0;
  bool ticking = false;
  // Windows already answered, and unclaimed dialogs with the ticks they have
  // been waiting.
  std::map<HWND, int> handled;
  std::map<HWND, int> unclaimed;

  // A function-local static, so all answerers share one registry for the life of the process.
  static AnswererRegistry& Get() {
    static AnswererRegistry registry;
    return registry;
  }

  // The timer has no window, so this receives no useful arguments and only forwards to the single
  // registry.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { Get().OnTick(); }

  void OnTick() {
    // An action may run a nested modal loop (a message box after a button
    // click); that loop's ticks must not act again meanwhile.
    if (ticking) return;
    // Set before any action runs and cleared only at the end, so ticks dispatched by an action's
    // nested loop return at once.
    ticking = true;
    // A snapshot taken before any action, so windows that an action opens are seen on a later
    // tick.
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM sink) -> BOOL {
          if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(sink)->push_back(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    // Forget windows that are gone: their handles may come back.
    std::erase_if(handled, [](const auto& entry) { return !IsWindow(entry.first); });
    std::erase_if(unclaimed, [](const auto& entry) { return !IsWindow(entry.first); });
    for (HWND window : windows) {
      wchar_t className[64] = {};
      GetClassNameW(window, className, 64);
      const bool dialog = std::wstring(className) == L"#32770";
      // A window gets its action only once. An answered dialog counts ticks, and because the test
      // is ==, IDCANCEL is posted once at tick 250 and never again.
      if (handled.count(window)) {
        // An answered dialog that does not go away would hold the test.
        if (dialog && ++handled[window] == kPatienceTicks) {
          ADD_FAILURE() << "an answered dialog stayed open; closing it";
          PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        }
        continue;
      }
      bool claimed = false;
      // Stops at the first match. The window is entered in handled before the action runs, so no
      // later tick answers it again.
      for (std::size_t i = 0; i < answerers.size() && !claimed; ++i) {
        ModalAnswerer* answerer = answerers[i];
        if (answerer->match_(window)) {
          claimed = true;
          handled[window] = 0;
          ++answerer->answered_;
          answerer->action_(window);
        }
      }
      // Only dialogs are counted, so the main window and other visible non-dialogs are ignored.
      // With > the cancel goes out on tick 251. The entry in handled then restarts at 0, so a
      // dialog that ignores the cancel is reported once more after another 250 ticks.
      if (!claimed && dialog && ++unclaimed[window] > kPatienceTicks) {
        ADD_FAILURE() << "a dialog nobody expected stayed open; closing it";
        handled[window] = 0;
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
      }
    }
    ticking = false;
  }

  void Add(ModalAnswerer* answerer) {
    answerers.push_back(answerer);
    // Only the first Add starts the timer. Later answerers share it.
    if (!timer) timer = SetTimer(nullptr, 0, 20, Tick);
  }

  void Remove(ModalAnswerer* answerer) {
    std::erase(answerers, answerer);
    // Once the last answerer is gone, both maps are emptied, so a later answerer starts with no
    // counts left over.
    if (answerers.empty() && timer) {
      KillTimer(nullptr, timer);
      timer = 0;
      handled.clear();
      unclaimed.clear();
    }
  }
};

ModalAnswerer::ModalAnswerer(std::function<bool(HWND)> match, std::function<void(HWND)> action)
    : match_(std::move(match)), action_(std::move(action)) {
  AnswererRegistry::Get().Add(this);
}

ModalAnswerer::~ModalAnswerer() { AnswererRegistry::Get().Remove(this); }

bool IsDialogWithCaption(HWND window, const std::wstring& caption) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (std::wstring(className) != L"#32770") return false;
  const int length = GetWindowTextLengthW(window);
  // One extra character for the terminator that GetWindowTextW writes. A caption "Open" of length
  // 4 gets a buffer of 5 and is then trimmed to 4.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text == caption;
}

bool IsOpenFileDialog(HWND window) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  // The file-name box (cmb13) and the file-type box (cmb1) of the dialog.
  return std::wstring(className) == L"#32770" && GetDlgItem(window, 0x47C) &&
         GetDlgItem(window, 0x470);
}

bool PressAccelerator(win32::MainWindow& window, UINT key, bool control, bool shift) {
  // Only Ctrl and Shift are overwritten; the other keys keep the state that was read. Afterwards
  // both are set to up, even if they were down before.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = control ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  MSG message{};
  // The key is sent as if the list had the focus. lParam 1 is a repeat count of one.
  message.hwnd = window.list();
  message.message = WM_KEYDOWN;
  message.wParam = key;
  message.lParam = 1;
  const bool consumed = window.HandleAccelerator(message);
  keys[VK_CONTROL] = 0;
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  return consumed;
}

void DispatchPendingMessages() {
  MSG message{};
  // Never waits. Timer ticks that are due may be dispatched here too, so answerers can act during
  // this call.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TypeCharacters(HWND window, const std::wstring& text) {
  // SendMessageW is synchronous, so each character is handled before the next. No key-down is
  // sent, so accelerators play no part.
  for (wchar_t c : text) SendMessageW(window, WM_CHAR, c, 1);
}

std::wstring ListRowText(HWND list, int row) { return ListCellText(list, row, 0); }

std::wstring ListCellText(HWND list, int row, int column) {
  // Room for 1023 characters. The message returns how many were copied, and the resize trims to
  // that count.
  std::wstring text(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  const auto length = SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::vector<std::wstring> ListColumnHeadings(HWND list) {
  std::vector<std::wstring> headings;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // Without a header control (not a report view) the count is 0 and the result is empty.
  const int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = 256;
    // Headings longer than 255 characters come back cut short.
    SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    headings.emplace_back(text);
  }
  return headings;
}

void SelectOnlyRow(HWND list, int row) {
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 applies the change to every item. With state 0 it clears selection and focus from all
  // items before the one row is set.
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&select));
  // FALSE asks for the row to be fully visible, not just partly.
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

RECT PlaceInParent(HWND child) {
  RECT place{};
  GetWindowRect(child, &place);
  // Maps both corners of the rectangle from screen coordinates to the parent's client coordinates.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

DrawnText DrawInBlackOnWhite(HFONT font, const std::wstring& text) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ oldFont = SelectObject(memory, font);
  SIZE size{};
  GetTextExtentPoint32W(memory, text.c_str(), static_cast<int>(text.size()), &size);
  // A margin for glyphs that reach beyond their advance.
  const int width = size.cx + 8;
  const int height = size.cy + 8;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height gives top-down rows, so pixel i is row i / width, column i % width.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(memory, RGB(0, 0, 0));
  SetBkMode(memory, TRANSPARENT);
  // Drawn at (4, 4), which splits the 8-pixel margin evenly on every side.
  TextOutW(memory, 4, 4, text.c_str(), static_cast<int>(text.size()));
  // The GDI batch must be flushed before the DIB bits are read directly.
  GdiFlush();

  DrawnText drawn;
  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  // Each pixel is 4 bytes, blue-green-red plus one unused byte. Ink comes from the darkest
  // channel. A grey (128,128,128) adds (255-128)/255 ≈ 0.498 and counts as partial. A colour
  // fringe such as (255,0,0) adds a full 1 and is partial too.
  for (int i = 0; i < width * height; ++i) {
    int lightest = 0;
    int darkest = 255;
    for (int channel = 0; channel < 3; ++channel) {
      lightest = std::max<int>(lightest, pixels[i * 4 + channel]);
      darkest = std::min<int>(darkest, pixels[i * 4 + channel]);
    }
    drawn.ink += (255 - darkest) / 255.0;
    const bool black = lightest == 0;
    const bool white = darkest == 255;
    if (!black && !white) ++drawn.partial;
  }
  // The original objects go back into the DC before the bitmap and DC are deleted.
  SelectObject(memory, oldBitmap);
  SelectObject(memory, oldFont);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return drawn;
}

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Only Wine's ntdll exports wine_get_version, so the check needs no version query.
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

RgbImage CaptureWindow(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  RgbImage image;
  image.width = frame.right - frame.left;
  image.height = frame.bottom - frame.top;
  // A window with no area gives an image with zero size and empty rgb.
  if (image.width <= 0 || image.height <= 0) return image;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The screen's pixels where the window is: what the user sees, including
  // what Wine draws of the frame. The window is brought to the top first.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
  // Under Wine a window paints into memory of its own, which reaches the X
  // screen whenever the thread waits for messages; until then the screen
  // shows what was there before. A wait that returns at once hands it over.
  MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
  // Only the part on the screen can be copied; the rest stays black.
  const RECT desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                     GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT shown{};
  if (IntersectRect(&shown, &frame, &desktop)) {
    // Copies only the visible part, at its offset inside the window. A frame at x = -20 with the
    // desktop starting at 0 is copied to column 20 of the bitmap.
    BitBlt(memory, shown.left - frame.left, shown.top - frame.top, shown.right - shown.left,
           shown.bottom - shown.top, screen, shown.left, shown.top, SRCCOPY);
  }
  GdiFlush();
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * image.height; ++i) {
    // Reorders the DIB's blue-green-red bytes into red-green-blue and drops the fourth byte.
    image.rgb[i * 3 + 0] = pixels[i * 4 + 2];
    image.rgb[i * 3 + 1] = pixels[i * 4 + 1];
    image.rgb[i * 3 + 2] = pixels[i * 4 + 0];
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

void SaveScreenshot(HWND window, const std::string& name) {
  const char* configured = std::getenv("TARNWICK_SCREENSHOT_DIR");
  // Without the variable, a relative "screenshots" folder in the current working directory is
  // used.
  const std::filesystem::path folder = configured && *configured ? configured : "screenshots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  ASSERT_FALSE(error) << "cannot create " << folder.string() << ": " << error.message();
  const RgbImage image = CaptureWindow(window);
  // A zero-size capture fails the test before any file is written.
  ASSERT_GT(image.width, 0);
  std::ofstream out(folder / (name + ".png"), std::ios::binary | std::ios::trunc);
  const std::string png = EncodePng(image);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  // Checked after close, so a failure while flushing the file is caught as well.
  ASSERT_TRUE(out.good()) << "cannot write the screenshot " << name;
}

}  // namespace tarnwick::testing
