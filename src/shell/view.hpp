// What the handlers ask of a front end, in plain types. Each front end (the
// Windows window, the Linux window, the command line, the tests' FakeView)
// implements it; the handlers never see a window handle or a toolkit type.
//
// A View renders what the core decides: the rows of the list, which commands
// are enabled, whether the repair is on. The core keeps that state itself
// (App) and never reads it back from a widget. What the user does (a chosen
// command, the selected rows, the mouse over the list) comes into the core
// with the event that needs it, through src/controller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/command.hpp"
#include "shell/outcome.hpp"
#include "shell/records.hpp"

namespace tarnwick {

enum class TimerId {
  kHover,   // the hover label's tick
  kRepair,  // the coordinate repair's tick
};

// What the open-file dialog shows.
struct OpenFileRequest {
  std::string filterDescription;  // GBK
  std::string filterPattern;      // GBK
  std::string initialDirectory;   // GBK; empty = the system's choice
};

// How the edit dialog was closed and what its box held then.
struct EditDialogAnswer {
  bool confirmed = false;  // "确认"; false for "取消", the close box or Escape
  std::string boxText;
};

// The three boxes of the memory-items dialog.
struct MemoryItemsBoxes {
  std::string troopCap;
  std::string troopCapCorrection;
  std::string woundedRate;

  friend bool operator==(const MemoryItemsBoxes&, const MemoryItemsBoxes&) = default;
};

// The memory-items dialog's own logic, which the front end calls while the
// dialog is open.
class MemoryItemsDialogLogic {
 public:
  virtual ~MemoryItemsDialogLogic() = default;
  // Once, when the dialog is created: the texts of its boxes.
  virtual MemoryItemsBoxes OnCreated() = 0;
  // "应用修改" with the boxes as they stand: the texts the boxes show next.
  virtual MemoryItemsBoxes OnApply(const MemoryItemsBoxes& typed) = 0;

  // Which values an apply writes.
  struct Chosen {
    bool troopCap = true;
    bool troopCapCorrection = true;
    bool woundedRate = true;
  };
  // An apply that writes only the chosen values and leaves the game's others
  // exactly as they are (a rate written back is re-encoded, so it is not
  // written unasked); the texts the boxes show next. The default, for logic
  // kept only by tests, applies every box.
  virtual MemoryItemsBoxes OnApplyChosen(const MemoryItemsBoxes& typed, Chosen) { return OnApply(typed); }
};

// What "导出参数集…" writes: every parameter listed, those whose value is
// not the stock value, or those with an edit pending.
enum class ExportChoice { kAll, kDifferFromStock, kPending };

// What the export dialog offers: the choices that would export something.
struct ExportChoiceRequest {
  bool stockKnown = false;  // "与原值不同的参数" can be chosen
  bool anyPending = false;  // "尚未保存的修改" can be chosen
};

// What the save-file dialog shows.
struct SaveFileRequest {
  std::string filterDescription;  // GBK
  std::string filterPattern;      // GBK
  std::string initialDirectory;   // GBK; empty = the system's choice
  std::string suggestedName;      // GBK
};

// One row that a parameter set or another file would change.
struct SetChange {
  int row = 0;          // the list row (App::listRows)
  std::string key;      // "LP3", "LP[12]"
  std::string name;     // GBK
  std::int32_t now = 0; // as the row shows it
  std::int32_t wanted = 0;

  friend bool operator==(const SetChange&, const SetChange&) = default;
};

// One line of a set that cannot be taken, and why (GBK).
struct SetProblem {
  int line = 0;      // 1-based
  std::string text;  // the line as it stands
  std::string reason;

  friend bool operator==(const SetProblem&, const SetProblem&) = default;
};

// What the preview dialog shows: the changes, every one chosen at first,
// and apart the lines that cannot be taken. Texts are GBK.
struct SetPreview {
  std::string caption;
  std::string wantedColumn;  // the heading over `wanted`: "新值", "文件中的值", "原值"
  std::vector<SetChange> changes;
  std::vector<SetProblem> problems;
};

// How the preview was closed: "确定" with the changes chosen then (indexes
// into SetPreview::changes, ascending), or "取消".
struct PreviewAnswer {
  bool confirmed = false;
  std::vector<int> chosen;
};

// The user's answer to "有N项修改尚未保存。保存后退出吗？".
enum class CloseAnswer {
  kSave,     // "是": save, then close if everything was written
  kDiscard,  // "否": close without saving
  kCancel,   // "取消", or the box closed otherwise: keep the window open
};

// The status line's texts (GBK), composed by the core; a window lays them
// out. Each may be empty, and is then left out.
struct StatusLine {
  std::string source;    // the file's path, the game and its process id, or none
  std::string pending;   // how many edits wait to be saved
  std::string lastSave;  // the last save's result; empty before the first
  std::string repair;    // the coordinate repair: off, on, running after a detach
  std::string comment;   // the one selected row's comment, as the hover label shows it

  friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

class View {
 public:
  virtual ~View() = default;

