// The commands on the parameter file: "打开AdjustParam.dat", and the writer
// through which "保存修改" writes into the opened file.
#pragma once

#include "listedit/save.hpp"
#include "shell/app.hpp"

namespace tarnwick {

// "打开AdjustParam.dat": from no source only (otherwise refused). Enters file
// mode (even if the dialog is then cancelled), lets the user choose the
// file, remembers its directory in the settings file the first time, loads it
// and lists its 473 values. A path the program cannot use and a file that
// cannot be opened or read fail with their messages, nothing is listed, and
// the program is back at no source with the menus as at start. A cancelled
// dialog leaves file mode entered.
Outcome OpenParameterFile(App& app);

// "刷新" in file mode (otherwise refused, and without a file open): opens the
// chosen path again and reads its table anew, taking the file now at that
// path, also one that was replaced or changed since it was opened (the case
// in which a save refuses). The pending edits stay pending and are shown
// over the fresh values; the rows whose value changed on disk are marked and
// the status line says how many ("文件中有 N 项已变"). When the file cannot be
// opened or read, it fails with the message of an open, and the list, its
// pending edits and the file kept open stay as they are.
Outcome RereadParameterFile(App& app);

// Writes pending edits into the opened AdjustParam.dat. Begin lets nothing
// be written unless the open file is still the file at the chosen path, at
// the length it had when it was opened, and a complete backup
// "AdjustParam.dat.bak" stands beside it: one of exactly that length, or one
// made now from the file. Finish flushes the file to the disk.
class FileEditWriter final : public PendingEditWriter {
 public:
  explicit FileEditWriter(App& app) : app_(app) {}
  Outcome Begin() override;
  Status Write(const ParameterEntry& edit) override;
  Status Finish() override;

 private:
  App& app_;
};

// Shows "读文件整数型移动读写位置失败" `count` times, as a load reports the
// entries whose offsets it could not reach.
void ReportSeekFailures(App& app, int count);

}  // namespace tarnwick
