// The menu commands on the parameter file: "打开AdjustParam.dat" and
// "保存修改".
#pragma once

#include "shell/app.hpp"

namespace tarnwick {

// "打开AdjustParam.dat": from no source only. Enters file mode (even if the
// dialog is then cancelled), lets the user choose the file, remembers its
// directory in the settings file the first time, loads it and lists its 473
// values. A file that cannot be opened is reported and nothing is listed.
void OpenParameterFile(App& app);

// "保存修改". In file mode: makes the backup "AdjustParam.dat.bak" beside the
// file if there is none yet (refusing to write anything when it cannot be
// made), writes every pending value into the file, flushes it, and keeps
// pending (and reports) every value that could not be written. In live mode:
// writes every pending value into the game, likewise. Disables "保存修改"
// once nothing is pending.
void SaveChanges(App& app);

}  // namespace tarnwick
