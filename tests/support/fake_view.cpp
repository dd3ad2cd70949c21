#include "support/fake_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarnwick::testing {

bool FakeView::IsEnabled(MenuCommand item) const {
  const auto found = enabled.find(item);
  return found == enabled.end() || found->second;
}

bool FakeView::IsChecked(MenuCommand item) const {
  const auto found = checked.find(item);
  return found != checked.end() && found->second;
}

int FakeView::TimerPeriod(TimerId timer) const {
  const auto found = timerPeriods.find(timer);
  return found == timerPeriods.end() ? -1 : found->second;
}

void FakeView::Select(std::vector<int> rowsToSelect) {
  std::sort(rowsToSelect.begin(), rowsToSelect.end());
  selection = std::move(rowsToSelect);
}

void FakeView::ClickApply(MemoryItemsDialogLogic& logic) {
  memoryItemsBoxes = logic.OnApply(memoryItemsBoxes);
}

void FakeView::EnableMenuItem(MenuCommand item, bool enable) { enabled[item] = enable; }

void FakeView::CheckMenuItem(MenuCommand item, bool check) { checked[item] = check; }

bool FakeView::IsMenuItemChecked(MenuCommand item) const { return IsChecked(item); }

void FakeView::ShowListPopupMenu() { ++popupMenusShown; }

void FakeView::AppendRow(const std::string& text, std::int32_t stored) {
  rows.push_back({text, stored});
}

void FakeView::DeleteAllRows() {
  rows.clear();
  selection.clear();
}

int FakeView::RowCount() const { return static_cast<int>(rows.size()); }

std::vector<int> FakeView::SelectedRows() const { return selection; }

std::string FakeView::RowText(int row) const {
  if (row < 0 || row >= RowCount()) {
    ADD_FAILURE() << "RowText of a row that does not exist: " << row;
    return std::string();
  }
  return rows[static_cast<std::size_t>(row)].text;
}

void FakeView::SetRowText(int row, const std::string& text) {
  if (row < 0 || row >= RowCount()) {
    ADD_FAILURE() << "SetRowText of a row that does not exist: " << row;
    return;
  }
  rows[static_cast<std::size_t>(row)].text = text;
}

std::int32_t FakeView::RowStoredValue(int row) const {
  if (row < 0 || row >= RowCount()) {
    ADD_FAILURE() << "RowStoredValue of a row that does not exist: " << row;
    return 0;
  }
  return rows[static_cast<std::size_t>(row)].stored;
}

bool FakeView::IsMouseOverList() const { return mouseOverList; }

void FakeView::ShowHoverLabel(const std::string& caption) {
  hoverCaption = caption;
  ++hoverRaised;
  hoverVisible = true;
}

void FakeView::HideHoverLabel() { hoverVisible = false; }

void FakeView::SetTimerPeriod(TimerId timer, int milliseconds) { timerPeriods[timer] = milliseconds; }

std::optional<std::string> FakeView::RunOpenFileDialog(const OpenFileRequest& request) {
  openFileRequests.push_back(request);
  if (openFileAnswers.empty()) {
    ADD_FAILURE() << "the open-file dialog was shown without a scripted answer";
    return std::nullopt;
  }
  auto answer = openFileAnswers.front();
  openFileAnswers.pop_front();
  return answer;
}

EditDialogAnswer FakeView::RunEditDialog(const std::string& label, const std::string& boxText) {
  editDialogs.push_back({label, boxText});
  if (editAnswers.empty()) {
    ADD_FAILURE() << "the edit dialog was shown without a scripted answer";
    return Cancel();
  }
  EditDialogAnswer answer = editAnswers.front();
  editAnswers.pop_front();
  return answer;
}

void FakeView::RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) {
  ++memoryItemsDialogsRun;
  memoryItemsOpen = true;
  memoryItemsBoxes = logic.OnCreated();
  if (memoryItemsOpen && memoryItemsScript) memoryItemsScript(logic, *this);
  memoryItemsOpen = false;
}

void FakeView::CloseMemoryItemsDialog() {
  ++memoryItemsCloseRequests;
  memoryItemsOpen = false;
}

void FakeView::ShowMessage(const std::string& text) { messages.push_back(text); }

EditDialogAnswer Confirm(std::string text) { return {true, std::move(text)}; }

EditDialogAnswer Cancel() { return {false, std::string()}; }

}  // namespace tarnwick::testing
