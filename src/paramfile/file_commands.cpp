#include "paramfile/file_commands.hpp"

#include "process/primitives.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/parameter_file.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/number_text.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// Remembers the directory of the first file chosen, and opens the dialog
// there from now on.
void RememberDirectory(App& app, const std::string& chosenPath) {
  const std::string settings = AppSettingsPath(app);
  const std::string& section = Text(TextId::kSettingsSectionBase);
  const std::string& key = Text(TextId::kSettingsKeyDirectory);
  if (!ReadProfileString(settings, section, key).empty()) return;
  // Failing to remember the directory costs the user nothing but a dialog
  // that opens elsewhere next time; it is not worth a message.
  WriteProfileString(settings, section, key, DirectoryPart(chosenPath));
  app.openFileDialog.initialDirectory = ReadProfileString(settings, section, key);
}

// Makes the backup of the opened file unless one exists. False, after telling
// the user why, when there is none and none could be made.
bool EnsureBackup(App& app) {
  const std::string backup =
      DirectoryPart(app.openFileDialog.chosenPath) + Text(TextId::kBackupFileName);
  if (FileExists(backup)) return true;
  std::string bytes;
  Status made = app.openFileSlots.parameterFile.ReadAll(&bytes);
  if (made.ok()) made = CreateNewFile(backup, bytes);
  // Another program may have made it meanwhile; then it is the backup.
  if (made.ok() || FileExists(backup)) return true;
  app.view.ShowMessage(WithReason(Text(TextId::kMsgCannotCreateBackup), made.reason()));
  return false;
}

// Ends a save: what could not be written stays pending and is reported.
void FinishSave(App& app, std::vector<ParameterEntry> notWritten) {
  app.sourceState.editConfirmed = 0;
  app.pendingEdits = std::move(notWritten);
  if (app.pendingEdits.empty()) {
    app.view.EnableMenuItem(MenuCommand::kSave, false);
  } else {
    app.view.ShowMessage(
        FormatText(TextId::kMsgEditsNotWritten, {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))}));
  }
}

void SaveToFile(App& app) {
  if (!EnsureBackup(app)) return;
  File& file = app.openFileSlots.parameterFile;
  std::vector<ParameterEntry> notWritten;
  for (const ParameterEntry& edit : app.pendingEdits) {
    if (!WriteFileInteger(app.view, file, FormatDecimal(edit.location), FormatDecimal(edit.value))) {
      notWritten.push_back(edit);
    }
  }
  // A value is only saved once it is on the disk.
  if (!file.Flush().ok()) notWritten = app.pendingEdits;
  FinishSave(app, std::move(notWritten));
}

void SaveToGame(App& app) {
  const ProcessIdentity game{app.gameTarget.processId, app.gameTarget.processStartTime};
  std::vector<ParameterEntry> notWritten;
  for (const ParameterEntry& edit : app.pendingEdits) {
    if (WriteDword(app.memory, game, static_cast<TargetAddress>(edit.location), edit.value) != 1) {
      notWritten.push_back(edit);
    }
  }
  FinishSave(app, std::move(notWritten));
}

}  // namespace

void OpenParameterFile(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kNone) return;
  app.sourceState.sourceMode = SourceMode::kFile;
  app.view.EnableMenuItem(MenuCommand::kAttach, false);
  app.view.EnableMenuItem(MenuCommand::kDetach, true);

  const OpenFileRequest request{app.openFileDialog.filterDescription,
                                app.openFileDialog.filterPattern,
                                app.openFileDialog.initialDirectory};
  const std::optional<std::string> chosen = app.view.RunOpenFileDialog(request);
  if (!chosen) return;
  app.openFileDialog.chosenPath = *chosen;
  RememberDirectory(app, *chosen);

  LoadedParameterFile loaded = LoadParameterFile(app.view, AppSettingsPath(app), *chosen,
                                                 app.gameTarget.layouts.front());
  if (!loaded.file.IsOpen()) {
    app.view.ShowMessage(WithReason(FormatText(TextId::kMsgCannotOpenFile, {*chosen}),
                                    loaded.openResult.reason()));
    return;
  }
  app.fileParameterTable = std::move(loaded.table);
  app.openFileSlots.parameterFile = std::move(loaded.file);

  const FileParameterTable& table = app.fileParameterTable;
  std::vector<const ParameterEntry*> rows;
  for (const ParameterEntry& entry : table.singles) rows.push_back(&entry);
  for (const ParameterEntry& entry : table.pairs) rows.push_back(&entry);
  AppendRows(app.view, rows, table.maxNameLength);
  LearnStockImage(app, *chosen);
}

void SaveChanges(App& app) {
  if (app.sourceState.sourceMode == SourceMode::kLive) {
    SaveToGame(app);
  } else if (app.sourceState.sourceMode == SourceMode::kFile) {
    SaveToFile(app);
  }
}

}  // namespace tarnwick
