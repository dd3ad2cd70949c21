#include "paramfile/stock_image.hpp"

#include "listedit/list_rows.hpp"
#include "listedit/pending_edits.hpp"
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
// location the row stores; nullopt for a row without a counterpart.
std::optional<ParameterEntry> StockEntryForRow(const App& app, const FileParameterTable& stock,
                                               int row) {
  if (row < 0) return std::nullopt;
  const auto r = static_cast<std::size_t>(row);
  if (app.sourceState.sourceMode == SourceMode::kLive) {
    std::optional<ParameterEntry> entry;
    if (r == 0 && stock.singles.size() >= 6) entry = stock.singles[5];
    if (r >= 1 && r <= stock.pairs.size()) entry = stock.pairs[r - 1];
    if (entry) {
      entry->location = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(entry->location) +
          static_cast<std::uint32_t>(app.gameTarget.layouts.front().fileBaseAddress));
    }
    return entry;
  }
  if (r < 6) {
    if (r < stock.singles.size()) return stock.singles[r];
    return std::nullopt;
  }
  if (r - 6 < stock.pairs.size()) return stock.pairs[r - 6];
  return std::nullopt;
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
      ReplaceFileContents(StockCopyPath(app), *stock);
      return;
    }
  }
}

void RestoreStockValues(App& app) {
  const std::vector<int> selected = app.view.SelectedRows();
  const std::optional<std::string> image = FindStockImage(app);
  if (!image) {
    app.view.ShowMessage(Text(TextId::kMsgNoStockImage));
    return;
  }
  // The copy is rewritten from the verified image each time; the previous
  // load's file is closed first so that the copy can be replaced.
  const std::string path = StockCopyPath(app);
  app.openFileSlots.stockCopy.Close();
  ReplaceFileContents(path, *image);
  LoadedParameterFile stock = LoadParameterFile(app.view, AppSettingsPath(app), path,
                                                app.gameTarget.layouts.front());
  // What is restored must be what was verified, whatever stands at the path.
  std::string loaded;
  if (!stock.file.ReadAll(&loaded).ok() || !IsStockImage(app, loaded)) {
    app.view.ShowMessage(Text(TextId::kMsgNoStockImage));
    return;
  }
  app.openFileSlots.stockCopy = std::move(stock.file);
  if (selected.empty()) return;

  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  if (maxNameLength < 0) return;
  app.sourceState.editConfirmed = 1;
  for (int row : selected) {
    const std::optional<ParameterEntry> entry = StockEntryForRow(app, stock.table, row);
    if (!entry) continue;
    RewriteListRow(app.view, row, *entry, maxNameLength);
    RecordPendingEdit(app.pendingEdits, *entry);
  }
  app.view.EnableMenuItem(MenuCommand::kSave, true);
}

}  // namespace tarnwick
