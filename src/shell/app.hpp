// App: every record of the current work, owned in one place, plus the
// services the handlers reach the world through. Handlers are free functions
// taking App&, in the subsystem that owns them.
#pragma once

#include <string>

#include "shell/records.hpp"
#include "shell/view.hpp"

namespace tarnwick {

class ProcessMemory;

// What proves a stock parameter image; see paramfile/stock_image.hpp. Tests
// put a test image and its own digest here.
struct StockImageSettings {
  // SHA-256 (lower-case hexadecimal) that a stock image must have.
  std::string expectedDigest;
  // The image built into the program; empty when none was built in.
  std::string builtIn;
};

struct App {
  // REQUIRES: `view` and `memory` outlive the App. `programDirectory` is the
  // program's directory in GBK, without a trailing separator; the settings
  // file and the stock copy live there.
  App(View& view, ProcessMemory& memory, std::string programDirectory);

  View& view;
  ProcessMemory& memory;
  std::string programDirectory;

  SourceState sourceState;
  FileParameterTable fileParameterTable;
  LiveParameterTable liveParameterTable;
  GameTarget gameTarget;
  ParameterEntry editRequest;
  // Edits not yet saved: at most one per location, in the order their
  // locations were first edited.
  std::vector<ParameterEntry> pendingEdits;
  OpenFileSlots openFileSlots;
  UnitCoordinateLayout unitCoordinateLayout;
  std::string unitStrideHex;
  std::string unitBaseHex;
  OpenFileDialogState openFileDialog;
  StockImageSettings stockImage;
};

// The settings file's path for this App.
std::string AppSettingsPath(const App& app);

// The main window's created handler: the open-file dialog's filter and
// remembered directory, the start state of the menus and timers, the game
// target and its layout, the coordinate repair's defaults.
void OnMainWindowCreated(App& app);

// The main window's will-be-destroyed handler: closes both open files.
void OnMainWindowDestroyed(App& app);

}  // namespace tarnwick
