#include "listedit/save.hpp"

#include "shell/number_text.hpp"

namespace tarnwick {

Outcome SaveChanges(App& app, PendingEditWriter& writer) {
  if (Outcome begun = writer.Begin(); !begun.done()) return begun;
  std::vector<ParameterEntry> notWritten;
  for (const ParameterEntry& edit : app.pendingEdits) {
    if (!writer.Write(edit)) notWritten.push_back(edit);
  }
  // A value is only saved once it is durable.
  if (!writer.Finish()) notWritten = app.pendingEdits;

  app.sourceState.editConfirmed = 0;
  app.pendingEdits = std::move(notWritten);
  if (app.pendingEdits.empty()) {
    SetCommandEnabled(app, Command::kSave, false);
    return Outcome::Done();
  }
  return Outcome::Failed(TextId::kMsgEditsNotWritten,
                         {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))});
}

}  // namespace tarnwick
