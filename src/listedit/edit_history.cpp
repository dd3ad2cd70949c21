#include "listedit/edit_history.hpp"

#include "listedit/list_rows.hpp"
#include "listedit/pending_edits.hpp"
#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// Removes the pending edit at `location`, if there is one.
void DropPendingEdit(std::vector<ParameterEntry>& pending, std::int32_t location) {
  ParameterEntry key;
  key.location = location;
  if (const std::size_t k = FindPendingEdit(pending, key); k > 0) {
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(k - 1));
  }
}

// "撤销 …" or "重做 …" for `step`: the one row's catalogue key, or how many
// rows it changed.
std::string StepText(const App& app, const EditStep& step, TextId one, TextId many) {
  if (step.changes.size() == 1) {
    const ParameterTable* table = ActiveTable(app);
    const std::string key =
        table ? CatalogueKeyAtRow(*table, app.sourceState.sourceMode, step.changes[0].row)
              : std::string();
    if (!key.empty()) return FormatText(one, {key});
  }
  return FormatText(many, {FormatDecimal(static_cast<std::int64_t>(step.changes.size()))});
}

// After an undo or a redo: "保存修改" is enabled exactly while an edit is
// pending.
void AfterHistoryMove(App& app) {
  SetCommandEnabled(app, Command::kSave, !app.pendingEdits.empty());
  RenderEditHistory(app);
}

}  // namespace

void ApplyPendingEditInStep(App& app, int row, const ParameterEntry& entry,
                            std::int32_t maxNameLength, EditStep& step) {
  EditChange change;
  change.row = row;
  change.shownBefore = app.listRows[static_cast<std::size_t>(row)].entry;
  if (const std::size_t k = FindPendingEdit(app.pendingEdits, entry); k > 0) {
    change.hadPendingBefore = true;
    change.pendingBefore = app.pendingEdits[k - 1];
  }
  change.pendingAfter = entry;
  RecordPendingEdit(app.pendingEdits, entry);
  RewriteListRow(app, row, entry, maxNameLength);
  step.changes.push_back(std::move(change));
}

void RecordEditStep(App& app, EditStep step) {
  if (step.changes.empty()) return;
  EditHistory& history = app.editHistory;
  history.steps.resize(history.done);
  history.steps.push_back(std::move(step));
  history.done = history.steps.size();
  RenderEditHistory(app);
}

Outcome UndoEditStep(App& app) {
  EditHistory& history = app.editHistory;
  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (history.done == 0 || maxNameLength < 0) return Outcome::Refused();
  const EditStep& step = history.steps[history.done - 1];
  // Backwards, so that a row changed twice in one step ends as it began,
  // and edits appended by the step leave from the end they were added to.
  for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
    if (change->row < 0 || static_cast<std::size_t>(change->row) >= app.listRows.size()) continue;
    // The row shows again its pending edit from before the step, or else
    // what the source holds now, which a refresh may have read anew since.
    ParameterEntry shown = change->shownBefore;
    if (change->hadPendingBefore) {
      RecordPendingEdit(app.pendingEdits, change->pendingBefore);
      shown.value = change->pendingBefore.value;
    } else {
      DropPendingEdit(app.pendingEdits, change->pendingAfter.location);
      const ParameterEntry* source = EntryAtRow(*ActiveTable(app), app.sourceState.sourceMode, change->row);
      if (source) shown.value = source->value;
    }
    RewriteListRow(app, change->row, shown, maxNameLength);
  }
  --history.done;
  AfterHistoryMove(app);
  return Outcome::Done();
}

Outcome RedoEditStep(App& app) {
  EditHistory& history = app.editHistory;
  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (history.done >= history.steps.size() || maxNameLength < 0) return Outcome::Refused();
  const EditStep& step = history.steps[history.done];
  for (const EditChange& change : step.changes) {
    if (change.row < 0 || static_cast<std::size_t>(change.row) >= app.listRows.size()) continue;
    RecordPendingEdit(app.pendingEdits, change.pendingAfter);
    RewriteListRow(app, change.row, change.pendingAfter, maxNameLength);
  }
  ++history.done;
  AfterHistoryMove(app);
  return Outcome::Done();
}

void ClearEditHistory(App& app) {
  app.editHistory = EditHistory();
  RenderEditHistory(app);
}

void NoteWrittenEdits(App& app, const std::vector<ParameterEntry>& written) {
  for (const ParameterEntry& edit : written) {
    for (EditStep& step : app.editHistory.steps) {
      for (EditChange& change : step.changes) {
        if (change.pendingAfter.location != edit.location || change.hadPendingBefore) continue;
        if (change.shownBefore.value == edit.value) continue;
        // The value shown before the step is now one to write back.
        change.hadPendingBefore = true;
        change.pendingBefore = change.pendingAfter;
        change.pendingBefore.value = change.shownBefore.value;
      }
    }
  }
}

std::string UndoText(const App& app) {
  const EditHistory& history = app.editHistory;
  if (history.done == 0) return Text(TextId::kMenuUndo);
  return StepText(app, history.steps[history.done - 1], TextId::kMenuUndoOne, TextId::kMenuUndoMany);
}

std::string RedoText(const App& app) {
  const EditHistory& history = app.editHistory;
  if (history.done >= history.steps.size()) return Text(TextId::kMenuRedo);
  return StepText(app, history.steps[history.done], TextId::kMenuRedoOne, TextId::kMenuRedoMany);
}

void RenderEditHistory(App& app) {
  const EditHistory& history = app.editHistory;
  SetCommandEnabled(app, Command::kUndo, history.done > 0);
  SetCommandEnabled(app, Command::kRedo, history.done < history.steps.size());
  app.view.RenderCommandText(Command::kUndo, UndoText(app));
  app.view.RenderCommandText(Command::kRedo, RedoText(app));
}

}  // namespace tarnwick
