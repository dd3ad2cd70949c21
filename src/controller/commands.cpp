/*
 * Routes every front-end event to its handler. Each public entry first turns the shown rows it
 * receives into list rows and keeps them in app.selectedListRows. It then does its work and
 * renders the status line again. Commands pass through RunOnListRows: IsCommandEnabled gates them,
 * Dispatch picks the handler, and Reported records a vanished live game before handing the outcome
 * to the View. Saving from the menu, from detaching and from closing all goes through
 * SavePendingEdits, so the last-save text on the status line is set in one place.
 */
#include "controller/commands.hpp"

#include "gamelink/coordinate_repair.hpp"
#include "gamelink/source_commands.hpp"
#include "controller/status_line.hpp"
#include "listedit/edit_commands.hpp"
#include "listedit/edit_history.hpp"
#include "listedit/list_filter.hpp"
#include "listedit/list_rows.hpp"
#include "listedit/save.hpp"
#include "memitems/memory_items.hpp"
#include "paramfile/file_commands.hpp"
#include "paramfile/stock_image.hpp"
#include "paramset/set_commands.hpp"
#include "shell/about.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {
namespace {

// "保存修改" through the writer of the current source; nothing without one.
Outcome WritePendingEdits(App& app) {
  // Live edits are written through GameEditWriter and file edits through FileEditWriter. With no
  // source there is nothing to write to, so the save is refused.
  if (app.sourceState.sourceMode == SourceMode::kLive) {
    GameEditWriter writer(app);
    return SaveChanges(app, writer);
  }
  if (app.sourceState.sourceMode == SourceMode::kFile) {
    FileEditWriter writer(app);
    return SaveChanges(app, writer);
  }
  return Outcome::Refused();
}

// "保存修改", and its result kept for the status line.
Outcome SavePendingEdits(App& app) {
  // The count is taken before the save because a save may empty pendingEdits. For example, saving
  // 3 pending edits gives the saved text with "3", whatever is left afterwards.
  const std::size_t pending = app.pendingEdits.size();
  Outcome outcome = WritePendingEdits(app);
  if (outcome.done()) {
    app.lastSaveResult = FormatText(TextId::kStatusSaved,
                                    {FormatDecimal(static_cast<std::int64_t>(pending))});
  } else if (outcome.failed()) {
    app.lastSaveResult = SaveFailureText(outcome);
  }
  return outcome;
}

// "Dettach from San12". With edits pending it first asks
// "有N项修改尚未保存。保存后断开吗？", as closing does: 是 saves and detaches only
// when everything was written (a failed save shows and stays attached), 否
// detaches and discards them, 取消 stays attached.
Outcome DetachAsked(App& app) {
  if (!app.pendingEdits.empty()) {
    const std::string question = FormatText(
        TextId::kMsgSaveBeforeDetaching, {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))});
    switch (app.view.AskSaveBeforeClosing(question)) {
      case CloseAnswer::kSave: {
        Outcome saved = SavePendingEdits(app);
        // A save can finish yet leave edits pending. Then the detach is abandoned and the save's
        // outcome is returned, so the game stays attached.
        if (!saved.done() || !app.pendingEdits.empty()) return saved;
        break;
      }
      case CloseAnswer::kDiscard:
        break;
      case CloseAnswer::kCancel:
        // Cancelling is a success that changes nothing, so no failure is reported for it.
        return Outcome::Done();
    }
  }
  return DetachSource(app);
}

// Maps each Command to its handler, passing the already converted list rows only to the handlers
// that act on rows. Refresh rereads the game when live and the parameter file in every other mode.
// The closing Refused covers any value outside the listed cases.
Outcome Dispatch(App& app, Command command, const std::vector<int>& selectedRows) {
  switch (command) {
    case Command::kOpen:
      return OpenParameterFile(app);
    case Command::kSave:
      return SavePendingEdits(app);
    case Command::kMultiEdit:
      return MultiEdit(app, selectedRows);
    case Command::kAttach:
      return AttachGame(app);
    case Command::kDetach:
      return DetachAsked(app);
    case Command::kMemoryItems:
      return OpenMemoryItems(app);
    case Command::kCoordinateRepair:
      return ToggleCoordinateRepair(app);
    case Command::kRestoreStock:
      return RestoreStockValues(app, selectedRows);
    case Command::kUndo:
      return UndoEditStep(app);
    case Command::kRedo:
      return RedoEditStep(app);
    case Command::kFind:
      return ShowFind(app);
    case Command::kOnlyChanged:
      return ToggleOnlyChanged(app, selectedRows);
    case Command::kRefresh:
      return app.sourceState.sourceMode == SourceMode::kLive ? RereadGame(app) : RereadParameterFile(app);
    case Command::kExportSet:
      return ExportParameterSet(app);
    case Command::kImportSet:
      return ImportParameterSet(app);
    case Command::kCompareFile:
      return CompareWithFile(app);
    case Command::kCompareStock:
      return CompareWithStock(app);
    case Command::kAbout:
      return ShowAboutBox(app);
  }
  return Outcome::Refused();
}

