#include "controller/commands.hpp"

#include "gamelink/coordinate_repair.hpp"
#include "gamelink/source_commands.hpp"
#include "listedit/edit_commands.hpp"
#include "memitems/memory_items.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/file_commands.hpp"
#include "paramfile/stock_image.hpp"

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
      AttachGame(app);
      break;
    case MenuCommand::kDetach:
      DetachSource(app);
      break;
    case MenuCommand::kMemoryItems:
      OpenMemoryItems(app);
      break;
    case MenuCommand::kCoordinateRepair:
      ToggleCoordinateRepair(app);
      break;
    case MenuCommand::kRestoreStock:
      RestoreStockValues(app);
      break;
  }
}

void OnTimerTick(App& app, TimerId timer) {
  switch (timer) {
    case TimerId::kHover:
      OnHoverTick(app);
      break;
    case TimerId::kRepair:
      RepairTick(app);
      break;
  }
}

void OnListDoubleClicked(App& app) { OnListDoubleClick(app); }

void OnListRightClicked(App& app) { OnListRightClick(app); }

}  // namespace tarnwick
