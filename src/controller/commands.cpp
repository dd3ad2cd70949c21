#include "controller/commands.hpp"

#include "gamelink/coordinate_repair.hpp"
#include "gamelink/source_commands.hpp"
#include "listedit/edit_commands.hpp"
#include "listedit/list_rows.hpp"
#include "listedit/save.hpp"
#include "memitems/memory_items.hpp"
#include "paramfile/file_commands.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/about.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {
namespace {

// "保存修改" through the writer of the current source; nothing without one.
Outcome SavePendingEdits(App& app) {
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
      return DetachSource(app);
    case Command::kMemoryItems:
      return OpenMemoryItems(app);
    case Command::kCoordinateRepair:
      return ToggleCoordinateRepair(app);
    case Command::kRestoreStock:
      return RestoreStockValues(app, selectedRows);
    case Command::kAbout:
      return ShowAboutBox(app);
  }
  return Outcome::Refused();
}

Outcome Reported(App& app, Outcome outcome) {
  app.view.ReportOutcome(outcome);
  return outcome;
}

}  // namespace

Outcome RunCommand(App& app, Command command, const std::vector<int>& selectedRows) {
  if (!IsCommandEnabled(app, command)) return Reported(app, Outcome::Refused());
  return Reported(app, Dispatch(app, command, selectedRows));
}

void OnTimerTick(App& app, TimerId timer, const ListState& list) {
  switch (timer) {
    case TimerId::kHover:
      OnHoverTick(app, list.selectedRows, list.mouseOverList);
      break;
    case TimerId::kRepair:
      OnRepairTick(app);
      break;
  }
}

RepairReport OnRepairTick(App& app) { return RepairTick(app); }

Outcome OnListDoubleClicked(App& app, const std::vector<int>& selectedRows) {
  return Reported(app, OnListDoubleClick(app, selectedRows));
}

Outcome OnListRightClicked(App& app, const std::vector<int>& selectedRows) {
  if (app.sourceState.sourceMode == SourceMode::kNone) return Reported(app, Outcome::Refused());
  const std::optional<Command> chosen = app.view.ShowListPopupMenu();
  if (!chosen) return Reported(app, Outcome::Done());
  return RunCommand(app, *chosen, selectedRows);
}

bool OnCloseRequested(App& app) {
  if (app.pendingEdits.empty()) return true;
  const std::string question = FormatText(
      TextId::kMsgSaveBeforeClosing, {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))});
  switch (app.view.AskSaveBeforeClosing(question)) {
    case CloseAnswer::kSave:
      // Through the command itself, so a refusal or a failure is shown as
      // any save's is.
      return RunCommand(app, Command::kSave).done() && app.pendingEdits.empty();
    case CloseAnswer::kDiscard:
      return true;
    case CloseAnswer::kCancel:
      break;
  }
  return false;
}

}  // namespace tarnwick
