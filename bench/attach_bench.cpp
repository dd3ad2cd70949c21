// Attaching to the game ("Attch to San12"), against the stand-in game running
// as a second process under a name of its own.
#include <memory>

#include "bare_transfers.hpp"
#include "bench_files.hpp"
#include "bench_standin.hpp"
#include "bench_view.hpp"
#include "benchmarks.hpp"
#include "comparison.hpp"
#include "controller/commands.hpp"
#include "process/primitives.hpp"
#include "process/process_memory.hpp"
#include "listedit/list_rows.hpp"
#include "shell/app.hpp"
#include "shell/byte_order.hpp"
#include "shell/settings.hpp"
#include "support/renamed_standin.hpp"

namespace tarnwick::bench {
namespace {

constexpr int kRows = 468;
constexpr int kLivePairs = 467;
constexpr std::size_t kLiveTableBytes = 8 * kLivePairs + 4;  // single 6 to the last pair

// The settings, the process memory and the game's name and anchor, as the
// program has them after start-up.
struct Setup {
  explicit Setup(const std::string& gameName) {
    StartSession(app);
    app.gameTarget.processName = gameName;
  }
  const BenchFiles& files = FilesFor(k40KB);
  BenchView view;
  std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  App app{view, *memory, files.programDirectory()};

  TargetAddress anchor() const {
    return static_cast<TargetAddress>(app.gameTarget.layouts.front().liveAnchorAddress);
  }
  std::string settings() const { return files.settingsPath(); }
};

// Names the live table's rows from `names` and lists them, as the attach
// handler does; `valueAt(offset)` gives the value at `offset` from the anchor.
template <typename Names, typename ValueAt>
void ListLiveTable(BenchView& view, TargetAddress anchor, Names names, ValueAt valueAt) {
  LiveParameterTable table;
  table.singles.assign(6, ParameterEntry());
  const CatalogueEntry single = names(SingleCatalogueKey(6));
  table.singles[5] = {single.name, single.comment, valueAt(0), static_cast<std::int32_t>(anchor)};
  for (int j = 1; j <= kLivePairs; ++j) {
    const std::uint32_t offset = 8 * static_cast<std::uint32_t>(j - 1) + 8;
    const CatalogueEntry pair = names(PairCatalogueKey(j));
    table.pairs.push_back(
        {pair.name, pair.comment, valueAt(offset), static_cast<std::int32_t>(anchor + offset)});
  }
  table.maxNameLength = LongestNameLength(table.singles, table.pairs);
  view.SetRows(ListRowsOf(table, SourceMode::kLive));
}

// The whole attach handler, through the controller; detaching between two
// attaches is not timed.
void AttachOurs(benchmark::State& state) {
  testing::RenamedStandin* standin = Standin(state);
  if (standin == nullptr) return;
  Setup setup(standin->name());
  for (auto _ : state) {
    RunCommand(setup.app, Command::kAttach);
    state.PauseTiming();
    const bool listed = setup.view.rows == kRows && !setup.view.lastMessage;
    RunCommand(setup.app, Command::kDetach);
    state.ResumeTiming();
    if (!listed) {
      state.SkipWithError(setup.view.lastMessage ? setup.view.lastMessage->c_str()
                                                 : "not every row was listed");
      break;
    }
  }
}

// Every value read by a transfer of its own (each opens the process's memory
// file, reads 4 bytes and closes it), with the catalogue parsed once.
void AttachPerWord(benchmark::State& state) {
  testing::RenamedStandin* standin = Standin(state);
  if (standin == nullptr) return;
  Setup setup(standin->name());
  for (auto _ : state) {
    const ProcessIdentity game = FindProcessId(*setup.memory, standin->name());
    if (game.id == ProcessIdentity::kNone) {
      state.SkipWithError("the stand-in was not found");
      break;
    }
    const std::unique_ptr<ProcessLink> perWord = PerTransferLink(game.id);
    const ParameterCatalogue catalogue(setup.settings());
    ListLiveTable(
        setup.view, setup.anchor(), [&](const std::string& key) { return catalogue.Entry(key); },
        [&](std::uint32_t offset) { return ReadDword(*perWord, setup.anchor() + offset); });
  }
  if (setup.view.rows != kRows) state.SkipWithError("not every row was listed");
}

// One transfer for the values, but the settings file read and parsed again
// for every name.
void AttachPerKey(benchmark::State& state) {
  testing::RenamedStandin* standin = Standin(state);
  if (standin == nullptr) return;
  Setup setup(standin->name());
  for (auto _ : state) {
    const ProcessIdentity game = FindProcessId(*setup.memory, standin->name());
    unsigned char bytes[kLiveTableBytes];
    if (!setup.memory->Link(game)->Read(setup.anchor(), bytes, sizeof bytes).ok()) {
      state.SkipWithError("cannot read the stand-in");
      break;
    }
    const std::string settings = setup.settings();
    ListLiveTable(
        setup.view, setup.anchor(),
        [&](const std::string& key) { return ReadParameterCatalogueEntry(settings, key); },
        [&](std::uint32_t offset) { return Int32FromLittleEndian(&bytes[offset]); });
  }
  if (setup.view.rows != kRows) state.SkipWithError("not every row was listed");
}

// The least any way must do: find the process, one transfer of the table
// (a bare system call), one read and parse of the catalogue.
void AttachFloor(benchmark::State& state) {
  testing::RenamedStandin* standin = Standin(state);
  if (standin == nullptr) return;
  Setup setup(standin->name());
  for (auto _ : state) {
    const ProcessIdentity game = FindProcessId(*setup.memory, standin->name());
    unsigned char bytes[kLiveTableBytes];
    if (!MemoryFile(game.id).Read(setup.anchor(), bytes, sizeof bytes)) {
      state.SkipWithError("cannot read the stand-in");
      break;
    }
    const ParameterCatalogue catalogue(setup.settings());
    benchmark::DoNotOptimize(catalogue);
    benchmark::DoNotOptimize(bytes);
  }
}

}  // namespace

void RegisterAttachBenchmarks() {
  const std::string work = "Attach to the stand-in game, 40 KB catalogue";
  RegisterWay(work, Way::kOurs, "the whole attach handler", AttachOurs);
  RegisterWay(work, Way::kNaive, "468 per-word transfers (open, read, close each)",
              AttachPerWord);
  RegisterWay(work, Way::kNaive, "re-read + re-parse the catalogue per key", AttachPerKey);
  RegisterWay(work, Way::kFloor, "find the process + one transfer + one catalogue parse",
              AttachFloor);
}

}  // namespace tarnwick::bench
