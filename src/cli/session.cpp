/*
 * Builds the App that one command-line command works on, wires it to the console View, and loads
 * the command's source into it. The constructor applies the context's stock image and process id
 * and turns off the window's file behaviours before starting the session. The destructor ends the
 * session, so the App must only be used while its Session lives. Load either attaches to the game
 * through Attach or opens the file. Attach refuses an ambiguous process name before running the
 * attach command. Opening a file goes through the View's chosen file and the open command, and
 * warns when the file is shorter than the table.
 */
#include "cli/session.hpp"

#include <filesystem>
#include <system_error>

#include <cstdio>
#include <vector>

#include "cli/exit_codes.hpp"
#include "cli/messages.hpp"
#include "controller/commands.hpp"
#include "paramfile/parameter_file.hpp"
#include "shell/gbk_convert.hpp"

namespace tarnwick::cli {

Session::Session(const CliContext& context, Access access)
    : streams_(context.streams),
      view_(context.streams),
      app_(view_, context.memory, context.programDirectory, context.settingsPath) {
  if (context.stockImage) app_.stockImage = *context.stockImage;
  app_.fileAccess.rememberDirectory = false;
  app_.fileAccess.writeStockCopy = false;
  // Only kWrite sets this flag; with kRead it stays false, so reading commands never ask to open
  // the file for writing.
  app_.fileAccess.openForWriting = access == Access::kWrite;
  app_.gameTarget.chosenProcessId = context.gamePid;
  // Called after every setting above, so the session starts with the command line's settings
  // already in place.
  StartSession(app_);
}

Session::~Session() { EndSession(app_); }

namespace {

// The full path of `utf8Path`, as the open-file dialog gives it; the path
// itself when it cannot be made full.
std::string FullPath(const std::string& utf8Path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The UTF-8 bytes are passed as a u8string so std::filesystem reads them as UTF-8 rather than in
  // the system code page; u8string() below converts back the same way.
  const fs::path full = fs::absolute(fs::path(std::u8string(utf8Path.begin(), utf8Path.end())), error);
  if (error) return utf8Path;
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

bool Session::Attach() {
  const GameTarget& game = app_.gameTarget;
  // The name has to pick the game only when no --pid was given. With several matches, attaching is
  // refused before the attach command runs, and the exit code is raised to kExitGame.
  if (game.chosenProcessId == ProcessIdentity::kNone) {
    const std::vector<ProcessIdentity> running = app_.memory.FindProcesses(game.processName);
    if (running.size() > 1) {
      std::string ids;
      for (const ProcessIdentity& process : running) {
        ids += (ids.empty() ? "" : ", ") + std::to_string(process.id);
      }
      streams_.Err(ErrorLine(std::to_string(running.size()) + " processes named " +
                             GbkToUtf8Lossy(game.processName) + " are running (process ids " + ids +
                             "); choose the game with --pid ID"));
      view_.RaiseExitCode(kExitGame);
      return false;
    }
  }
  const Outcome attached = RunCommand(app_, Command::kAttach);
  // The process reached, but nothing at the table's address: not the game,
  // or a build of it whose table lies elsewhere.
  if (attached.failed() && attached.cause.code() == Status::Code::kFault) {
    char address[16];
    // Always eight hex digits: an anchor at 0x401000 is written 0x00401000, and with 0x and the
    // terminator that is 11 bytes, which fits the buffer.
    std::snprintf(address, sizeof address, "0x%08X",
                  static_cast<unsigned>(game.layouts.front().liveAnchorAddress));
    streams_.Err(ErrorLine("process " + std::to_string(game.processId) +
                           " has no parameter table where the game keeps it (" + address +
                           "): it is not the game, or not a version of it that this program knows" +
                           (game.chosenProcessId == ProcessIdentity::kNone ? "; choose the game with --pid ID" : "")));
    view_.RaiseExitCode(kExitGame);
  }
  return attached.done();
}

bool Session::Load(const Source& source) {
  if (source.live) return Attach();
  view_.ChooseFile(FullPath(source.file));
  // Success needs all three: the open command done, the App now in file mode, and at least one
  // listed row. An open that leaves another mode or an empty list counts as a failure.
  const bool loaded = RunCommand(app_, Command::kOpen).done() &&
                      app_.sourceState.sourceMode == SourceMode::kFile && !app_.listRows.empty();
  if (loaded) {
    if (const std::optional<std::int64_t> length = ShortFileLength()) {
      streams_.Err(ErrorLine("warning: " + source.file + " is short: " + std::to_string(*length) + " of " +
                             std::to_string(ParameterTableExtent(app_.gameTarget.layouts.front())) +
                             " bytes; the missing values read 0"));
    }
  }
  return loaded;
}

std::optional<std::int64_t> Session::ShortFileLength() const {
  if (app_.sourceState.sourceMode != SourceMode::kFile || !app_.openFileSlots.parameterFile.IsOpen()) {
    return std::nullopt;
  }
  const std::int64_t length = app_.openFileSlots.parameterFileLength;
  // A file reaching the table's extent is whole. With an extent of 4000 bytes, a 3996-byte file
  // gives 3996 and a 4000-byte one gives nullopt.
  if (length >= ParameterTableExtent(app_.gameTarget.layouts.front())) return std::nullopt;
  return length;
}

}  // namespace tarnwick::cli
