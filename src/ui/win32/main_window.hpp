// The main window "Tarnwick" and the View the handlers see: the menu bar, the
// parameter list, the hover label, the two timers and the modal dialogs. The
// window procedure decodes each event and makes one call into the controller.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/view.hpp"
#include "ui/win32/fonts.hpp"

namespace tarnwick::win32 {

class MemoryItemsDialog;

class MainWindow final : public View {
 public:
  MainWindow();
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window with its menus and controls, then runs the App's
  // created handler. False if Windows refuses to create the window.
  // REQUIRES: `app` uses this window as its View and outlives the window.
  bool Create(App& app);
  // Shows the window as `showCommand` asks (SW_SHOWNORMAL…).
  void Show(int showCommand);

  // Runs the program's message loop until the window is gone, then returns
  // the exit code. Only the program calls this: destroying the window ends
  // the loop and, with it, the program.
  int RunMessageLoop();

  // For a message loop: runs the list's own keys (Shift+F10, F2) and the
  // accelerator of a key message, if it has one; true when the message was
  // consumed. An accelerator of a disabled item does nothing.
  bool HandleAccelerator(MSG& message);

  // Restores the window's size and place from HKEY_CURRENT_USER\`registryKey`
  // (the program gives "Software\\Tarnwick"), where closing the window keeps
  // them for the next run; the place a user gives a window belongs to the
  // user's profile, not to the program's folder or San12.ini. Without it the
  // window starts at its first size and place. REQUIRES: Create succeeded.
  void RememberPlacementIn(const wchar_t* registryKey);

  HWND window() const { return window_; }
  HWND list() const { return list_; }
  HWND hoverLabel() const { return hoverLabel_; }
  // The find box (an edit control, with the label "查找" before it) in the
  // band under the list, hidden until "查找…"; the status bar at the bottom.
  HWND findBox() const { return findBox_; }
  HWND findLabel() const { return findLabel_; }
  HWND statusBar() const { return statusBar_; }
  HMENU menuBar() const { return menuBar_; }
  HMENU listPopup() const { return GetSubMenu(listPopupHolder_, 0); }

  // What the list control shows: its rows, each row's text as the core gave
  // it (GBK) and its stored integer, the selected rows (ascending), and
  // whether the mouse is over the list itself.
  int RowCount() const;
  std::string RowText(int row) const;
  std::int32_t RowStoredValue(int row) const;
  std::vector<int> SelectedRows() const;
  bool IsMouseOverList() const;
  // The status bar's text (UTF-8).
  std::string StatusText() const;

  // --- View -----------------------------------------------------------------
  void RenderCommandEnabled(Command command, bool enabled) override;
  void RenderCommandText(Command command, const std::string& text) override;
  void RenderRepairChecked(bool checked) override;
  void RenderOnlyChangedChecked(bool checked) override;
  std::optional<Command> ShowListPopupMenu() override;
  void SetRows(const std::vector<ListRow>& rows) override;
  void UpdateRow(int row, const ListRow& listRow) override;
  void SelectRows(const std::vector<int>& rows) override;
  void ShowFindBox() override;
  void HideFindBox() override;
  void RenderStatusLine(const StatusLine& status) override;
  void ShowHoverLabel(const std::string& caption) override;
  void HideHoverLabel() override;
  void SetTimerPeriod(TimerId timer, int milliseconds) override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) override;
  std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) override;
  std::optional<ExportChoice> RunExportChoiceDialog(const ExportChoiceRequest& request) override;
  PreviewAnswer RunSetPreviewDialog(const SetPreview& preview) override;
  void RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) override;
  void CloseMemoryItemsDialog() override;
  void ShowMessage(const std::string& text) override;
  void ShowAbout(const std::string& caption, const std::string& text) override;
  CloseAnswer AskSaveBeforeClosing(const std::string& question) override;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void OnCommand(UINT id);
  LRESULT OnNotify(NMHDR& header);
  // The list's custom draw: the marks of each row.
  LRESULT OnListCustomDraw(NMHDR& header);
  // The find box's keys: Escape closes it, Enter goes to the list.
  static LRESULT CALLBACK FindBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
  // Places the find box under the list, as wide as it.
  void LayOutBand(int dpi);
  void OnTimer(UINT_PTR id);
  void Layout(int dpi);
  // The list's and the label's places for the window's size now.
  void PlaceControls(int dpi);
  // Writes the window's place under placementKey_, if there is one.
  void KeepPlacement();
  // The list's own keys, before accelerators: Shift+F10 opens the pop-up,
  // F2 edits the selected row. True when `message` was one of them.
  bool HandleListKey(const MSG& message);
  // The list's pop-up under the focused row, as the keyboard asks for it.
  void OpenListPopupFromKeyboard();
  // The menu that holds `command`: the menu bar or the list's pop-up.
  HMENU MenuOf(Command command) const;
  void RepaintUnderLabel();

  App* app_ = nullptr;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  HWND hoverLabel_ = nullptr;
  HWND findLabel_ = nullptr;
  HWND findBox_ = nullptr;
  HWND statusBar_ = nullptr;
  HMENU menuBar_ = nullptr;
  HMENU listPopupHolder_ = nullptr;
  HACCEL accelerators_ = nullptr;
  Font uiFont_;
  Font listFont_;
  Font boldListFont_;
  // While the core empties the find box, its change is not the user's.
  bool settingFindText_ = false;
  bool findShown_ = false;
  // While the View replaces the rows or the selection, the list's own
  // reports of selection changes are not the user's.
  bool quietList_ = false;
  // The rows' marks as the core gave them: pending, differs from stock.
  std::vector<RowMarks> rowMarks_;
  std::wstring statusText_;
  // The rows' texts exactly as the core gave them (GBK); the list control
  // shows them converted.
  std::vector<std::string> rowTexts_;
  std::string hoverCaption_;
  MemoryItemsDialog* memoryItemsDialog_ = nullptr;
  // Where the list's pop-up opens when it is asked for from the keyboard
  // rather than with the mouse; null = at the mouse cursor.
  std::optional<POINT> popupAnchor_;
  std::wstring placementKey_;
  bool quitOnDestroy_ = false;
};

}  // namespace tarnwick::win32
