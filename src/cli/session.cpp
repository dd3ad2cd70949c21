#include "cli/session.hpp"

#include <filesystem>
#include <system_error>

#include "cli/messages.hpp"
#include "controller/commands.hpp"
#include "paramfile/parameter_file.hpp"

namespace tarnwick::cli {

Session::Session(const CliContext& context, Access access)
    : streams_(context.streams),
      view_(context.streams),
      app_(view_, context.memory, context.programDirectory, context.settingsPath) {
  if (context.stockImage) app_.stockImage = *context.stockImage;
  app_.fileAccess.rememberDirectory = false;
  app_.fileAccess.writeStockCopy = false;
  app_.fileAccess.openForWriting = access == Access::kWrite;
  StartSession(app_);
}

Session::~Session() { EndSession(app_); }

namespace {

// The full path of `utf8Path`, as the open-file dialog gives it; the path
// itself when it cannot be made full.
std::string FullPath(const std::string& utf8Path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path full = fs::absolute(fs::path(std::u8string(utf8Path.begin(), utf8Path.end())), error);
  if (error) return utf8Path;
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

bool Session::Load(const Source& source) {
  if (source.live) return RunCommand(app_, Command::kAttach).done();
  view_.ChooseFile(FullPath(source.file));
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
  if (length >= ParameterTableExtent(app_.gameTarget.layouts.front())) return std::nullopt;
  return length;
}

}  // namespace tarnwick::cli
