#include "cli/session.hpp"

#include <filesystem>
#include <system_error>

#include "controller/commands.hpp"

namespace tarnwick::cli {

Session::Session(const CliContext& context)
    : view_(context.streams),
      app_(view_, context.memory, context.programDirectory, context.settingsPath) {
  if (context.stockImage) app_.stockImage = *context.stockImage;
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
  return RunCommand(app_, Command::kOpen).done() && app_.sourceState.sourceMode == SourceMode::kFile &&
         !app_.listRows.empty();
}

}  // namespace tarnwick::cli
