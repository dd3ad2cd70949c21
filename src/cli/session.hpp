// One source of parameters worked on by a command: an App around the
// command line's View, with its session started and ended, and the source
// (an opened AdjustParam.dat or the running game) loaded through the
// controller as a window would load it.
#pragma once

#include <optional>
#include <string>

#include "cli/cli_view.hpp"
#include "cli/console.hpp"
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

// Whether a command may write the parameter file. Either way the command
// line writes nothing else: no settings, no stock copy beside the program.
enum class Access { kRead, kWrite };

class Session {
 public:
  Session(const CliContext& context, Access access);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  App& app() { return app_; }
  const App& app() const { return app_; }
  CliView& view() { return view_; }

  // Opens the file ("打开AdjustParam.dat") or attaches to the game ("Attch
  // to San12"): the one of --pid, else the one San12.exe running; with
  // several running and none chosen, none, and their ids are named. False
  // when it could not; the failure has been reported. A file shorter than
  // the table is loaded (its missing values read 0) and said to be short on
  // stderr.
  bool Load(const Source& source);

  // The length of the opened file when it is shorter than the table; nullopt
  // for a whole file, or in live mode.
  std::optional<std::int64_t> ShortFileLength() const;

  int exitCode() const { return view_.exitCode(); }

 private:
  bool Attach();

  CliStreams& streams_;
  CliView view_;
  App app_;
};

}  // namespace tarnwick::cli
