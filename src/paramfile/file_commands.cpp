#include "paramfile/file_commands.hpp"

#include "listedit/list_rows.hpp"
#include "paramfile/parameter_file.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/gbk_text.hpp"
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
  const std::string folder = DirectoryPart(chosenPath);
  // The settings file holds GBK text: a folder whose name GBK cannot hold
  // would be remembered as another one. Not remembering it only costs a
  // dialog that opens elsewhere next time, which the user is told once.
  if (!PathIsPlainGbk(folder)) {
    if (!app.fileAccess.toldFolderNotRemembered) {
      app.fileAccess.toldFolderNotRemembered = true;
      app.view.ShowMessage(FormatText(TextId::kMsgFolderNotRemembered, {folder}));
    }
    return;
  }
  // Failing to write it is not worth a message, for the same reason.
  WriteProfileString(settings, section, key, folder);
  app.openFileDialog.initialDirectory = ReadProfileString(settings, section, key);
}

// Undoes what entering file mode did, for an open that failed after the
// dialog: with no file there is nothing to detach from, so the program goes
// back to no source, where opening and attaching work again.
Outcome ReturnToNoSource(App& app, Outcome failed) {
  app.sourceState.sourceMode = SourceMode::kNone;
  SetCommandEnabled(app, Command::kAttach, true);
  SetCommandEnabled(app, Command::kDetach, false);
  return failed;
}

}  // namespace

void ReportSeekFailures(App& app, int count) {
  for (int i = 0; i < count; ++i) app.view.ShowMessage(Text(TextId::kMsgSeekFailed));
}

Outcome FileEditWriter::Begin() {
  const std::string& path = app_.openFileDialog.chosenPath;
  File& file = app_.openFileSlots.parameterFile;
  const FileFacts& opened = app_.openFileSlots.parameterFileFacts;
  if (file.IsOpen() && !file.IsWritable()) {
    return Outcome::Failed(TextId::kMsgFileReadOnly, {path}, file.WhyReadOnly(), true);
  }
  // The edits were made against the file as it was opened. Written into a
  // file that was moved, replaced or cut short meanwhile, they would land in
  // the wrong file or grow it back with zeros. Checked before the backup and
  // again after it, right before the first write, since making the backup
  // takes time in which the file can be replaced.
  auto unchanged = [&]() -> std::optional<Outcome> {
    if (!file.IsOpen()) return std::nullopt;
    FileFacts now;
    FileFacts atPath;
    const Status nowKnown = file.Facts(&now);
    const Status atPathKnown = FactsAt(path, &atPath);
    if (!nowKnown.ok() || !atPathKnown.ok() || now.identity != opened.identity ||
        atPath.identity != opened.identity ||
        now.length != app_.openFileSlots.parameterFileLength) {
      return Outcome::Failed(TextId::kMsgParameterFileChanged, {path},
                             atPathKnown.ok() ? Status::IoError(path) : atPathKnown);
    }
    return std::nullopt;
  };
  if (std::optional<Outcome> changed = unchanged()) return *changed;

  // An existing backup counts only when it can be the whole file; a file of
  // another length is left alone for the user to move away.
  const std::string backup = DirectoryPart(path) + Text(TextId::kBackupFileName);
  auto existingBackup = [&]() -> std::optional<Outcome> {
    FileFacts facts;
    if (!FactsAt(backup, &facts).ok() || !facts.regular) return std::nullopt;
    if (facts.length == opened.length) return Outcome::Done();
    return Outcome::Failed(TextId::kMsgBackupIncomplete, {backup}, Status::IoError(backup));
  };
  // The backup's name is the game file's own; beside a file of another name
  // a backup this session did not make may have been made for another file.
  auto warnIfForeign = [&]() {
    const std::string_view name = std::string_view(path).substr(DirectoryPart(path).size());
    if (!app_.openFileSlots.backupAccountedFor &&
        !EqualsIgnoringAsciiCase(name, Text(TextId::kParameterFileName))) {
      app_.view.ShowWarning(FormatText(TextId::kMsgBackupMayBelongElsewhere, {backup}));
    }
    app_.openFileSlots.backupAccountedFor = true;
  };
  std::optional<Outcome> found = existingBackup();
  if (!found) {
    std::string bytes;
    Status made = file.ReadAll(&bytes);
    if (made.ok()) made = CreateNewFile(backup, bytes);
    if (made.ok()) {
      found = Outcome::Done();
      app_.openFileSlots.backupAccountedFor = true;
    } else if (made.code() == Status::Code::kAlreadyExists) {
      // Another program made one meanwhile; it counts as any other.
      found = existingBackup();
      if (found && found->done()) warnIfForeign();
    }
    // Any other failure, even one after the backup was put in place (its
    // folder not synced), leaves a backup that may not survive a crash.
    if (!found) return Outcome::Failed(TextId::kMsgCannotCreateBackup, {}, made, true);
  } else if (found->done()) {
    warnIfForeign();
  }
  if (!found->done()) return *found;
  if (std::optional<Outcome> changed = unchanged()) return *changed;
  return Outcome::Done();
}

