#include "ui/win32/main_window.hpp"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

#include "controller/commands.hpp"
#include "shell/window_place.hpp"
#include "ui/win32/dpi.hpp"
#include "ui/win32/edit_dialog.hpp"
#include "ui/win32/memory_items_dialog.hpp"
#include "ui/win32/menus.hpp"
#include "ui/win32/message_box.hpp"
#include "ui/win32/set_dialogs.hpp"
#include "ui/win32/wide_text.hpp"
#include "ui/win32/wine_fonts.hpp"

namespace tarnwick::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TarnwickMainWindow";

// Places and sizes at 96 DPI; the list and the label are in the client area.
constexpr PixelRect kWindowFrame{50, 50, 895, 512};
constexpr PixelRect kListPlace{0, 32, 888, 400};
constexpr PixelRect kLabelPlace{8, 8, 870, 24};
// The band under the list: the find box (after its label) this far below
// the list, and as high as an edit box of the window's font.
constexpr int kBandGap = 3;
constexpr int kFindBoxHeight = 24;
constexpr int kFindLabelWidth = 44;
constexpr UINT_PTR kFindBoxSubclass = 1;

constexpr UINT_PTR kHoverTimerId = 1;
constexpr UINT_PTR kRepairTimerId = 2;
// Posted once the window is shown: whether the menus can be read is checked
// then, so that the advice appears over the window.
constexpr UINT kCheckFontsMessage = WM_APP + 1;

UINT_PTR TimerIdOf(TimerId timer) {
  return timer == TimerId::kHover ? kHoverTimerId : kRepairTimerId;
}

// A frame the user may resize and maximise; the list and the label grow and
// shrink with it from their places at the first size.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
// The least size of the window, at 96 DPI.
constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 240;
// The registry value that keeps the window's place, under the key given to
// RememberPlacementIn.
constexpr wchar_t kPlacementValue[] = L"MainWindowPlacement";

bool RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClass, &existing)) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

MainWindow::MainWindow() = default;

MainWindow::~MainWindow() {
  // The App may be gone already; its files close with it.
  app_ = nullptr;
  if (window_) DestroyWindow(window_);
  if (menuBar_) DestroyMenu(menuBar_);
  if (listPopupHolder_) DestroyMenu(listPopupHolder_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
}

bool MainWindow::Create(App& app) {
  app_ = &app;
  INITCOMMONCONTROLSEX controls{sizeof(controls),
                                ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterWindowClass(Proc)) return false;
  menuBar_ = CreateMainMenu();
  listPopupHolder_ = CreateListPopupMenu();
  accelerators_ = CreateMainAccelerators();

  const RECT work = WorkArea(nullptr);
  const int dpi = DpiForPoint(POINT{work.left + kWindowFrame.x, work.top + kWindowFrame.y});
  // A work area too small for the first size (1920x1080 at 200 %) moves the
  // window up and left, and makes it smaller where that is not enough.
  const WindowPlace place = FitInWorkArea(
      WindowPlace{work.left + Scale(kWindowFrame.x, dpi), work.top + Scale(kWindowFrame.y, dpi),
                  Scale(kWindowFrame.width, dpi), Scale(kWindowFrame.height, dpi)},
      FrameMargins{},
      WindowPlace{work.left, work.top, work.right - work.left, work.bottom - work.top},
      Scale(kMinimumWidth, dpi), Scale(kMinimumHeight, dpi));
  CreateWindowExW(0, kWindowClass, Wide(TextId::kMainWindowCaption).c_str(), kWindowStyle,
                  place.x, place.y, place.width, place.height, nullptr, menuBar_,
                  GetModuleHandleW(nullptr), this);
  return window_ != nullptr;
}

void MainWindow::RememberPlacementIn(const wchar_t* registryKey) {
  placementKey_ = registryKey;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, registryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  WINDOWPLACEMENT placement{};
  DWORD size = sizeof(placement);
  DWORD type = 0;
  const bool read = RegQueryValueExW(key, kPlacementValue, nullptr, &type,
                                     reinterpret_cast<BYTE*>(&placement), &size) == ERROR_SUCCESS &&
                    type == REG_BINARY && size == sizeof(placement) &&
                    placement.length == sizeof(placement);
  RegCloseKey(key);
  if (!read || !window_) return;
  // Only the normal place comes back, the window still hidden: it is shown
  // as the program is started. Windows keeps a place on a monitor that is
  // gone inside one that is there.
  placement.showCmd = SW_HIDE;
  placement.flags = 0;
  SetWindowPlacement(window_, &placement);
}

void MainWindow::KeepPlacement() {
  if (placementKey_.empty() || !window_) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window_, &placement)) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, placementKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(key, kPlacementValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
                 sizeof(placement));
  RegCloseKey(key);
}

