#include "listedit/save.hpp"

#include "listedit/edit_history.hpp"
#include "listedit/list_rows.hpp"
#include "listedit/pending_edits.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {

Outcome SaveChanges(App& app, PendingEditWriter& writer) {
  if (Outcome begun = writer.Begin(); !begun.done()) return begun;
  std::vector<ParameterEntry> notWritten;
  Status cause;
  for (const ParameterEntry& edit : app.pendingEdits) {
    if (Status written = writer.Write(edit); !written.ok()) {
      notWritten.push_back(edit);
      if (cause.ok()) cause = std::move(written);
    }
  }
  // A value is only saved once it is durable.
  if (Status finished = writer.Finish(); !finished.ok()) {
    notWritten = app.pendingEdits;
    if (cause.ok()) cause = std::move(finished);
  }

  app.sourceState.editConfirmed = 0;
  std::vector<ParameterEntry> written;
  for (const ParameterEntry& edit : app.pendingEdits) {
    if (FindPendingEdit(notWritten, edit) == 0) written.push_back(edit);
  }
  app.pendingEdits = std::move(notWritten);
  for (const ParameterEntry& edit : written) NoteSourceValue(app, edit.location, edit.value);
  RefreshListMarks(app);
  if (app.pendingEdits.empty()) {
    // What is written is not taken back by "撤销".
    ClearEditHistory(app);
    SetCommandEnabled(app, Command::kSave, false);
    return Outcome::Done();
  }
  NoteWrittenEdits(app, written);
  // The first failure's reason goes with the count: the game has exited,
  // the file is no longer open, the system's error.
  return Outcome::Failed(TextId::kMsgEditsNotWritten,
                         {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))},
                         std::move(cause), true);
}

}  // namespace tarnwick
