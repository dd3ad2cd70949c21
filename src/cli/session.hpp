// One source of parameters worked on by a command: an App around the
// command line's View, with its session started and ended, and the source
// (an opened AdjustParam.dat or the running game) loaded through the
// controller as a window would load it.
#pragma once

#include <optional>
#include <string>

#include "cli/cli_view.hpp"
#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick::cli {

// What every command runs with.
struct CliContext {
  CliStreams& streams;
  ProcessMemory& memory;
  std::string programDirectory;  // GBK, without a trailing separator
  std::string settingsPath;      // GBK; empty = San12.ini in the program's directory
  // Replaces the program's own proof of the stock image (tests only).
  std::optional<StockImageSettings> stockImage;
  // The game's process id given with --pid; 0 = find it by its name.
  std::int32_t gamePid = 0;
};

// The source a command works on: the file FILE, or the running game.
struct Source {
  bool live = false;
  std::string file;  // UTF-8; file mode only
};

class Session {
 public:
  explicit Session(const CliContext& context);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  App& app() { return app_; }
  const App& app() const { return app_; }
  CliView& view() { return view_; }

  // Opens the file ("打开AdjustParam.dat") or attaches to the game ("Attch
  // to San12"): the one of --pid, else the one San12.exe running; with
  // several running and none chosen, none, and their ids are named. False
  // when it could not; the failure has been reported.
  bool Load(const Source& source);

  int exitCode() const { return view_.exitCode(); }

 private:
  bool Attach();

  CliStreams& streams_;
  CliView view_;
  App app_;
};

}  // namespace tarnwick::cli
