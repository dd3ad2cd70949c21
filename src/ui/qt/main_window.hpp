// The main window "Tarnwick" and the View the handlers see, in Qt 6 Widgets:
// the menu bar with its shortcuts, the parameter list, the hover label, the
// two timers and the modal dialogs. Each widget event is decoded here into
// one call into the controller.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/view.hpp"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace tarnwick::qt {

class MemoryItemsDialog;
class ParameterList;

class MainWindow final : public QMainWindow, public View {
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Starts the session of `app` (the command states, the timers, the
  // remembered directory). REQUIRES: `app` uses this window as its View and
  // outlives the window's session, which ends when the window closes.
  void Start(App& app);

  ParameterList* list() const { return list_; }
  QLabel* hoverLabel() const { return hoverLabel_; }
  // The menu item (and shortcut) of `command`; the pop-up's items for
  // "多项修改" and "恢复原版数据".
  QAction* action(Command command) const;
  // "Adjustparm修改菜单", the list's pop-up.
  QMenu* listPopup() const { return listPopup_; }
  QTimer* timer(TimerId timer) const;

  // What the list shows: its rows, each row's text as the core gave it (GBK)
  // and its stored integer, the selected rows (ascending), and whether the
  // mouse is over the list itself.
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

 protected:
  // The close box, Alt+F4 or the window manager: edits still pending are
  // saved, kept or given up as the user answers; the session ends when the
  // window may close.
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateMenus();
  void OnCommand(Command command);
  void OnTimer(TimerId timer);
  void UseListFont();

  App* app_ = nullptr;
  ParameterList* list_ = nullptr;
  QLabel* hoverLabel_ = nullptr;
  QMenu* listPopup_ = nullptr;
  std::vector<QAction*> actions_;  // by Command
  QTimer* hoverTimer_ = nullptr;
  QTimer* repairTimer_ = nullptr;
  // The rows' texts exactly as the core gave them (GBK); the list shows them
  // converted.
  std::vector<std::string> rowTexts_;
  MemoryItemsDialog* memoryItemsDialog_ = nullptr;
  // Where the list's pop-up opens, in global coordinates, while the list
  // asks for it.
  std::optional<QPoint> popupAnchor_;
  bool followsScreen_ = false;
};

}  // namespace tarnwick::qt
