#include "listedit/edit_commands.hpp"

#include "listedit/list_rows.hpp"
#include "listedit/pending_edits.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {

ParameterEntry EntryForRow(const App& app, int row) {
  ParameterEntry entry = ParseListRow(app.view.RowText(row), row, true, app.view);
  if (const ParameterEntry* known = FindTableEntry(app, entry.location)) entry.name = known->name;
  return entry;
}

void EditValueDialog(App& app) {
  ParameterEntry dialogEntry = app.editRequest;
  const EditDialogAnswer answer =
      app.view.RunEditDialog(dialogEntry.name, FormatDecimal(dialogEntry.value));
  std::int32_t result = 0;
  if (answer.confirmed) {
    const std::int32_t typed = DecimalTextToInt(answer.boxText);
    if (typed != dialogEntry.value) {
      dialogEntry.value = typed;
      result = 1;
      app.editRequest = dialogEntry;
    }
  }
  app.sourceState.editConfirmed = result;
}

void OnListDoubleClick(App& app) {
  const std::vector<int> selected = app.view.SelectedRows();
  if (selected.size() != 1) return;
  const int row = selected[0];
  app.editRequest = EntryForRow(app, row);
  EditValueDialog(app);
  if (app.sourceState.editConfirmed != 1) return;
  app.view.EnableMenuItem(MenuCommand::kSave, true);
  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (maxNameLength < 0) return;
  RewriteListRow(app.view, row, app.editRequest, maxNameLength);
  RecordPendingEdit(app.pendingEdits, app.editRequest);
}

void MultiEdit(App& app) {
  const std::vector<int> selected = app.view.SelectedRows();
  if (selected.empty()) return;
  app.editRequest = EntryForRow(app, selected[0]);
  EditValueDialog(app);
  if (app.sourceState.editConfirmed != 1) return;
  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (maxNameLength >= 0) {
    for (int row : selected) {
      ParameterEntry entry = EntryForRow(app, row);
      entry.value = app.editRequest.value;
      RewriteListRow(app.view, row, entry, maxNameLength);
      RecordPendingEdit(app.pendingEdits, entry);
    }
  }
  app.view.EnableMenuItem(MenuCommand::kSave, true);
}

}  // namespace tarnwick
