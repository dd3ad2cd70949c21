/*
 * The edit commands turn a selection into pending edits. EntryForRow rebuilds the entry a row
 * shows, and EditValueDialog asks for a value, leaving it in app.editRequest with
 * app.sourceState.editConfirmed as the answer. The double-click and multi-edit handlers read that
 * flag and, when it is 1, apply the value to their rows as one undoable step.
 */
#include "listedit/edit_commands.hpp"

#include "listedit/edit_history.hpp"
#include "listedit/list_rows.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {

ParameterEntry EntryForRow(const App& app, int row) {
  ParameterEntry entry = ParseListRow(app, row, true);
  entry.name = app.listRows[static_cast<std::size_t>(row)].entry.name;
  return entry;
}

void EditValueDialog(App& app) {
  ParameterEntry dialogEntry = app.editRequest;
  const EditDialogAnswer answer =
      app.view.RunEditDialog(dialogEntry.name, FormatDecimal(dialogEntry.value));
  std::int32_t result = 0;
  if (answer.confirmed) {
    const std::int32_t typed = DecimalTextToInt(answer.boxText);
    // Typing back the value already shown is no edit: result stays 0, editRequest keeps its old
    // value and no step is recorded.
    if (typed != dialogEntry.value) {
      dialogEntry.value = typed;
      result = 1;
      app.editRequest = dialogEntry;
    }
  }
  app.sourceState.editConfirmed = result;
}

Outcome OnListDoubleClick(App& app, const std::vector<int>& selectedRows) {
  const std::vector<int> selected = ListedRows(app, selectedRows);
  // Both the rows sent and the list rows they name must number exactly one, so a double-click on a
  // multiple or empty selection edits nothing.
  if (selected.size() != 1 || selectedRows.size() != 1) return Outcome::Done();
  const int row = selected[0];
  app.editRequest = EntryForRow(app, row);
  EditValueDialog(app);
  if (app.sourceState.editConfirmed != 1) return Outcome::Done();
  SetCommandEnabled(app, Command::kSave, true);
  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (maxNameLength < 0) return Outcome::Done();
  EditStep step;
  ApplyPendingEditInStep(app, row, app.editRequest, maxNameLength, step);
  RecordEditStep(app, std::move(step));
  return Outcome::Done();
}

Outcome MultiEdit(App& app, const std::vector<int>& selectedRows) {
  const std::vector<int> selected = ListedRows(app, selectedRows);
  if (selected.empty()) return Outcome::Done();
  app.editRequest = EntryForRow(app, selected[0]);
  EditValueDialog(app);
  if (app.sourceState.editConfirmed != 1) return Outcome::Done();
  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (maxNameLength >= 0) {
    // The rows of one edit are one step, undone and redone together.
    EditStep step;
    for (int row : selected) {
      ParameterEntry entry = EntryForRow(app, row);
      // Each row keeps its own name and location from EntryForRow; only the value confirmed for
      // the first row is shared.
      entry.value = app.editRequest.value;
      ApplyPendingEditInStep(app, row, entry, maxNameLength, step);
    }
    RecordEditStep(app, std::move(step));
  }
  SetCommandEnabled(app, Command::kSave, true);
  return Outcome::Done();
}

}  // namespace tarnwick
