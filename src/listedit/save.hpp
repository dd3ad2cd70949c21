// "保存修改": writes the pending edits through a writer for the current source
// (the opened file, or the game), keeps pending every edit that was not
// written, and reports it.
#pragma once

#include "shell/app.hpp"

namespace tarnwick {

// Where pending edits are written. The file mode's writer is in paramfile,
// the live mode's in gamelink; the controller picks the one for the mode.
class PendingEditWriter {
 public:
  virtual ~PendingEditWriter() = default;
  // Before the first write. A failure writes nothing and keeps every edit
  // pending; its outcome is the save's.
  virtual Outcome Begin() = 0;
  // Writes one edit's value at its location; a failure says why it was not
  // written.
  virtual Status Write(const ParameterEntry& edit) = 0;
  // After the last write: makes what was written durable. A failure means
  // that no edit counts as saved.
  virtual Status Finish() = 0;
};

// Writes every pending edit, in order, through `writer`. Edits that were not
// written stay pending, in their order, and the outcome is the message
// "有N项修改未能写入，已保留待保存", caused by the first failure; once nothing
// is pending "保存修改" is disabled and the edit history starts anew; while
// some stay pending the history is kept (see NoteWrittenEdits).
// editConfirmed becomes 0 either way, unless Begin failed.
Outcome SaveChanges(App& app, PendingEditWriter& writer);

}  // namespace tarnwick