void MainWindow::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(list_);
  PostMessageW(window_, kCheckFontsMessage, 0, 0);
}

int MainWindow::RunMessageLoop() {
  quitOnDestroy_ = true;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (HandleAccelerator(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

bool MainWindow::HandleAccelerator(MSG& message) {
  if (window_ && list_ && message.hwnd == list_ && HandleListKey(message)) return true;
  // In the find box, Ctrl+Z and Ctrl+Y belong to the box's own text, as in
  // any edit box; elsewhere they undo and redo the pending edits.
  if (findBox_ && message.hwnd == findBox_ && message.message == WM_KEYDOWN &&
      GetKeyState(VK_CONTROL) < 0 && (message.wParam == 'Z' || message.wParam == 'Y')) {
    return false;
  }
  return window_ && accelerators_ && TranslateAcceleratorW(window_, accelerators_, &message);
}

bool MainWindow::HandleListKey(const MSG& message) {
  const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
  if (!down && !up) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  // Shift+F10: the keyboard's context menu. Taken here, both its press and
  // its release, so that the system's own handling (a WM_CONTEXTMENU on one
  // system, the menu bar on another) never runs besides it.
  if (message.wParam == VK_F10 && shift && !control && !alt) {
    if (down && app_) OpenListPopupFromKeyboard();
    return true;
  }
  // F2: edit the selected row, as Enter does.
  if (message.wParam == VK_F2 && down && !shift && !control && !alt) {
    if (app_) OnListDoubleClicked(*app_, SelectedRows());
    return true;
  }
  return false;
}

void MainWindow::OpenListPopupFromKeyboard() {
  // Under the focused row, or at the list's top-left corner without one.
  const int focused = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
  RECT place{LVIR_BOUNDS, 0, 0, 0};
  POINT anchor{0, 0};
  if (focused >= 0 && SendMessageW(list_, LVM_GETITEMRECT, focused, reinterpret_cast<LPARAM>(&place))) {
    anchor = POINT{place.left, place.bottom};
  }
  ClientToScreen(list_, &anchor);
  popupAnchor_ = anchor;
  OnListRightClicked(*app_, SelectedRows());
  popupAnchor_.reset();
}

LRESULT CALLBACK MainWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->Handle(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->list_ = nullptr;
    self->hoverLabel_ = nullptr;
    self->findLabel_ = nullptr;
    self->findBox_ = nullptr;
    self->statusBar_ = nullptr;
    self->menuBar_ = nullptr;  // destroyed with the window
  }
  return result;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_COMMAND:
      // Menu items and accelerators; of the controls only the find box
      // reports, when the user changed its text.
      if (lParam == 0) {
        OnCommand(LOWORD(wParam));
      } else if (reinterpret_cast<HWND>(lParam) == findBox_ && HIWORD(wParam) == EN_CHANGE &&
                 !settingFindText_ && app_) {
        const int length = GetWindowTextLengthW(findBox_);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(findBox_, text.data(), length + 1)));
        OnFindTextChanged(*app_, Utf8(text), SelectedRows());
      }
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU:
      // From the keyboard (the menu key) lParam is -1; the mouse already
      // came through NM_RCLICK.
      if (reinterpret_cast<HWND>(wParam) == list_ && lParam == -1 && app_) {
        OpenListPopupFromKeyboard();
        return 0;
      }
      break;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case kCheckFontsMessage:
      AdviseOnWineFonts(window_);
      return 0;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == hoverLabel_) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    case WM_SETFOCUS:
      if (list_) SetFocus(list_);
      return 0;
    case WM_SIZE:
      if (list_) PlaceControls(DpiForWindow(window_));
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const int dpi = DpiForWindow(window_);
      limits->ptMinTrackSize = POINT{Scale(kMinimumWidth, dpi), Scale(kMinimumHeight, dpi)};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout(HIWORD(wParam));
      return 0;
    }
    case WM_CLOSE:
      // The close box, Alt+F4 or the system menu: edits still pending are
      // saved, kept or given up as the user answers.
      if (app_ && !OnCloseRequested(*app_)) return 0;
      KeepPlacement();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      KillTimer(window_, kHoverTimerId);
      KillTimer(window_, kRepairTimerId);
      if (app_) EndSession(*app_);
      if (quitOnDestroy_) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::OnCreate() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                              LVS_NOCOLUMNHEADER,
                          0, 0, 0, 0, window_, nullptr, instance, nullptr);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));

  // Hidden until the first hover tick decides. hoverCaption_ is what the
  // label shows, its creation caption included, so that an empty comment
  // replaces that caption too.
  hoverCaption_ = Text(TextId::kHoverLabelInitial);
  hoverLabel_ = CreateWindowExW(0, WC_STATICW, Wide(hoverCaption_).c_str(),
                                WS_CHILD | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE |
                                    SS_LEFTNOWORDWRAP,
                                0, 0, 0, 0, window_, nullptr, instance, nullptr);

  // The find box and the status bar lie under the list, where they cover
  // no other control. The label names the box for screen readers, which
  // take an edit control's name from the static text before it.
  findLabel_ = CreateWindowExW(0, WC_STATICW, Wide(TextId::kFindBoxName).c_str(),
                               WS_CHILD | SS_RIGHT | SS_NOPREFIX | SS_CENTERIMAGE, 0, 0, 0, 0,
                               window_, nullptr, instance, nullptr);
  findBox_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                             WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, window_, nullptr,
                             instance, nullptr);
  SendMessageW(findBox_, EM_SETCUEBANNER, FALSE,
               reinterpret_cast<LPARAM>(Wide(TextId::kFindBoxName).c_str()));
  SetWindowSubclass(findBox_, FindBoxProc, kFindBoxSubclass, reinterpret_cast<DWORD_PTR>(this));
  statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                               window_, nullptr, instance, nullptr);
  Layout(DpiForWindow(window_));
  if (app_) {
    StartSession(*app_);
    ShowStatusLine(*app_);
  }
}

