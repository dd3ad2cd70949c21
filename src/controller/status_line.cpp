/*
 * Builds the status line's texts from App state. The source, the pending count, the last save's
 * result, the repair state and the single selected row's caption each go into their own StatusLine
 * field. OneLine flattens multi-line texts, because the status line shows a single line.
 * SaveFailureText is what SavePendingEdits stores in lastSaveResult when a save fails.
 */
#include "controller/status_line.hpp"

#include "listedit/list_rows.hpp"
#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

std::string SourceText(const App& app) {
  switch (app.sourceState.sourceMode) {
    case SourceMode::kFile:
      // A file source whose parameter file is not open shows the not-open text rather than the
      // chosen path.
      if (!app.openFileSlots.parameterFile.IsOpen()) return Text(TextId::kStatusFileNotOpen);
      return FormatText(TextId::kStatusFile, {app.openFileDialog.chosenPath});
    case SourceMode::kLive:
      // gameExited picks the exited variant; both variants show the process name and id.
      return FormatText(app.gameExited ? TextId::kStatusGameExited : TextId::kStatusGame,
                        {app.gameTarget.processName, FormatDecimal(app.gameTarget.processId)});
    case SourceMode::kNone:
      break;
  }
  return Text(TextId::kStatusNoSource);
}

std::string RepairText(const App& app) {
  // Repair off is reported as such whatever the source mode.
  if (!app.commandStates.repairOn) return Text(TextId::kStatusRepairOff);
  // A detach leaves the repair ticking against the game it was started on.
  return Text(app.sourceState.sourceMode == SourceMode::kLive ? TextId::kStatusRepairOn
                                                              : TextId::kStatusRepairDetached);
}

// A message's lines joined by blanks: the status line has one line.
std::string OneLine(std::string text) {
  // Each CR or LF becomes one space, so a CRLF pair becomes two spaces; for example "a\r\nb" gives
  // "a  b".
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

std::string SaveFailureText(const Outcome& outcome) {
  std::string message = OutcomeMessage(outcome);
  // An empty message falls back to the cause's reason.
  if (message.empty()) message = outcome.cause.reason();
  return FormatText(TextId::kStatusSaveFailed, {OneLine(std::move(message))});
}

StatusLine ComposeStatusLine(const App& app) {
  StatusLine status;
  status.source = SourceText(app);
  status.pending = app.pendingEdits.empty()
                       ? Text(TextId::kStatusNoPending)
                       : FormatText(TextId::kStatusPending,
                                    {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))});
  status.lastSave = app.lastSaveResult;
  status.repair = RepairText(app);
  const std::vector<int>& selected = app.selectedListRows;
  // A caption is shown only when exactly one row is selected and its index lies within listRows.
  // No selection, several rows or a stale index leave the comment empty.
  if (selected.size() == 1 && selected[0] >= 0 &&
      static_cast<std::size_t>(selected[0]) < app.listRows.size()) {
    status.comment = OneLine(HoverCaption(app, selected[0]));
  }
  return status;
}

}  // namespace tarnwick