// Reports `outcome` and shows the status line as the command left things.
Outcome Reported(App& app, Outcome outcome) {
  // A live command that failed because the process vanished marks the game exited. The status line
  // then shows its exited text at once rather than on the next hover tick.
  if (app.sourceState.sourceMode == SourceMode::kLive &&
      outcome.cause.code() == Status::Code::kProcessGone) {
    app.gameExited = true;
  }
  app.view.ReportOutcome(outcome);
  ShowStatusLine(app);
  return outcome;
}

// The list rows of the shown rows `selectedRows`, remembered as the
// selection the status line tells of.
std::vector<int> SelectedListRows(App& app, const std::vector<int>& selectedRows) {
  // Stored before any handler runs, so ComposeStatusLine can show the caption of a single selected
  // row.
  app.selectedListRows = ListRowsOfShown(app, selectedRows);
  return app.selectedListRows;
}

Outcome RunOnListRows(App& app, Command command, const std::vector<int>& listRows) {
  // A disabled command is still reported, as a refusal, and the status line is rendered again.
  if (!IsCommandEnabled(app, command)) return Reported(app, Outcome::Refused());
  return Reported(app, Dispatch(app, command, listRows));
}

}  // namespace

Outcome RunCommand(App& app, Command command, const std::vector<int>& selectedRows) {
  // OnCloseRequested calls this with no rows, so its save goes through the same enabled check and
  // reporting as a menu save.
  return RunOnListRows(app, command, SelectedListRows(app, selectedRows));
}

void OnTimerTick(App& app, TimerId timer, const ListState& list) {
  switch (timer) {
    case TimerId::kHover:
      OnHoverTick(app, SelectedListRows(app, list.selectedRows), list.mouseOverList);
      // Twice a second is often enough to notice that the game has ended.
      if (app.sourceState.sourceMode == SourceMode::kLive && !app.gameExited && app.gameLink) {
        const Status running = app.gameLink->Check();
        // kNoProcess counts as exited as well as kProcessGone. Once gameExited is set, the check
        // above is skipped on later ticks.
        app.gameExited = running.code() == Status::Code::kProcessGone ||
                         running.code() == Status::Code::kNoProcess;
      }
      ShowStatusLine(app);
      break;
    case TimerId::kRepair:
      // The report is dropped here; OnRepairTick returns it for front ends that show it.
      OnRepairTick(app);
      break;
  }
}

RepairReport OnRepairTick(App& app) {
  RepairReport report = RepairTick(app);
  ShowStatusLine(app);
  return report;
}

Outcome OnListDoubleClicked(App& app, const std::vector<int>& selectedRows) {
  return Reported(app, OnListDoubleClick(app, SelectedListRows(app, selectedRows)));
}

Outcome OnListRightClicked(App& app, const std::vector<int>& selectedRows) {
  const std::vector<int> listRows = SelectedListRows(app, selectedRows);
  // The rows are remembered even when no source is open and the menu is refused.
  if (app.sourceState.sourceMode == SourceMode::kNone) return Reported(app, Outcome::Refused());
  const std::optional<Command> chosen = app.view.ShowListPopupMenu();
  // Dismissing the menu without a choice counts as done, not refused.
  if (!chosen) return Reported(app, Outcome::Done());
  // The chosen command runs on the rows captured before the menu opened, through the same enabled
  // check as RunCommand.
  return RunOnListRows(app, *chosen, listRows);
}

void OnListSelectionChanged(App& app, const std::vector<int>& selectedRows) {
  SelectedListRows(app, selectedRows);
  ShowStatusLine(app);
}

void OnFindTextChanged(App& app, const std::string& findText, const std::vector<int>& selectedRows) {
  SetFindText(app, findText, SelectedListRows(app, selectedRows));
  ShowStatusLine(app);
}

void OnFindClosed(App& app, const std::vector<int>& selectedRows) {
  CloseFind(app, SelectedListRows(app, selectedRows));
  ShowStatusLine(app);
}

void ShowStatusLine(App& app) { app.view.RenderStatusLine(ComposeStatusLine(app)); }

bool OnCloseRequested(App& app) {
  // With nothing pending, no question is asked and the window may close.
  if (app.pendingEdits.empty()) return true;
  const std::string question = FormatText(
      TextId::kMsgSaveBeforeClosing, {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))});
  switch (app.view.AskSaveBeforeClosing(question)) {
    case CloseAnswer::kSave:
      // Through the command itself, so a refusal or a failure is shown as
      // any save's is.
      return RunCommand(app, Command::kSave).done() && app.pendingEdits.empty();
    case CloseAnswer::kDiscard:
      // Discarding lets the window close; the pending edits are not touched here.
      return true;
    case CloseAnswer::kCancel:
      // Cancel falls through to false, keeping the window open.
      break;
  }
  return false;
}

}  // namespace tarnwick
