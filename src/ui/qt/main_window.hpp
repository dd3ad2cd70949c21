// The main window "Tarnwick" and the View the handlers see, in Qt 6 Widgets:
// the menu bar with its shortcuts, the parameter list, the hover label, the
// two timers and the modal dialogs. Each widget event is decoded here into
// one call into the controller.
#pragma once

#include <QMainWindow>
#include <QMargins>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/view.hpp"

class QAction;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QMenu;
class QStatusBar;
class QMessageBox;
class QSettings;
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

  // Restores the window's size and place from `settings`, where closing the
  // window keeps them for the next run. REQUIRES: `settings` outlives the
  // window. Without it the window starts at its first size and place.
  void RememberPlacementIn(QSettings& settings);

  ParameterList* list() const { return list_; }
  QLabel* hoverLabel() const { return hoverLabel_; }
  // The find box ("查找") in the band under the list, hidden until "查找…".
  QLineEdit* findBox() const { return findBox_; }
  // The status line ("状态") at the bottom of the window, and its text.
  QStatusBar* statusLine() const { return statusLine_; }
  QString StatusText() const;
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
  std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) override;
  std::optional<ExportChoice> RunExportChoiceDialog(const ExportChoiceRequest& request) override;
  PreviewAnswer RunSetPreviewDialog(const SetPreview& preview) override;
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
  // Escape in the find box, and the central area's resizing, which lays
  // out the controls.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void OnCommand(Command command);
  void OnTimer(TimerId timer);
  void UseListFont();
  // Draws an item's marks: bold while pending, the palette's link colour
  // while it differs from stock.
  void DrawMarks(QListWidgetItem& item, const RowMarks& marks) const;
  // Lays out the list, the label and the find box for the window's size:
  // the list and the label grow with the window, the find box lies in the
  // band under the list while shown.
  void LayOutControls();
  // Gives the window its first size and place (50, 50 into the primary
  // screen's work area), made to fit a work area too small for it, given
  // what the frame adds.
  void FitOnScreen(const QMargins& frame);
  // The window that a message box belongs to: the modal dialog that is up,
  // else this window.
  QWidget* MessageOwner();
  static void PrepareMessageBox(QMessageBox& box);

  App* app_ = nullptr;
  ParameterList* list_ = nullptr;
  QLabel* hoverLabel_ = nullptr;
  QWidget* area_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  QStatusBar* statusLine_ = nullptr;
  QLabel* statusText_ = nullptr;
  QMenu* listPopup_ = nullptr;
  std::vector<QAction*> actions_;  // by Command
  QTimer* hoverTimer_ = nullptr;
  QTimer* repairTimer_ = nullptr;
  // The rows' texts exactly as the core gave them (GBK); the list shows them
  // converted.
  std::vector<std::string> rowTexts_;
  // The rows' marks as the core gave them, so a new list font redraws them.
  std::vector<RowMarks> rowMarks_;
  MemoryItemsDialog* memoryItemsDialog_ = nullptr;
  // Where the list's pop-up opens, in global coordinates, while the list
  // asks for it.
  std::optional<QPoint> popupAnchor_;
  bool followsScreen_ = false;
  QSettings* placementStore_ = nullptr;
  // False once a kept place was restored: that one is not fitted again.
  bool firstPlace_ = true;
};

}  // namespace tarnwick::qt
