#include "ui/win32/main_window.hpp"

#include <commctrl.h>
#include <commdlg.h>

#include "controller/commands.hpp"
#include "ui/win32/dpi.hpp"
#include "ui/win32/edit_dialog.hpp"
#include "ui/win32/memory_items_dialog.hpp"
#include "ui/win32/menus.hpp"
#include "ui/win32/wide_text.hpp"

namespace tarnwick::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TarnwickMainWindow";

// Places and sizes at 96 DPI; the list and the label are in the client area.
constexpr PixelRect kWindowFrame{50, 50, 895, 512};
constexpr PixelRect kListPlace{0, 32, 888, 400};
constexpr PixelRect kLabelPlace{8, 8, 870, 24};

constexpr UINT_PTR kHoverTimerId = 1;
constexpr UINT_PTR kRepairTimerId = 2;

UINT_PTR TimerIdOf(TimerId timer) {
  return timer == TimerId::kHover ? kHoverTimerId : kRepairTimerId;
}

// A fixed frame: the controls have fixed places, so the window neither
// resizes nor maximises.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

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
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterWindowClass(Proc)) return false;
  menuBar_ = CreateMainMenu();
  listPopupHolder_ = CreateListPopupMenu();
  accelerators_ = CreateMainAccelerators();

  const POINT origin = WorkAreaOrigin(nullptr);
  const int dpi = DpiForPoint(POINT{origin.x + kWindowFrame.x, origin.y + kWindowFrame.y});
  CreateWindowExW(0, kWindowClass, Wide(TextId::kMainWindowCaption).c_str(), kWindowStyle,
                  origin.x + Scale(kWindowFrame.x, dpi), origin.y + Scale(kWindowFrame.y, dpi),
                  Scale(kWindowFrame.width, dpi), Scale(kWindowFrame.height, dpi), nullptr,
                  menuBar_, GetModuleHandleW(nullptr), this);
  return window_ != nullptr;
}

void MainWindow::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(list_);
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
  return window_ && accelerators_ && TranslateAcceleratorW(window_, accelerators_, &message);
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
      // Menu items and accelerators only; the controls send nothing here.
      if (lParam == 0) OnCommand(LOWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CONTEXTMENU:
      // From the keyboard (Shift+F10, the menu key) lParam is -1; the mouse
      // already came through NM_RCLICK.
      if (reinterpret_cast<HWND>(wParam) == list_ && lParam == -1 && app_) {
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
        return 0;
      }
      break;
    case WM_TIMER:
      OnTimer(wParam);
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

  // Hidden until the first hover tick decides.
  hoverLabel_ = CreateWindowExW(0, WC_STATICW, Wide(TextId::kHoverLabelInitial).c_str(),
                                WS_CHILD | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE |
                                    SS_LEFTNOWORDWRAP,
                                0, 0, 0, 0, window_, nullptr, instance, nullptr);
  Layout(DpiForWindow(window_));
  if (app_) StartSession(*app_);
}

void MainWindow::Layout(int dpi) {
  PlaceChild(list_, kListPlace, dpi);
  PlaceChild(hoverLabel_, kLabelPlace, dpi);
  Font uiFont = CreateUiFont(dpi);
  Font listFont = CreateListFont(dpi);
  SendMessageW(hoverLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont.get()), TRUE);
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(listFont.get()), TRUE);
  uiFont_ = std::move(uiFont);
  listFont_ = std::move(listFont);
  // One column as wide as the list, leaving room for the vertical scroll bar
  // so that no horizontal one appears beside it.
  RECT client{};
  GetClientRect(list_, &client);
  const int width = client.right - client.left - SystemMetricForDpi(SM_CXVSCROLL, dpi);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, width > 0 ? width : 0);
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

LRESULT MainWindow::OnNotify(const NMHDR& header) {
  if (header.hwndFrom != list_ || !app_) return 0;
  switch (header.code) {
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

void MainWindow::RenderRepairChecked(bool checked) {
  ::CheckMenuItem(menuBar_, CommandId(Command::kCoordinateRepair),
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
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  rowTexts_.clear();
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
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(list_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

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

std::optional<std::string> MainWindow::RunOpenFileDialog(const OpenFileRequest& request) {
  // One filter entry: description and pattern, each ended by a null, and one
  // more null at the end.
  std::wstring filter = Wide(request.filterDescription);
  filter.push_back(L'\0');
  filter.append(Wide(request.filterPattern));
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  const std::wstring initialDirectory = Wide(request.initialDirectory);
  std::wstring path(32768, L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrInitialDir = initialDirectory.empty() ? nullptr : initialDirectory.c_str();
  // OFN_NOCHANGEDIR: the program's working directory stays where it was.
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  path.resize(wcslen(path.c_str()));
  return Utf8(path);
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

void MainWindow::ShowMessage(const std::string& text) {
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(TextId::kMessageCaption).c_str(),
              MB_OK | MB_TASKMODAL);
}

void MainWindow::ShowAbout(const std::string& caption, const std::string& text) {
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(),
              MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

CloseAnswer MainWindow::AskSaveBeforeClosing(const std::string& question) {
  switch (MessageBoxW(nullptr, Wide(question).c_str(), Wide(TextId::kMessageCaption).c_str(),
                      MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL)) {
    case IDYES:
      return CloseAnswer::kSave;
    case IDNO:
      return CloseAnswer::kDiscard;
    default:
      return CloseAnswer::kCancel;
  }
}

}  // namespace tarnwick::win32