void MainWindow::PlaceControls(int dpi) {
  // A minimised window's size is no size to lay out for.
  if (IsIconic(window_)) return;
  // What the window gained or lost against its first size goes to the list,
  // and its width to the label too.
  RECT frame{};
  GetWindowRect(window_, &frame);
  const int grownWidth = (frame.right - frame.left) - Scale(kWindowFrame.width, dpi);
  const int grownHeight = (frame.bottom - frame.top) - Scale(kWindowFrame.height, dpi);
  // Under the list lie the find box while it is shown and the status bar; in
  // a window too short for them all the list gives up the room.
  int statusHeight = 0;
  if (statusBar_) {
    // The status bar takes its height from its font and its place from the
    // parent's client area when told of a new size.
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(statusBar_, &status);
    statusHeight = status.bottom - status.top;
  }
  RECT client{};
  GetClientRect(window_, &client);
  const int band = findShown_ ? 2 * Scale(kBandGap, dpi) + Scale(kFindBoxHeight, dpi) : 0;
  const int room = static_cast<int>(client.bottom) - Scale(kListPlace.y, dpi) - band - statusHeight;
  const int listHeight = std::clamp(Scale(kListPlace.height, dpi) + grownHeight, 0, std::max(0, room));
  SetWindowPos(list_, nullptr, Scale(kListPlace.x, dpi), Scale(kListPlace.y, dpi),
               std::max(0, Scale(kListPlace.width, dpi) + grownWidth), listHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(hoverLabel_, nullptr, Scale(kLabelPlace.x, dpi), Scale(kLabelPlace.y, dpi),
               std::max(0, Scale(kLabelPlace.width, dpi) + grownWidth),
               Scale(kLabelPlace.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  // One column as wide as the list, leaving room for the vertical scroll bar
  // so that no horizontal one appears beside it.
  RECT listClient{};
  GetClientRect(list_, &listClient);
  const int width = listClient.right - listClient.left - SystemMetricForDpi(SM_CXVSCROLL, dpi);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, width > 0 ? width : 0);
  LayOutBand(dpi);
}

void MainWindow::Layout(int dpi) {
  Font uiFont = CreateUiFont(dpi);
  Font listFont = CreateListFont(dpi);
  SendMessageW(hoverLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont.get()), TRUE);
  for (HWND band : {findLabel_, findBox_, statusBar_}) {
    SendMessageW(band, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont.get()), TRUE);
  }
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(listFont.get()), TRUE);
  // Pending rows are drawn in the list's font made bold.
  LOGFONTW bold{};
  GetObjectW(listFont.get(), sizeof(bold), &bold);
  bold.lfWeight = FW_BOLD;
  boldListFont_ = Font(CreateFontIndirectW(&bold));
  uiFont_ = std::move(uiFont);
  listFont_ = std::move(listFont);
  PlaceControls(dpi);
}

