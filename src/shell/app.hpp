// App: every record of the current work, owned in one place, plus the
// services the handlers reach the world through. Handlers are free functions
// taking App&, in the subsystem that owns them; front ends reach them only
// through src/controller.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/command.hpp"
#include "shell/records.hpp"
#include "shell/view.hpp"

namespace tarnwick {

class ProcessMemory;
class ProcessLink;

// What proves a stock parameter image; see paramfile/stock_image.hpp. Tests
// put a test image and its own digest here.
struct StockImageSettings {
  // SHA-256 (lower-case hexadecimal) that a stock image must have.
  std::string expectedDigest;
  // The image built into the program; empty when none was built in.
  std::string builtIn;
};

// Which commands are enabled, and whether the coordinate repair is on. Every
// command starts enabled and the repair off; a session's start disables
// the commands that need a source, an edit or a step (see StartSession).
struct CommandStates {
  std::array<bool, kCommandCount> enabled;
  bool repairOn = false;

  CommandStates() { enabled.fill(true); }
};

// What a session may do to files beyond the saves the user asks for. The
// windows keep the defaults; the command line turns each off, so that a
// command writes nothing it was not asked to write.
struct FileAccess {
  // The folder of the first parameter file opened is written into the
  // settings file, and the open-file dialog starts there.
  bool rememberDirectory = true;
  // The stock copy beside the program is written when an opened file (or its
  // backup) proves to be the stock file, and rewritten by "恢复原版数据".
  // Without it the stock values are taken from the verified image in memory.
  bool writeStockCopy = true;
  // The parameter file is opened for writing when its mode allows it; false
  // opens it for reading only, and a save then fails.
  bool openForWriting = true;
  // Set once the user was told that the folder cannot be remembered, so
  // that it is said once a session.
  bool toldFolderNotRemembered = false;
};

struct App {
  // Every record starts in its initial state, with the program's fixed
  // defaults in place: the game's name and its one parameter layout, the
  // coordinate repair's layout and stride, the open-file dialog's filter.
  // REQUIRES: `view` and `memory` outlive the App. `programDirectory` is the
  // program's directory in GBK, without a trailing separator; the stock
  // copy lives there, and so does the settings file unless `settingsPath`
  // (GBK) names another one.
  App(View& view, ProcessMemory& memory, std::string programDirectory,
      std::string settingsPath = std::string());

  View& view;
  ProcessMemory& memory;
  std::string programDirectory;
  // The settings file (catalogue and remembered directory): by default
  // "San12.ini" in the program's directory.
  std::string settingsPath;

  SourceState sourceState;
  FileParameterTable fileParameterTable;
  LiveParameterTable liveParameterTable;
  GameTarget gameTarget;
  // The link to the process in gameTarget, made by the last attach (see
  // process/game_link.hpp); every game access after an attach goes through
  // it. A detach keeps it: the repair goes on ticking against that process.
  std::shared_ptr<ProcessLink> gameLink;
  ParameterEntry editRequest;
  // Edits not yet saved: at most one per location, in the order their
  // locations were first edited.
  std::vector<ParameterEntry> pendingEdits;
  // The steps that changed pendingEdits, for undo and redo; it starts empty
  // with every list shown (open, attach, detach) and after a save that
  // wrote everything.
  EditHistory editHistory;
  OpenFileSlots openFileSlots;
  UnitCoordinateLayout unitCoordinateLayout;
  std::string unitStrideHex;
  std::string unitBaseHex;
  OpenFileDialogState openFileDialog;
  StockImageSettings stockImage;
  // Every row of the parameter list, in row order, whether the View shows it
  // or not; listFilter says which it shows.
  std::vector<ListRow> listRows;
  ListFilter listFilter;
  // The verified stock image (see paramfile/stock_image.hpp) as it was when
  // the current source was listed; nullopt when none was found then.
  std::optional<std::string> knownStockImage;
  // The list rows selected at the front end's last event; the status line
  // shows the comment of the one selected row.
  std::vector<int> selectedListRows;
  // The result of the last "保存修改" or "刷新" of this source, as the status
  // line shows it (GBK); empty before the first.
  std::string lastSaveResult;
  // The game of the live source was found ended (kept until the next attach).
  bool gameExited = false;
  CommandStates commandStates;
  FileAccess fileAccess;
};

// The settings file's path for this App: app.settingsPath.
std::string AppSettingsPath(const App& app);

// Starts a session of work, for any front end: reads the remembered
// directory from the settings file, shows the start state of the commands
// ("Dettach from San12", "保存修改", "查找…", "只看修改", "撤销" and "重做"
// disabled, the repair off) and starts
// the hover timer (500 ms) with the repair timer stopped.
void StartSession(App& app);

// Ends the session: closes both open files.
void EndSession(App& app);

bool IsCommandEnabled(const App& app, Command command);
// Records whether `command` is enabled and has the View render it.
void SetCommandEnabled(App& app, Command command, bool enabled);
// Records whether the coordinate repair is on and has the View render the
// check mark of "修复战场坐标".
void SetRepairOn(App& app, bool on);

}  // namespace tarnwick