Status FileEditWriter::Write(const ParameterEntry& edit) {
  const ValueAccess written = WriteFileInteger(app_.openFileSlots.parameterFile,
                                               FormatDecimal(edit.location),
                                               FormatDecimal(edit.value));
  switch (written) {
    case ValueAccess::kDone:
      return Status::OK();
    case ValueAccess::kNoFile:
      return Status::InvalidArgument(Text(TextId::kReasonFileNotOpen));
    case ValueAccess::kSeekFailed:
      ReportSeekFailures(app_, 1);
      return Status::IoError(Text(TextId::kMsgSeekFailed));
    case ValueAccess::kFailed:
      break;
  }
  return Status::IoError(std::string());
}

Status FileEditWriter::Finish() {
  File& file = app_.openFileSlots.parameterFile;
  const Status flushed = file.Flush();
  // A value saved past the end of a short file grew it; the next save
  // expects the file as this one left it.
  FileFacts now;
  if (file.Facts(&now).ok()) app_.openFileSlots.parameterFileLength = now.length;
  return flushed;
}

Outcome RereadParameterFile(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kFile || !app.openFileSlots.parameterFile.IsOpen()) {
    return Outcome::Refused();
  }
  const std::string path = app.openFileDialog.chosenPath;
  LoadedParameterFile loaded = LoadParameterFile(AppSettingsPath(app), path, app.gameTarget.layouts.front(),
                                                 app.fileAccess.openForWriting);
  if (!loaded.file.IsOpen()) {
    return Outcome::Failed(TextId::kMsgCannotOpenFile, {path}, loaded.openResult, true);
  }
  if (!loaded.content) return Outcome::Failed(TextId::kMsgCannotOpenFile, {path}, loaded.readResult, true);
  ReportSeekFailures(app, loaded.seekFailures);
  const FileParameterTable before = std::move(app.fileParameterTable);
  app.fileParameterTable = std::move(loaded.table);
  app.openFileSlots.parameterFile = std::move(loaded.file);
  app.openFileSlots.parameterFileFacts = loaded.openedFacts;
  app.openFileSlots.parameterFileLength = loaded.openedFacts.length;
  LearnStockImage(app, path);
  app.knownStockImage = FindStockImage(app);
  const int changed = RelistAfterReread(app, before);
  app.lastSaveResult = FormatText(TextId::kStatusFileRead, {FormatDecimal(changed)});
  return Outcome::Done();
}

Outcome OpenParameterFile(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kNone) return Outcome::Refused();
  app.sourceState.sourceMode = SourceMode::kFile;
  SetCommandEnabled(app, Command::kAttach, false);
  SetCommandEnabled(app, Command::kDetach, true);

  const OpenFileRequest request{app.openFileDialog.filterDescription,
                                app.openFileDialog.filterPattern,
                                app.openFileDialog.initialDirectory};
  const std::optional<std::string> chosenBySystem = app.view.RunOpenFileDialog(request);
  if (!chosenBySystem) return Outcome::Done();
  // A path the core cannot hold exactly would, in a lossy form, name
  // another file.
  const std::optional<std::string> chosen = PathFromSystem(*chosenBySystem);
  if (!chosen) {
    return ReturnToNoSource(
        app, Outcome::Failed(TextId::kMsgPathNotGbk, {Utf8ToGbkLossy(*chosenBySystem)},
                             Status::InvalidArgument(Text(TextId::kReasonPathNotConvertible))));
  }
  app.openFileDialog.chosenPath = *chosen;
  if (app.fileAccess.rememberDirectory) RememberDirectory(app, *chosen);

  LoadedParameterFile loaded = LoadParameterFile(AppSettingsPath(app), *chosen, app.gameTarget.layouts.front(),
                                                 app.fileAccess.openForWriting);
  if (!loaded.file.IsOpen()) {
    return ReturnToNoSource(
        app, Outcome::Failed(TextId::kMsgCannotOpenFile, {*chosen}, loaded.openResult, true));
  }
  // Values that could not be read would all list as -1, which is no value
  // of the file.
  if (!loaded.content) {
    return ReturnToNoSource(
        app, Outcome::Failed(TextId::kMsgCannotOpenFile, {*chosen}, loaded.readResult, true));
  }
  ReportSeekFailures(app, loaded.seekFailures);
  app.fileParameterTable = std::move(loaded.table);
  app.openFileSlots.parameterFile = std::move(loaded.file);
  app.openFileSlots.parameterFileFacts = loaded.openedFacts;
  app.openFileSlots.parameterFileLength = loaded.openedFacts.length;
  app.openFileSlots.backupAccountedFor = false;
  LearnStockImage(app, *chosen);
  app.knownStockImage = FindStockImage(app);
  ShowListRows(app, ListRowsOf(app.fileParameterTable, SourceMode::kFile));
  return Outcome::Done();
}

}  // namespace tarnwick
