#include "controller/commands.hpp"

#include "listedit/edit_commands.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/file_commands.hpp"

namespace tarnwick {

void RunMenuCommand(App& app, MenuCommand command) {
  switch (command) {
    case MenuCommand::kOpen:
      OpenParameterFile(app);
      break;
    case MenuCommand::kSave:
      SaveChanges(app);
      break;
    case MenuCommand::kMultiEdit:
      MultiEdit(app);
      break;
    case MenuCommand::kAttach:
    case MenuCommand::kDetach:
    case MenuCommand::kMemoryItems:
    case MenuCommand::kCoordinateRepair:
    case MenuCommand::kRestoreStock:
      // Their handlers are being added.
      break;
  }
}

void OnTimerTick(App& app, TimerId timer) {
  switch (timer) {
    case TimerId::kHover:
      OnHoverTick(app);
      break;
    case TimerId::kRepair:
      break;
  }
}

void OnListDoubleClicked(App& app) { OnListDoubleClick(app); }

void OnListRightClicked(App& app) { OnListRightClick(app); }

}  // namespace tarnwick
