/*
 * Stands in for the View in tests: render calls land in public fields, and dialogs and menus
 * answer from public queues that a test fills beforehand. Each dialog first records its request,
 * then pops the front answer. If the queue is empty, it fails the test and returns a cancelling
 * answer. File answers are converted with PathToSystem, as a real dialog returns system paths. The
 * memory-items dialog drives its logic through OnCreated, an optional script and ClickApply.
 */
#include "support/fake_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/gbk_convert.hpp"

namespace tarnwick::testing {

bool FakeView::IsEnabled(Command command) const {
  const auto found = enabled.find(command);
  // A command never rendered reads as enabled.
  return found == enabled.end() || found->second;
}

int FakeView::TimerPeriod(TimerId timer) const {
  const auto found = timerPeriods.find(timer);
  return found == timerPeriods.end() ? -1 : found->second;
}

void FakeView::Select(std::vector<int> rowsToSelect) {
  // Sorted so `selection` stays ascending whatever order the test gives. Duplicates are kept.
  std::sort(rowsToSelect.begin(), rowsToSelect.end());
  selection = std::move(rowsToSelect);
}

void FakeView::ClickApply(MemoryItemsDialogLogic& logic) {
  // The boxes become whatever OnApply returns from the current ones.
  memoryItemsBoxes = logic.OnApply(memoryItemsBoxes);
}

void FakeView::RenderCommandEnabled(Command command, bool enable) { enabled[command] = enable; }

void FakeView::RenderRepairChecked(bool checked) { repairChecked = checked; }

std::optional<Command> FakeView::ShowListPopupMenu() {
  ++popupMenusShown;
  // An empty queue means the menu closed without a choice; this is not a test failure.
  if (popupAnswers.empty()) return std::nullopt;
  const std::optional<Command> answer = popupAnswers.front();
  popupAnswers.pop_front();
  return answer;
}

void FakeView::SetRows(const std::vector<ListRow>& listRows) {
  rows.clear();
  for (const ListRow& row : listRows) {
    // Keeps only the entry's location from each row's entry, as `stored`.
    rows.push_back({row.text, row.entry.location, row.pending, row.differsFromStock, row.changedInSource});
  }
  // A list that is filled anew keeps no selection, as a list control does.
  selection.clear();
}

void FakeView::UpdateRow(int row, const ListRow& listRow) {
  // Counted before the range check, so an out-of-range call still counts.
  ++rowsUpdated;
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
    ADD_FAILURE() << "UpdateRow of a row that does not exist: " << row;
    return;
  }
  rows[static_cast<std::size_t>(row)] = {listRow.text, listRow.entry.location, listRow.pending,
                                         listRow.differsFromStock, listRow.changedInSource};
}

void FakeView::SelectRows(const std::vector<int>& rowsToSelect) {
  for (int row : rowsToSelect) {
    // Each bad row is reported, but the whole list is still selected.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
      ADD_FAILURE() << "SelectRows of a row that does not exist: " << row;
    }
  }
  Select(rowsToSelect);
}

void FakeView::RenderStatusLine(const StatusLine& line) {
  status = line;
  ++statusRendered;
}

void FakeView::ShowHoverLabel(const std::string& caption) {
  hoverCaption = caption;
  ++hoverRaised;
  hoverVisible = true;
}

void FakeView::HideHoverLabel() { hoverVisible = false; }

void FakeView::SetTimerPeriod(TimerId timer, int milliseconds) { timerPeriods[timer] = milliseconds; }

std::optional<std::string> FakeView::RunOpenFileDialog(const OpenFileRequest& request) {
  openFileRequests.push_back(request);
  // Answers given in system form go out unconverted and are used before any core-form answer.
  if (!openFileAnswersAsSystem.empty()) {
    std::string answer = openFileAnswersAsSystem.front();
    openFileAnswersAsSystem.pop_front();
    return answer;
  }
  if (openFileAnswers.empty()) {
    ADD_FAILURE() << "the open-file dialog was shown without a scripted answer";
    return std::nullopt;
  }
  const std::optional<std::string> answer = openFileAnswers.front();
  openFileAnswers.pop_front();
  if (!answer) return std::nullopt;
  // Converts the scripted core path as a real dialog would report it. A path with no system form
  // yields nullopt, which the caller sees as cancelled.
  const std::optional<std::string> bySystem = PathToSystem(*answer);
  if (!bySystem) ADD_FAILURE() << "a scripted path is not one of the core's";
  return bySystem;
}

std::optional<std::string> FakeView::RunSaveFileDialog(const SaveFileRequest& request) {
  saveFileRequests.push_back(request);
  if (saveFileAnswers.empty()) {
    ADD_FAILURE() << "the save-file dialog was shown without a scripted answer";
    return std::nullopt;
  }
  const std::optional<std::string> answer = saveFileAnswers.front();
  saveFileAnswers.pop_front();
  if (!answer) return std::nullopt;
  const std::optional<std::string> bySystem = PathToSystem(*answer);
  if (!bySystem) ADD_FAILURE() << "a scripted path is not one of the core's";
  return bySystem;
}

std::optional<ExportChoice> FakeView::RunExportChoiceDialog(const ExportChoiceRequest& request) {
  exportChoiceRequests.push_back(request);
  if (exportChoiceAnswers.empty()) {
    ADD_FAILURE() << "the export dialog was shown without a scripted answer";
    return std::nullopt;
  }
  const std::optional<ExportChoice> answer = exportChoiceAnswers.front();
  exportChoiceAnswers.pop_front();
  return answer;
}

PreviewAnswer FakeView::RunSetPreviewDialog(const SetPreview& preview) {
  previews.push_back(preview);
  if (previewAnswers.empty()) {
    ADD_FAILURE() << "the preview dialog was shown without a scripted answer";
    return {};
  }
  const auto answer = previewAnswers.front();
  previewAnswers.pop_front();
  // The scripted function decides the answer from the preview shown, e.g. ConfirmAll.
  return answer(preview);
}

PreviewAnswer ConfirmAll(const SetPreview& preview) {
  PreviewAnswer answer{true, {}};
  // Chooses every index in order: three changes give {0, 1, 2}.
  for (std::size_t i = 0; i < preview.changes.size(); ++i) answer.chosen.push_back(static_cast<int>(i));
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
  // The script is skipped if the dialog was closed during OnCreated. memoryItemsOpen is cleared
  // afterwards in either case.
  if (memoryItemsOpen && memoryItemsScript) memoryItemsScript(logic, *this);
  memoryItemsOpen = false;
}

void FakeView::CloseMemoryItemsDialog() {
  memoryItemsOpen = false;
}

void FakeView::ShowMessage(const std::string& text) { messages.push_back(text); }

CloseAnswer FakeView::AskSaveBeforeClosing(const std::string& question) {
  closeQuestions.push_back(question);
  if (closeAnswers.empty()) {
    ADD_FAILURE() << "a question was asked before closing without a scripted answer";
    return CloseAnswer::kCancel;
  }
  const CloseAnswer answer = closeAnswers.front();
  closeAnswers.pop_front();
  return answer;
}

EditDialogAnswer Confirm(std::string text) { return {true, std::move(text)}; }

EditDialogAnswer Cancel() { return {false, std::string()}; }

}  // namespace tarnwick::testing
