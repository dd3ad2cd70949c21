// FakeView: a View that records every call and answers the dialogs from a
// script, so handlers can be driven and checked without a window.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/view.hpp"
#include "support/printers.hpp"

namespace tarnwick::testing {

class FakeView : public View {
 public:
  struct Row {
    std::string text;
    std::int32_t stored = 0;
  };
  struct EditDialogShown {
    std::string label;
    std::string boxText;
  };

  // --- State as the handlers left it ---------------------------------------
  std::map<MenuCommand, bool> enabled;  // absent = enabled, as in the menu data
  std::map<MenuCommand, bool> checked;
  std::vector<Row> rows;
  std::vector<int> selection;  // set by tests; kept ascending
  bool mouseOverList = false;
  bool hoverVisible = false;
  std::string hoverCaption;
  int hoverRaised = 0;  // how often the label was brought to the top
  std::map<TimerId, int> timerPeriods;
  std::vector<std::string> messages;
  int popupMenusShown = 0;
  std::vector<OpenFileRequest> openFileRequests;
  std::vector<EditDialogShown> editDialogs;
  int memoryItemsDialogsRun = 0;
  int memoryItemsCloseRequests = 0;
  bool memoryItemsOpen = false;

  // --- Script ---------------------------------------------------------------
  // Answers of the open-file dialog, in order; nullopt = cancelled.
  std::deque<std::optional<std::string>> openFileAnswers;
  // Answers of the edit dialog, in order.
  std::deque<EditDialogAnswer> editAnswers;
  // Runs while the memory-items dialog is open, after it was created; it may
  // call logic.OnApply as the user would. The boxes the dialog shows are in
  // memoryItemsBoxes.
  std::function<void(MemoryItemsDialogLogic& logic, FakeView& view)> memoryItemsScript;
  MemoryItemsBoxes memoryItemsBoxes;

  bool IsEnabled(MenuCommand item) const;
  bool IsChecked(MenuCommand item) const;
  int TimerPeriod(TimerId timer) const;  // -1 if never set
  // Selects `rows` (any order).
  void Select(std::vector<int> rowsToSelect);
  // Applies "应用修改" to the boxes as they stand, as the dialog's button does.
  void ClickApply(MemoryItemsDialogLogic& logic);

  // --- View -----------------------------------------------------------------
  void EnableMenuItem(MenuCommand item, bool enable) override;
  void CheckMenuItem(MenuCommand item, bool check) override;
  bool IsMenuItemChecked(MenuCommand item) const override;
  void ShowListPopupMenu() override;
  void AppendRow(const std::string& text, std::int32_t stored) override;
  void DeleteAllRows() override;
  int RowCount() const override;
  std::vector<int> SelectedRows() const override;
  std::string RowText(int row) const override;
  void SetRowText(int row, const std::string& text) override;
  std::int32_t RowStoredValue(int row) const override;
  bool IsMouseOverList() const override;
  void ShowHoverLabel(const std::string& caption) override;
  void HideHoverLabel() override;
  void SetTimerPeriod(TimerId timer, int milliseconds) override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) override;
  void RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) override;
  void CloseMemoryItemsDialog() override;
  void ShowMessage(const std::string& text) override;
};

// An edit-dialog answer: "确认" with `text` typed into the box.
EditDialogAnswer Confirm(std::string text);
// An edit-dialog answer: "取消".
EditDialogAnswer Cancel();

}  // namespace tarnwick::testing
