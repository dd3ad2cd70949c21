// The main window "Tarnwick" and the View the handlers see: the menu bar, the
// parameter list, the hover label, the two timers and the modal dialogs. The
// window procedure decodes each event and makes one call into the controller.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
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

  // For a message loop: runs the accelerator of a key message, if it has one;
  // true when the message was consumed. An accelerator of a disabled item
  // does nothing.
  bool HandleAccelerator(MSG& message);

  HWND window() const { return window_; }
  HWND list() const { return list_; }
  HWND hoverLabel() const { return hoverLabel_; }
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

  // --- View -----------------------------------------------------------------
  void RenderCommandEnabled(Command command, bool enabled) override;
  void RenderRepairChecked(bool checked) override;
  std::optional<Command> ShowListPopupMenu() override;
  void SetRows(const std::vector<ListRow>& rows) override;
  void UpdateRow(int row, const ListRow& listRow) override;
  void ShowHoverLabel(const std::string& caption) override;
  void HideHoverLabel() override;
  void SetTimerPeriod(TimerId timer, int milliseconds) override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) override;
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
  LRESULT OnNotify(const NMHDR& header);
  void OnTimer(UINT_PTR id);
  void Layout(int dpi);
  // The menu that holds `command`: the menu bar or the list's pop-up.
  HMENU MenuOf(Command command) const;
  void RepaintUnderLabel();

  App* app_ = nullptr;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  HWND hoverLabel_ = nullptr;
  HMENU menuBar_ = nullptr;
  HMENU listPopupHolder_ = nullptr;
  HACCEL accelerators_ = nullptr;
  Font uiFont_;
  Font listFont_;
  // The rows' texts exactly as the core gave them (GBK); the list control
  // shows them converted.
  std::vector<std::string> rowTexts_;
  std::string hoverCaption_;
  MemoryItemsDialog* memoryItemsDialog_ = nullptr;
  // Where the list's pop-up opens when it is asked for from the keyboard
  // rather than with the mouse; null = at the mouse cursor.
  std::optional<POINT> popupAnchor_;
  bool quitOnDestroy_ = false;
};

}  // namespace tarnwick::win32