void MainWindow::LayOutBand(int dpi) {
  if (!findBox_) return;
  RECT list{};
  GetWindowRect(list_, &list);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&list), 2);
  const int gap = Scale(kBandGap, dpi);
  const int top = list.bottom + gap;
  const int boxHeight = Scale(kFindBoxHeight, dpi);
  const int labelWidth = Scale(kFindLabelWidth, dpi);
  SetWindowPos(findLabel_, nullptr, list.left, top, labelWidth - gap, boxHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(findBox_, nullptr, list.left + labelWidth, top, list.right - list.left - labelWidth,
               boxHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

HMENU MainWindow::MenuOf(Command command) const {
  return command == Command::kMultiEdit || command == Command::kRestoreStock ? listPopup()
                                                                             : menuBar_;
}

void MainWindow::OnCommand(UINT id) {
  const std::optional<Command> command = CommandFromId(id);
  // The core refuses a disabled command, whether it came from the menu, an
  // accelerator or any other sender.
  if (command && app_) RunCommand(*app_, *command, SelectedRows());
}

LRESULT MainWindow::OnNotify(NMHDR& header) {
  if (header.hwndFrom != list_) return 0;
  if (header.code == NM_CUSTOMDRAW) return OnListCustomDraw(header);
  if (!app_) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      const auto& changed = reinterpret_cast<const NMLISTVIEW&>(header);
      if (!quietList_ && (changed.uChanged & LVIF_STATE) &&
          ((changed.uNewState ^ changed.uOldState) & LVIS_SELECTED)) {
        OnListSelectionChanged(*app_, SelectedRows());
      }
      break;
    }
    case NM_DBLCLK:
    case NM_RETURN:  // Enter on a row: the keyboard's double-click
      OnListDoubleClicked(*app_, SelectedRows());
      break;
    case NM_RCLICK:
      OnListRightClicked(*app_, SelectedRows());
      break;
  }
  return 0;
}

