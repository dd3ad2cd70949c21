#include "gamelink/source_commands.hpp"

#include <array>

#include "process/game_link.hpp"
#include "process/primitives.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/byte_order.hpp"
#include "shell/number_text.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// The live table is the file image's singles 6 and the 467 pairs: from the
// sixth single to the last pair's value, 3,740 bytes.
constexpr int kLiveSingle = 6;
constexpr int kLivePairs = 467;
constexpr std::size_t kLiveTableBytes = 8 * kLivePairs + 4;

ParameterEntry LiveEntry(const ParameterCatalogue& settings, const std::string& key,
                         std::int32_t location, std::int32_t value) {
  const CatalogueEntry catalogue = settings.Entry(key);
  return {catalogue.name, catalogue.comment, value, location};
}

// The process an attach links to: the chosen one, else the first named as
// the game; id 0 when there is none.
ProcessIdentity GameToAttach(App& app) {
  if (app.gameTarget.chosenProcessId != ProcessIdentity::kNone) {
    return {app.gameTarget.chosenProcessId, 0};
  }
  return FindProcessId(app.memory, app.gameTarget.processName);
}

// Finds the game and links the App to it, replacing the link of any earlier
// attach even when no game is found. Fails with "游戏尚未运行" when there is
// none: a chosen process that does not run, or a game that ended between
// being found and being linked, is a game that is not running.
Outcome FindAndLinkGame(App& app) {
  const ProcessIdentity game = GameToAttach(app);
  LinkGame(app, game);
  if (game.id == ProcessIdentity::kNone) {
    return Outcome::Failed(TextId::kMsgGameNotRunning, {}, NoProcessStatus());
  }
  const Status linked = GameLink(app).Check();
  if (linked.code() == Status::Code::kNoProcess || linked.code() == Status::Code::kProcessGone) {
    return Outcome::Failed(TextId::kMsgGameNotRunning, {}, linked);
  }
  return Outcome::Done();
}

// Reads the game's live table in one transfer through the App's link into
// `table`, named from the catalogue of the settings file.
Outcome ReadLiveTable(App& app, LiveParameterTable* table) {
  const std::int32_t anchor = app.gameTarget.layouts.front().liveAnchorAddress;
  std::array<unsigned char, kLiveTableBytes> bytes{};
  const Status read =
      GameLink(app).Read(static_cast<TargetAddress>(anchor), bytes.data(), bytes.size());
  if (!read.ok()) return Outcome::Failed(TextId::kMsgCannotReadGame, {read.reason()}, read);

  const ParameterCatalogue settings(AppSettingsPath(app));
  table->singles.assign(6, ParameterEntry());
  table->singles[kLiveSingle - 1] =
      LiveEntry(settings, SingleCatalogueKey(kLiveSingle), anchor, Int32FromLittleEndian(&bytes[0]));
  table->pairs.clear();
  for (int j = 1; j <= kLivePairs; ++j) {
    const std::size_t offset = 8 * static_cast<std::size_t>(j - 1) + 8;
    const auto location = static_cast<std::int32_t>(static_cast<std::uint32_t>(anchor) + offset);
    table->pairs.push_back(
        LiveEntry(settings, PairCatalogueKey(j), location, Int32FromLittleEndian(&bytes[offset])));
  }
  table->maxNameLength = LongestNameLength(table->singles, table->pairs);
  return Outcome::Done();
}

// Whether the attached game is known to have ended, or its link says so now.
bool AttachedGameGone(App& app) {
  if (app.gameExited || !app.gameLink) return true;
  const Status running = app.gameLink->Check();
  return running.code() == Status::Code::kProcessGone || running.code() == Status::Code::kNoProcess;
}

}  // namespace

Outcome AttachGame(App& app) {
  // A game that exited while attached: its next run is attached to, with
  // the edits still pending.
  if (app.sourceState.sourceMode == SourceMode::kLive && AttachedGameGone(app)) return RereadGame(app);
  if (app.sourceState.sourceMode != SourceMode::kNone) return Outcome::Refused();
  if (Outcome found = FindAndLinkGame(app); !found.done()) return found;
  LiveParameterTable table;
  if (Outcome read = ReadLiveTable(app, &table); !read.done()) return read;

  app.sourceState.sourceMode = SourceMode::kLive;
  SetCommandEnabled(app, Command::kOpen, false);
  SetCommandEnabled(app, Command::kDetach, true);
  app.liveParameterTable = std::move(table);
  app.gameExited = false;
  app.knownStockImage = FindStockImage(app);
  ShowListRows(app, ListRowsOf(app.liveParameterTable, SourceMode::kLive));
  return Outcome::Done();
}

Outcome RereadGame(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kLive) return Outcome::Refused();
  if (AttachedGameGone(app)) {
    if (Outcome found = FindAndLinkGame(app); !found.done()) {
      app.gameExited = true;
      if (app.pendingEdits.empty()) return found;
      return Outcome::Failed(TextId::kMsgGameGoneEditsKept,
                             {FormatDecimal(static_cast<std::int64_t>(app.pendingEdits.size()))},
                             found.cause);
    }
  }
  LiveParameterTable table;
  if (Outcome read = ReadLiveTable(app, &table); !read.done()) return read;
  const LiveParameterTable before = std::move(app.liveParameterTable);
  app.liveParameterTable = std::move(table);
  app.gameExited = false;
  const int changed = RelistAfterReread(app, before);
  app.lastSaveResult = FormatText(TextId::kStatusGameRead, {FormatDecimal(changed)});
  return Outcome::Done();
}

Outcome DetachSource(App& app) {
  SetCommandEnabled(app, Command::kSave, false);
  app.sourceState.sourceMode = SourceMode::kNone;
  app.sourceState.editConfirmed = 0;
  app.pendingEdits.clear();
  ShowListRows(app, {});
  app.knownStockImage.reset();
  app.fileParameterTable = FileParameterTable();
  app.liveParameterTable = LiveParameterTable();
  SetCommandEnabled(app, Command::kAttach, true);
  SetCommandEnabled(app, Command::kOpen, true);
  SetCommandEnabled(app, Command::kDetach, false);
  app.openFileSlots.parameterFile.Close();
  app.openFileSlots.stockCopy.Close();
  return Outcome::Done();
}

Status GameEditWriter::Write(const ParameterEntry& edit) {
  const auto bytes = LittleEndianBytes(edit.value);
  return GameLink(app_).Write(static_cast<TargetAddress>(edit.location), bytes.data(), bytes.size());
}

}  // namespace tarnwick
