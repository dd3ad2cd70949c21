#include "paramfile/stock_image.hpp"

#include "listedit/edit_history.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/file_commands.hpp"
#include "paramfile/parameter_file.hpp"
#include "shell/sha256.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

std::optional<std::string> ReadIfStock(const App& app, const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes).ok() || !IsStockImage(app, bytes)) return std::nullopt;
  return bytes;
}

// The stock table's entry for list row `row` in the current mode, with the
// location the row keeps; nullopt for a row without a counterpart.
std::optional<ParameterEntry> StockEntryForRow(const App& app, const FileParameterTable& stock,
                                               int row) {
  const ParameterEntry* found = EntryAtRow(stock, app.sourceState.sourceMode, row);
  if (!found) return std::nullopt;
  ParameterEntry entry = *found;
  if (app.sourceState.sourceMode == SourceMode::kLive) {
    entry.location = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(entry.location) +
        static_cast<std::uint32_t>(app.gameTarget.layouts.front().fileBaseAddress));
  }
  return entry;
}

}  // namespace

std::string StockCopyPath(const App& app) {
  return JoinPath(app.programDirectory, Text(TextId::kStockCopyFileName));
}

bool IsStockImage(const App& app, std::string_view bytes) {
  return !app.stockImage.expectedDigest.empty() && Sha256Hex(bytes) == app.stockImage.expectedDigest;
}

std::optional<std::string> FindStockImage(const App& app) {
  if (!app.stockImage.builtIn.empty() && IsStockImage(app, app.stockImage.builtIn)) {
    return app.stockImage.builtIn;
  }
  return ReadIfStock(app, StockCopyPath(app));
}

void LearnStockImage(App& app, const std::string& path) {
  if (FindStockImage(app)) return;
  for (const std::string& candidate :
       {path, DirectoryPart(path) + Text(TextId::kBackupFileName)}) {
    if (const std::optional<std::string> stock = ReadIfStock(app, candidate)) {
      if (app.fileAccess.writeStockCopy) {
        ReplaceFileContents(StockCopyPath(app), *stock);
      } else {
        // Known for this session only, as if built in.
        app.stockImage.builtIn = *stock;
      }
      return;
    }
  }
}

Outcome RestoreStockValues(App& app, const std::vector<int>& selectedRows) {
  const std::optional<std::string> image = FindStockImage(app);
  if (!image) return Outcome::Failed(TextId::kMsgNoStockImage);
  FileParameterTable stockTable;
  if (app.fileAccess.writeStockCopy) {
    // The copy is rewritten from the verified image each time; the previous
    // load's file is closed first so that the copy can be replaced.
    const std::string path = StockCopyPath(app);
    app.openFileSlots.stockCopy.Close();
    ReplaceFileContents(path, *image);
    LoadedParameterFile stock =
        LoadParameterFile(AppSettingsPath(app), path, app.gameTarget.layouts.front());
    ReportSeekFailures(app, stock.seekFailures);
    // What is restored must be what was verified, whatever stands at the path:
    // the very bytes the table's values were taken from.
    if (!stock.content || !IsStockImage(app, *stock.content)) {
      return Outcome::Failed(TextId::kMsgNoStockImage);
    }
    app.openFileSlots.stockCopy = std::move(stock.file);
    stockTable = std::move(stock.table);
  } else {
    stockTable = ParameterTableOfImage(AppSettingsPath(app), *image, app.gameTarget.layouts.front());
  }
  if (!app.knownStockImage) {
    // Found only now (the copy was put beside the program meanwhile): the
    // rows learn their stock values.
    app.knownStockImage = *image;
    RefreshListMarks(app);
  }
  if (selectedRows.empty()) return Outcome::Done();

  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (maxNameLength < 0) return Outcome::Refused();
  app.sourceState.editConfirmed = 1;
  // The rows of one restore are one step, undone and redone together.
  EditStep step;
  for (int row : ListedRows(app, selectedRows)) {
    const std::optional<ParameterEntry> entry = StockEntryForRow(app, stockTable, row);
    if (!entry) continue;
    ApplyPendingEditInStep(app, row, *entry, maxNameLength, step);
  }
  RecordEditStep(app, std::move(step));
  SetCommandEnabled(app, Command::kSave, true);
  return Outcome::Done();
}

}  // namespace tarnwick