LRESULT MainWindow::OnListCustomDraw(NMHDR& header) {
  auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const std::size_t row = draw.nmcd.dwItemSpec;
      if (row >= rowMarks_.size()) return CDRF_DODEFAULT;
      const RowMarks& marks = rowMarks_[row];
      const bool pending = marks.pending;
      const bool differs = marks.differsFromStock;
      // The selection's colour is the theme's strongest colour against the
      // window's background, in light, dark and high-contrast themes alike
      // (the hyperlink colour is not: Wine's default is a pale grey). A
      // selected row keeps the selection's own colours.
      const bool selected = (draw.nmcd.uItemState & CDIS_SELECTED) != 0;
      // A value the source changed since the last read stands on the
      // tooltip colours, a pair every theme keeps readable.
      const bool changed = marks.changedInSource && !selected;
      if (changed) {
        draw.clrTextBk = GetSysColor(COLOR_INFOBK);
        draw.clrText = GetSysColor(COLOR_INFOTEXT);
      }
      const bool coloured = (differs || marks.changedInSource) && !selected;
      if (differs && !selected) draw.clrText = GetSysColor(COLOR_HIGHLIGHT);
      if (pending && boldListFont_.get()) {
        SelectObject(draw.nmcd.hdc, boldListFont_.get());
        return CDRF_NEWFONT;
      }
      return coloured ? CDRF_NEWFONT : CDRF_DODEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

LRESULT CALLBACK MainWindow::FindBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self) {
  auto* window = reinterpret_cast<MainWindow*>(self);
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        if (window->app_) OnFindClosed(*window->app_, window->SelectedRows());
        return 0;
      }
      if (wParam == VK_RETURN || wParam == VK_DOWN) {
        SetFocus(window->list_);
        return 0;
      }
      break;
    case WM_CHAR:
      // Escape and Enter were handled as keys; a single-line box would beep.
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) return 0;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, FindBoxProc, id);
      break;
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

void MainWindow::OnTimer(UINT_PTR id) {
  if (!app_ || (id != kHoverTimerId && id != kRepairTimerId)) return;
  if (id == kHoverTimerId) {
    OnTimerTick(*app_, TimerId::kHover, ListState{SelectedRows(), IsMouseOverList()});
  } else {
    OnTimerTick(*app_, TimerId::kRepair, ListState{});
  }
}

// --- View ---------------------------------------------------------------------