  // Command states, as the core set them: an enabled or disabled menu item
  // (or shortcut), and the check mark of "修复战场坐标".
  virtual void RenderCommandEnabled(Command command, bool enabled) = 0;
  // The text of a menu item whose text the core words (GBK, without its
  // shortcut): "撤销" and "重做" name the step they would take back or again.
  virtual void RenderCommandText(Command command, const std::string& text) = 0;
  virtual void RenderRepairChecked(bool checked) = 0;
  // The check mark of "只看修改".
  virtual void RenderOnlyChangedChecked(bool checked) = 0;

  // Shows "Adjustparm修改菜单" ("多项修改", "恢复原版数据") at the mouse
  // cursor and returns when it closes: the chosen command, or nullopt.
  virtual std::optional<Command> ShowListPopupMenu() = 0;

  // The parameter list, as it is shown: `rows` replace every row (an empty
  // vector clears the list and its selection); UpdateRow replaces shown row
  // `row` (0-based) alone. Each row carries its entry (name, value,
  // location), the text to show for it and its marks. With a find text or
  // "只看修改" the core shows only some of its rows; the row numbers a front
  // end sends back with its events are always those of the rows shown.
  virtual void SetRows(const std::vector<ListRow>& rows) = 0;
  virtual void UpdateRow(int row, const ListRow& listRow) = 0;
  // Selects exactly `rows` (0-based, ascending) and scrolls the first of them
  // into view; an empty vector clears the selection.
  virtual void SelectRows(const std::vector<int>& rows) = 0;

  // The find box: shown with the cursor in it, or hidden and emptied. Hiding
  // it sends no event back: the core has already cleared its text.
  virtual void ShowFindBox() = 0;
  virtual void HideFindBox() = 0;

  // The status line at the bottom of the window.
  virtual void RenderStatusLine(const StatusLine& status) = 0;

  // The hover label above the list: caption, raised to the top, shown.
  virtual void ShowHoverLabel(const std::string& caption) = 0;
  virtual void HideHoverLabel() = 0;

  // Timers: a period of 0 stops the timer.
  virtual void SetTimerPeriod(TimerId timer, int milliseconds) = 0;

  // Modal dialogs. Timers keep ticking while they are open.
  // The file the user chose, as its full path in the system's form (see
  // PathFromSystem: UTF-8 on Windows, the name's own bytes on Linux), or
  // nullopt when the dialog was cancelled. The core decides whether it can
  // use the path.
  virtual std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) = 0;
  virtual EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) = 0;
  // The file the user named to write, in the system's form as above, or
  // nullopt when cancelled. A dialog that asks before replacing a file
  // does so itself.
  virtual std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) = 0;
  // "导出参数集": which parameters to export, or nullopt for "取消".
  virtual std::optional<ExportChoice> RunExportChoiceDialog(const ExportChoiceRequest& request) = 0;
  // The preview of an import or a comparison.
  virtual PreviewAnswer RunSetPreviewDialog(const SetPreview& preview) = 0;
  virtual void RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) = 0;
  // Closes the memory-items dialog as soon as the handler running now
  // returns; no effect when it is not open.
  virtual void CloseMemoryItemsDialog() = 0;

  // A message box: caption "信息：", one OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  // A warning about work that goes on (it is not a failure): by default the
  // same message box. The command line says it without failing.
  virtual void ShowWarning(const std::string& text) { ShowMessage(text); }

  // The box of "关于 Tarnwick": `caption` over `text`, one OK button;
  // returns when it is closed. By default it is shown as a message.
  virtual void ShowAbout(const std::string& caption, const std::string& text);

  // A message box with caption "信息：" asking `question`, with the buttons
  // 是, 否 and 取消; returns when it is closed. Asked before the window closes
  // or the source is detached with edits pending.
  virtual CloseAnswer AskSaveBeforeClosing(const std::string& question) = 0;

  // What a command came to, once it has run. By default a failure with a
  // message shows that message; a command line maps it to its exit code.
  virtual void ReportOutcome(const Outcome& outcome);
};

// A View with nothing on screen: the command line, scripted tests, fuzzers
// and benchmarks. What a window would render is dropped and the pop-up menu
// is never chosen from; the dialogs, the messages and the close question stay
// for the front end to answer.
class HeadlessView : public View {
 public:
  void RenderCommandEnabled(Command, bool) override {}
  void RenderCommandText(Command, const std::string&) override {}
  void RenderRepairChecked(bool) override {}
  void RenderOnlyChangedChecked(bool) override {}
  std::optional<Command> ShowListPopupMenu() override { return std::nullopt; }
  void SetRows(const std::vector<ListRow>&) override {}
  void UpdateRow(int, const ListRow&) override {}
  void SelectRows(const std::vector<int>&) override {}
  void ShowFindBox() override {}
  void HideFindBox() override {}
  void RenderStatusLine(const StatusLine&) override {}
  void ShowHoverLabel(const std::string&) override {}
  void HideHoverLabel() override {}
  void SetTimerPeriod(TimerId, int) override {}
  void CloseMemoryItemsDialog() override {}
  std::optional<std::string> RunSaveFileDialog(const SaveFileRequest&) override { return std::nullopt; }
  std::optional<ExportChoice> RunExportChoiceDialog(const ExportChoiceRequest&) override {
    return std::nullopt;
  }
  PreviewAnswer RunSetPreviewDialog(const SetPreview&) override { return {}; }
};

}  // namespace tarnwick
