#include "support/app_fixture.hpp"

#include "paramfile/file_commands.hpp"
#include "shell/files.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick::testing {

ProcessIdentity UntouchedProcessMemory::FindProcess(std::string_view) {
  ADD_FAILURE() << "the game process was looked for";
  return {};
}

Status UntouchedProcessMemory::Read(const ProcessIdentity&, TargetAddress, void*, std::size_t) {
  ADD_FAILURE() << "game memory was read";
  return Status::NoProcess("untouched");
}

Status UntouchedProcessMemory::Write(const ProcessIdentity&, TargetAddress, const void*,
                                           std::size_t) {
  ADD_FAILURE() << "game memory was written";
  return Status::NoProcess("untouched");
}

AppFixture::AppFixture(std::unique_ptr<ProcessMemory> processMemory)
    : memory(std::move(processMemory)), app(view, *memory, programDirectory.path()) {
  OnMainWindowCreated(app);
}

std::string AppFixture::SettingsFile() const { return SettingsPath(programDirectory.path()); }

void AppFixture::WriteCatalogue(const std::string& lines, const std::string& extra) {
  WriteFileBytes(SettingsFile(),
                 "[" + Text(TextId::kSettingsSectionCatalogue) + "]\r\n" + lines + extra);
}

std::string AppFixture::WriteParameterFile(const std::string& bytes, const std::string& folder,
                                           const std::string& name) {
  const std::string directory = programDirectory.File(folder);
  MakeDirectory(directory);
  const std::string path = JoinPath(directory, name);
  WriteFileBytes(path, bytes);
  return path;
}

void AppFixture::OpenFile(const std::string& path) {
  view.openFileAnswers.push_back(path);
  OpenParameterFile(app);
}

}  // namespace tarnwick::testing