void MainWindow::RenderCommandEnabled(Command command, bool enabled) {
  ::EnableMenuItem(MenuOf(command), CommandId(command),
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::RenderCommandText(Command command, const std::string& text) {
  std::wstring item = CommandItemText(command, text);
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING;  // the text alone: the item keeps its state
  info.dwTypeData = item.data();
  ::SetMenuItemInfoW(MenuOf(command), CommandId(command), FALSE, &info);
}

void MainWindow::RenderRepairChecked(bool checked) {
  ::CheckMenuItem(menuBar_, CommandId(Command::kCoordinateRepair),
                  MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::RenderOnlyChangedChecked(bool checked) {
  ::CheckMenuItem(menuBar_, CommandId(Command::kOnlyChanged),
                  MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

std::optional<Command> MainWindow::ShowListPopupMenu() {
  POINT at{};
  if (popupAnchor_) {
    at = *popupAnchor_;
  } else {
    GetCursorPos(&at);
  }
  // TPM_RETURNCMD: the choice comes back here rather than as a WM_COMMAND
  // that would arrive after this handler has returned.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(listPopup(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON |
                                        TPM_RETURNCMD | TPM_NONOTIFY,
                       at.x, at.y, window_, nullptr));
  return chosen == 0 ? std::nullopt : CommandFromId(chosen);
}

void MainWindow::SetRows(const std::vector<ListRow>& rows) {
  quietList_ = true;
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  rowTexts_.clear();
  rowMarks_.clear();
  // Under Wine a visible list redraws its scroll bar at every insertion,
  // which makes the 473 rows of a file take tens of seconds; the rows are
  // drawn once, all of them, instead.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LVM_SETITEMCOUNT, rows.size(), 0);
  for (const ListRow& row : rows) {
    std::wstring shown = Wide(row.text);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(rowTexts_.size());
    item.pszText = shown.data();
    item.lParam = static_cast<LPARAM>(row.entry.location);
    if (SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) break;
    rowTexts_.push_back(row.text);
    rowMarks_.emplace_back(row);
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(list_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
  quietList_ = false;
}

void MainWindow::SelectRows(const std::vector<int>& rows) {
  quietList_ = true;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    state.state = LVIS_SELECTED | (i == 0 ? LVIS_FOCUSED : 0);
    SendMessageW(list_, LVM_SETITEMSTATE, rows[i], reinterpret_cast<LPARAM>(&state));
  }
  if (!rows.empty()) SendMessageW(list_, LVM_ENSUREVISIBLE, rows.front(), FALSE);
  quietList_ = false;
}

void MainWindow::ShowFindBox() {
  findShown_ = true;
  PlaceControls(DpiForWindow(window_));
  ShowWindow(findLabel_, SW_SHOWNA);
  ShowWindow(findBox_, SW_SHOWNA);
  SetFocus(findBox_);
  SendMessageW(findBox_, EM_SETSEL, 0, -1);
}

void MainWindow::HideFindBox() {
  settingFindText_ = true;
  SetWindowTextW(findBox_, L"");
  settingFindText_ = false;
  const bool hadFocus = GetFocus() == findBox_;
  findShown_ = false;
  ShowWindow(findBox_, SW_HIDE);
  ShowWindow(findLabel_, SW_HIDE);
  if (hadFocus) SetFocus(list_);
  PlaceControls(DpiForWindow(window_));
}

void MainWindow::RenderStatusLine(const StatusLine& status) {
  std::wstring text;
  for (const std::string* part :
       {&status.source, &status.pending, &status.lastSave, &status.repair, &status.comment}) {
    if (part->empty()) continue;
    if (!text.empty()) text += L"  |  ";
    text += Wide(*part);
  }
  if (text == statusText_) return;
  statusText_ = text;
  SetWindowTextW(statusBar_, text.c_str());
}

std::string MainWindow::StatusText() const { return Utf8(statusText_); }

int MainWindow::RowCount() const {
  return list_ ? static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

std::vector<int> MainWindow::SelectedRows() const {
  std::vector<int> rows;
  if (!list_) return rows;
  int row = -1;
  while ((row = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0) {
    rows.push_back(row);
  }
  return rows;
}

std::string MainWindow::RowText(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rowTexts_.size()) return std::string();
  return rowTexts_[static_cast<std::size_t>(row)];
}

void MainWindow::UpdateRow(int row, const ListRow& listRow) {
  if (row < 0 || static_cast<std::size_t>(row) >= rowTexts_.size()) return;
  std::wstring shown = Wide(listRow.text);
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = shown.data();
  if (SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item))) {
    rowTexts_[static_cast<std::size_t>(row)] = listRow.text;
  }
  const RowMarks marks(listRow);
  if (rowMarks_[static_cast<std::size_t>(row)] != marks) {
    rowMarks_[static_cast<std::size_t>(row)] = marks;
    SendMessageW(list_, LVM_REDRAWITEMS, row, row);
  }
}

std::int32_t MainWindow::RowStoredValue(int row) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!list_ || !SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return static_cast<std::int32_t>(item.lParam);
}

bool MainWindow::IsMouseOverList() const {
  POINT cursor{};
  return list_ && GetCursorPos(&cursor) && WindowFromPoint(cursor) == list_;
}

void MainWindow::ShowHoverLabel(const std::string& caption) {
  const bool changed = caption != hoverCaption_ || !IsWindowVisible(hoverLabel_);
  if (caption != hoverCaption_) {
    hoverCaption_ = caption;
    SetWindowTextW(hoverLabel_, Wide(caption).c_str());
  }
  SetWindowPos(hoverLabel_, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (changed) RepaintUnderLabel();
}

void MainWindow::HideHoverLabel() {
  if (IsWindowVisible(hoverLabel_)) ShowWindow(hoverLabel_, SW_HIDE);
}

// The label paints no background, so before it shows a new text the window
// must paint its own background under it, or the old text would show through.
void MainWindow::RepaintUnderLabel() {
  RECT place{};
  GetWindowRect(hoverLabel_, &place);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
  RedrawWindow(window_, &place, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void MainWindow::SetTimerPeriod(TimerId timer, int milliseconds) {
  if (!window_) return;
  if (milliseconds > 0) {
    SetTimer(window_, TimerIdOf(timer), static_cast<UINT>(milliseconds), nullptr);
  } else {
    KillTimer(window_, TimerIdOf(timer));
  }
}

namespace {

// One filter entry of a file dialog: description and pattern, each ended by
// a null, and one more null at the end.
std::wstring FileFilter(const std::string& description, const std::string& pattern) {
  std::wstring filter = Wide(description);
  filter.push_back(L'\0');
  filter.append(Wide(pattern));
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

// Runs the system's open or save dialog (`run`), owned by `owner`, with one
// filter entry, starting in `initialDirectory` with `suggestedName` in its
// name box; the chosen path in UTF-8, or nullopt when cancelled. Every
// dialog keeps the program's working directory (OFN_NOCHANGEDIR) and the
// system's recent-files list untouched.
std::optional<std::string> RunFileNameDialog(BOOL(WINAPI* run)(LPOPENFILENAMEW), HWND owner,
                                             const std::string& filterDescription,
                                             const std::string& filterPattern,
                                             const std::string& initialDirectory,
                                             const std::string& suggestedName, DWORD flags,
                                             const wchar_t* defaultExtension) {
  const std::wstring filter = FileFilter(filterDescription, filterPattern);
  const std::wstring directory = Wide(initialDirectory);
  // The suggested name fills the buffer the dialog returns the path in.
  std::wstring path = Wide(suggestedName);
  path.resize(std::max<std::size_t>(32768, path.size() + 1), L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
  dialog.lpstrDefExt = defaultExtension;
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                 OFN_DONTADDTORECENT | flags;
  if (!run(&dialog)) return std::nullopt;
  path.resize(wcslen(path.c_str()));
  return Utf8(path);
}

}  // namespace

std::optional<std::string> MainWindow::RunOpenFileDialog(const OpenFileRequest& request) {
  return RunFileNameDialog(GetOpenFileNameW, window_, request.filterDescription, request.filterPattern,
                           request.initialDirectory, std::string(), OFN_FILEMUSTEXIST, nullptr);
}

std::optional<std::string> MainWindow::RunSaveFileDialog(const SaveFileRequest& request) {
  // The dialog asks itself before replacing a file; a name typed without an
  // extension gets ".txt", as the filter asks.
  return RunFileNameDialog(GetSaveFileNameW, window_, request.filterDescription, request.filterPattern,
                           request.initialDirectory, request.suggestedName, OFN_OVERWRITEPROMPT, L"txt");
}

std::optional<ExportChoice> MainWindow::RunExportChoiceDialog(const ExportChoiceRequest& request) {
  return win32::RunExportChoiceDialog(window_, request);
}

PreviewAnswer MainWindow::RunSetPreviewDialog(const SetPreview& preview) {
  return win32::RunSetPreviewDialog(window_, preview);
}

EditDialogAnswer MainWindow::RunEditDialog(const std::string& label, const std::string& boxText) {
  return win32::RunEditDialog(window_, label, boxText);
}

void MainWindow::RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) {
  win32::RunMemoryItemsDialog(window_, logic, &memoryItemsDialog_);
}

void MainWindow::CloseMemoryItemsDialog() {
  if (memoryItemsDialog_) win32::CloseMemoryItemsDialog(*memoryItemsDialog_);
}

// A message box belongs to the window the user works in, so that it stays
// above that window (which it disables) and opens over it.
void MainWindow::ShowMessage(const std::string& text) {
  ShowMessageBox(MessageOwner(window_), Wide(text), Wide(TextId::kMessageCaption), MB_OK);
}

void MainWindow::ShowAbout(const std::string& caption, const std::string& text) {
  ShowMessageBox(MessageOwner(window_), Wide(text), Wide(caption), MB_OK | MB_ICONINFORMATION);
}

CloseAnswer MainWindow::AskSaveBeforeClosing(const std::string& question) {
  switch (ShowMessageBox(MessageOwner(window_), Wide(question), Wide(TextId::kMessageCaption),
                         MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return CloseAnswer::kSave;
    case IDNO:
      return CloseAnswer::kDiscard;
    default:
      return CloseAnswer::kCancel;
  }
}

}  // namespace tarnwick::win32
