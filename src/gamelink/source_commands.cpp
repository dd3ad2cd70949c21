#include "gamelink/source_commands.hpp"

#include <array>

#include "process/primitives.hpp"
#include "listedit/list_rows.hpp"
#include "shell/byte_order.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// The live table is the file image's singles 6 and the 467 pairs: from the
// sixth single to the last pair's value, 3,740 bytes.
constexpr int kLiveSingle = 6;
constexpr int kLivePairs = 467;
constexpr std::size_t kLiveTableBytes = 8 * kLivePairs + 4;

ParameterEntry LiveEntry(const std::string& settings, const std::string& key,
                         std::int32_t location, std::int32_t value) {
  const CatalogueEntry catalogue = ReadParameterCatalogueEntry(settings, key);
  return {catalogue.name, catalogue.comment, value, location};
}

}  // namespace

void AttachGame(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kNone) return;
  const ProcessIdentity game = FindProcessId(app.memory, app.gameTarget.processName);
  app.gameTarget.processId = game.id;
  app.gameTarget.processStartTime = game.startTime;
  if (game.id == ProcessIdentity::kNone) {
    app.view.ShowMessage(Text(TextId::kMsgGameNotRunning));
    return;
  }

  const std::int32_t anchor = app.gameTarget.layouts.front().liveAnchorAddress;
  std::array<unsigned char, kLiveTableBytes> bytes{};
  const Status read =
      app.memory.Read(game, static_cast<TargetAddress>(anchor), bytes.data(), bytes.size());
  if (!read.ok()) {
    app.view.ShowMessage(FormatText(TextId::kMsgCannotReadGame, {read.reason()}));
    return;
  }

  app.sourceState.sourceMode = SourceMode::kLive;
  app.view.EnableMenuItem(MenuCommand::kOpen, false);
  app.view.EnableMenuItem(MenuCommand::kDetach, true);

  const std::string settings = AppSettingsPath(app);
  LiveParameterTable& table = app.liveParameterTable;
  table.singles.assign(6, ParameterEntry());
  table.singles[kLiveSingle - 1] = LiveEntry(settings, SingleCatalogueKey(kLiveSingle), anchor, Int32FromLittleEndian(&bytes[0]));
  table.pairs.clear();
  for (int j = 1; j <= kLivePairs; ++j) {
    const std::size_t offset = 8 * static_cast<std::size_t>(j - 1) + 8;
    const auto location = static_cast<std::int32_t>(static_cast<std::uint32_t>(anchor) + offset);
    table.pairs.push_back(LiveEntry(settings, PairCatalogueKey(j), location, Int32FromLittleEndian(&bytes[offset])));
  }
  table.maxNameLength = LongestNameLength(table.singles, table.pairs);

  std::vector<const ParameterEntry*> rows{&table.singles[kLiveSingle - 1]};
  for (const ParameterEntry& entry : table.pairs) rows.push_back(&entry);
  AppendRows(app.view, rows, table.maxNameLength);
}

void DetachSource(App& app) {
  app.view.EnableMenuItem(MenuCommand::kSave, false);
  app.sourceState.sourceMode = SourceMode::kNone;
  app.sourceState.editConfirmed = 0;
  app.pendingEdits.clear();
  app.view.DeleteAllRows();
  app.fileParameterTable = FileParameterTable();
  app.liveParameterTable = LiveParameterTable();
  app.view.EnableMenuItem(MenuCommand::kAttach, true);
  app.view.EnableMenuItem(MenuCommand::kOpen, true);
  app.view.EnableMenuItem(MenuCommand::kDetach, false);
  app.openFileSlots.parameterFile.Close();
  app.openFileSlots.stockCopy.Close();
}

}  // namespace tarnwick
