// Writing one 4-byte value into a writable page of the game, as saving an
// edit in live mode does, with the stand-in listing about 50 mappings (as
// it does by itself) and about 4,000 (a game under Wine lists hundreds).
#include <memory>
#include <string>

#include "bare_transfers.hpp"
#include "bench_files.hpp"
#include "bench_standin.hpp"
#include "bench_view.hpp"
#include "benchmarks.hpp"
#include "comparison.hpp"
#include "controller/commands.hpp"
#include "process/game_link.hpp"
#include "process/primitives.hpp"
#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick::bench {
namespace {

// Single 6 of the parameter image: a value that saving writes.
constexpr TargetAddress kValue = 0x035F9BF0;

// The mappings each work asks of the stand-in beyond its own, and how many
// it must then list in all.
struct Mappings {
  int extra;
  std::size_t least;
  std::size_t most;
};
constexpr Mappings kFew{0, 20, 100};
constexpr Mappings kMany{3950, 3900, 4100};

// The stand-in for `mappings`, checked to list as many as the work says;
// nullptr (after failing `state`) otherwise.
testing::RenamedStandin* StandinWith(benchmark::State& state, const Mappings& mappings) {
  testing::RenamedStandin* standin = Standin(state, mappings.extra);
  if (standin == nullptr) return nullptr;
  const std::size_t listed = CountMappings(standin->process().id());
  if (listed < mappings.least || listed > mappings.most) {
    state.SkipWithError(("the stand-in lists " + std::to_string(listed) + " mappings").c_str());
    return nullptr;
  }
  return standin;
}

// Through the link the attach made, as saving writes each value.
void WriteOurs(benchmark::State& state, const Mappings& mappings) {
  testing::RenamedStandin* standin = StandinWith(state, mappings);
  if (standin == nullptr) return;
  const BenchFiles& files = FilesFor(k40KB);
  BenchView view;
  const std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  App app(view, *memory, files.programDirectory());
  StartSession(app);
  app.gameTarget.processName = standin->name();
  app.gameTarget.chosenProcessId = standin->process().id();
  RunCommand(app, Command::kAttach);
  if (view.lastMessage) {
    state.SkipWithError(view.lastMessage->c_str());
    return;
  }
  std::int32_t value = 0;
  for (auto _ : state) {
    if (WriteDword(GameLink(app), kValue, ++value) != 1) {
      state.SkipWithError("the write failed");
      break;
    }
  }
}

// Every write opens the process, checks its start time, reads and parses
// all of its mappings and then writes, as the program once did.
void WriteCheckingAll(benchmark::State& state, const Mappings& mappings) {
  testing::RenamedStandin* standin = StandinWith(state, mappings);
  if (standin == nullptr) return;
  const std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  const ProcessIdentity game = memory->FindProcess(standin->name());
  std::int32_t value = 0;
  for (auto _ : state) {
    ++value;
    if (!WriteCheckingEverything(game, kValue, &value, sizeof value)) {
      state.SkipWithError("the write failed");
      break;
    }
  }
}

// The least any way must do: one bare system call on a memory file opened
// once.
void WriteFloor(benchmark::State& state, const Mappings& mappings) {
  testing::RenamedStandin* standin = StandinWith(state, mappings);
  if (standin == nullptr) return;
  MemoryFile memory(standin->process().id());
  std::int32_t value = 0;
  for (auto _ : state) {
    ++value;
    if (!memory.Write(kValue, &value, sizeof value)) {
      state.SkipWithError("the write failed");
      break;
    }
  }
}

}  // namespace

void RegisterWriteBenchmarks() {
  const struct {
    const Mappings* mappings;
    const char* label;
  } works[] = {{&kFew, "about 50"}, {&kMany, "about 4,000"}};
  for (const auto& work : works) {
    const std::string name =
        std::string("Write 4 bytes into a writable page, game with ") + work.label + " mappings";
    const Mappings* mappings = work.mappings;
    RegisterWay(name, Way::kOurs, "one write through the attach's link",
                [mappings](benchmark::State& state) { WriteOurs(state, *mappings); });
    RegisterWay(name, Way::kNaive, "open, check the start time, read + parse the mappings, write",
                [mappings](benchmark::State& state) { WriteCheckingAll(state, *mappings); });
    RegisterWay(name, Way::kFloor, "one bare system call",
                [mappings](benchmark::State& state) { WriteFloor(state, *mappings); });
  }
}

}  // namespace tarnwick::bench
