// FakeView: a View that records everything it is told to render and answers
// the dialogs from a script, so handlers can be driven through the controller
// and checked without a window. It has no list widget: `rows` is what the
// core last told it to show, and `selection` is what a test passes with the
// events (see AppFixture).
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
    std::int32_t stored = 0;  // the entry's location
    bool pending = false;     // the row's marks
    bool differsFromStock = false;
    bool changedInSource = false;
  };
  struct EditDialogShown {
    std::string label;
    std::string boxText;
  };

  // --- State as the handlers left it ---------------------------------------
  std::map<Command, bool> enabled;  // absent = enabled, as in the menu data
  std::map<Command, std::string> commandTexts;  // as last rendered (GBK); absent = never
  bool repairChecked = false;
  bool onlyChangedChecked = false;
  bool findBoxShown = false;
  StatusLine status;  // as last rendered
  int statusRendered = 0;
  std::vector<Row> rows;
  int rowsUpdated = 0;  // UpdateRow calls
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
  bool memoryItemsOpen = false;

  // --- Script ---------------------------------------------------------------
  // Answers of the open-file dialog, in order, as the core's paths (given in
  // the system's form, as a real dialog gives them); nullopt = cancelled.
  std::deque<std::optional<std::string>> openFileAnswers;
  // Answers given as they are, in the system's form (UTF-8 on Windows, a
  // name's bytes on Linux), before any of openFileAnswers.
  std::deque<std::string> openFileAnswersAsSystem;
  // Answers of the edit dialog, in order.
  std::deque<EditDialogAnswer> editAnswers;
  // Answers of the list's pop-up menu, in order; nullopt = closed without a
  // choice. Without an answer the menu closes without a choice.
  std::deque<std::optional<Command>> popupAnswers;
  // Runs while the memory-items dialog is open, after it was created; it may
  // call logic.OnApply as the user would. The boxes the dialog shows are in
  // memoryItemsBoxes.
  std::function<void(MemoryItemsDialogLogic& logic, FakeView& view)> memoryItemsScript;
  // Answers of the question asked before closing, in order; the questions
  // asked are in closeQuestions.
  std::deque<CloseAnswer> closeAnswers;
  std::vector<std::string> closeQuestions;
  MemoryItemsBoxes memoryItemsBoxes;
  // Answers of the save-file dialog, in order, as the core's paths (given in
  // the system's form); nullopt = cancelled. The requests are kept.
  std::deque<std::optional<std::string>> saveFileAnswers;
  std::vector<SaveFileRequest> saveFileRequests;
  // Answers of the export dialog, in order; nullopt = "取消".
  std::deque<std::optional<ExportChoice>> exportChoiceAnswers;
  std::vector<ExportChoiceRequest> exportChoiceRequests;
  // Answers of the preview dialog, in order, each given the preview it
  // answers (ConfirmAll, or a test's own); the previews shown are kept.
  std::deque<std::function<PreviewAnswer(const SetPreview&)>> previewAnswers;
  std::vector<SetPreview> previews;

  bool IsEnabled(Command command) const;
  bool IsRepairChecked() const { return repairChecked; }
  int TimerPeriod(TimerId timer) const;  // -1 if never set
  // Selects `rows` (any order).
  void Select(std::vector<int> rowsToSelect);
  // Applies "应用修改" to the boxes as they stand, as the dialog's button does.
  void ClickApply(MemoryItemsDialogLogic& logic);

  // --- View -----------------------------------------------------------------
  void RenderCommandEnabled(Command command, bool enable) override;
  void RenderCommandText(Command command, const std::string& text) override {
    commandTexts[command] = text;
  }
  void RenderRepairChecked(bool checked) override;
  std::optional<Command> ShowListPopupMenu() override;
  void SetRows(const std::vector<ListRow>& listRows) override;
  void UpdateRow(int row, const ListRow& listRow) override;
  void SelectRows(const std::vector<int>& rowsToSelect) override;
  void RenderOnlyChangedChecked(bool checked) override { onlyChangedChecked = checked; }
  void ShowFindBox() override { findBoxShown = true; }
  void HideFindBox() override { findBoxShown = false; }
  void RenderStatusLine(const StatusLine& line) override;
  void ShowHoverLabel(const std::string& caption) override;
  void HideHoverLabel() override;
  void SetTimerPeriod(TimerId timer, int milliseconds) override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) override;
  void RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) override;
  void CloseMemoryItemsDialog() override;
  void ShowMessage(const std::string& text) override;
  CloseAnswer AskSaveBeforeClosing(const std::string& question) override;
  std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) override;
  std::optional<ExportChoice> RunExportChoiceDialog(const ExportChoiceRequest& request) override;
  PreviewAnswer RunSetPreviewDialog(const SetPreview& preview) override;
};

// A preview answer: "确定" with every change chosen.
PreviewAnswer ConfirmAll(const SetPreview& preview);

// An edit-dialog answer: "确认" with `text` typed into the box.
EditDialogAnswer Confirm(std::string text);
// An edit-dialog answer: "取消".
EditDialogAnswer Cancel();

}  // namespace tarnwick::testing
