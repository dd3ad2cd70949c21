// One tick of the coordinate repair ("修复战场坐标") with records 8 to 13
// drifted on both axes, against the stand-in game: 6 reads for the two
// pointer chains and 25 transfers per record, 156 one-word transfers in all,
// each reference word read just before it is written.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bare_transfers.hpp"
#include "bench_files.hpp"
#include "bench_standin.hpp"
#include "bench_view.hpp"
#include "benchmarks.hpp"
#include "comparison.hpp"
#include "controller/commands.hpp"
#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick::bench {
namespace {

constexpr TargetAddress kStride = 0x658;
constexpr int kFirstDrifted = 8;
constexpr int kDrifted = 6;
// The compared pair of each record.
constexpr TargetAddress kFirstAxis = 0x40;
constexpr TargetAddress kSecondAxis = 0x44;

// The program attached to the stand-in with the repair on, and the
// stand-in's memory file for setting up the records and checking them.
struct Setup {
  explicit Setup(testing::RenamedStandin& standin) : memoryFile(standin.process().id()) {
    StartSession(app);
    app.gameTarget.processName = standin.name();
    app.gameTarget.chosenProcessId = standin.process().id();
    RunCommand(app, Command::kAttach);
    RunCommand(app, Command::kCoordinateRepair);
    const auto addresses = standin.process().Addresses();
    if (addresses) table = addresses->table;
  }

  // Empty when ready; else why not.
  const char* problem() const {
    if (view.lastMessage) return "a message was shown";
    if (!app.commandStates.repairOn) return "the repair is not on";
    if (table == 0 || !memoryFile.valid()) return "cannot reach the stand-in's table";
    return "";
  }

  TargetAddress Record(int r) const { return table + kStride * static_cast<TargetAddress>(r); }

  // Moves both compared words of records 8 to 13 far from record 0's.
  bool Drift() {
    const std::int32_t far = -20000000;
    for (int r = kFirstDrifted; r < kFirstDrifted + kDrifted; ++r) {
      if (!memoryFile.Write(Record(r) + kFirstAxis, &far, 4) ||
          !memoryFile.Write(Record(r) + kSecondAxis, &far, 4)) {
        return false;
      }
    }
    return true;
  }

  // True if the compared words of records 8 to 13 are record 0's again.
  bool Repaired() {
    std::int32_t reference[2], word[2];
    if (!memoryFile.Read(Record(0) + kFirstAxis, reference, sizeof reference)) return false;
    for (int r = kFirstDrifted; r < kFirstDrifted + kDrifted; ++r) {
      if (!memoryFile.Read(Record(r) + kFirstAxis, word, sizeof word) ||
          std::memcmp(word, reference, sizeof word) != 0) {
        return false;
      }
    }
    return true;
  }

  const BenchFiles& files = FilesFor(k40KB);
  BenchView view;
  std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  App app{view, *memory, files.programDirectory()};
  MemoryFile memoryFile;
  TargetAddress table = 0;
};

// Runs one tick per iteration through `tick`, with the records drifted
// before each (not timed), and checks that they were repaired.
template <typename Tick>
void TimeTicks(benchmark::State& state, Setup& setup, Tick tick) {
  if (*setup.problem() != '\0') {
    state.SkipWithError(setup.problem());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool drifted = setup.Drift();
    state.ResumeTiming();
    tick();
    state.PauseTiming();
    const bool repaired = drifted && setup.Repaired();
    state.ResumeTiming();
    if (!repaired) {
      state.SkipWithError(drifted ? "the records were not repaired" : "cannot drift the records");
      break;
    }
  }
}

// The tick as the timer makes it, through the controller and the link the
// attach made.
void TickOurs(benchmark::State& state) {
  testing::RenamedStandin* standin = Standin(state);
  if (standin == nullptr) return;
  Setup setup(*standin);
  TimeTicks(state, setup, [&] { OnRepairTick(setup.app); });
}

// The same tick with every transfer opening the process's memory file,
// reading or writing one word and closing it.
void TickPerWord(benchmark::State& state) {
  testing::RenamedStandin* standin = Standin(state);
  if (standin == nullptr) return;
  Setup setup(*standin);
  setup.app.gameLink = PerTransferLink(standin->process().id());
  TimeTicks(state, setup, [&] { OnRepairTick(setup.app); });
}

// One transfer of a tick, as the tick made it.
struct Transfer {
  bool write = false;
  TargetAddress address = 0;
  std::int32_t word = 0;  // for a write, the word written
};

// Passes transfers on to another link and keeps a list of them.
class RecordingLink final : public ProcessLink {
 public:
  explicit RecordingLink(std::shared_ptr<ProcessLink> link) : link_(std::move(link)) {}
  Status Check() override { return link_->Check(); }
  Status Read(TargetAddress address, void* buffer, std::size_t size) override {
    transfers.push_back({false, address, 0});
    return link_->Read(address, buffer, size);
  }
  Status Write(TargetAddress address, const void* buffer, std::size_t size) override {
    Transfer transfer{true, address, 0};
    std::memcpy(&transfer.word, buffer, std::min(size, sizeof transfer.word));
    transfers.push_back(transfer);
    return link_->Write(address, buffer, size);
  }
  std::vector<Transfer> transfers;

 private:
  std::shared_ptr<ProcessLink> link_;
};

// The least any way must do: the tick's own one-word transfers, in its order,
// each a bare system call on a memory file opened once.
void TickFloor(benchmark::State& state) {
  testing::RenamedStandin* standin = Standin(state);
  if (standin == nullptr) return;
  Setup setup(*standin);
  auto recording = std::make_shared<RecordingLink>(setup.app.gameLink);
  setup.app.gameLink = recording;
  if (!setup.Drift() || OnRepairTick(setup.app).repaired.size() != kDrifted) {
    state.SkipWithError("cannot record a tick");
    return;
  }
  const std::vector<Transfer> transfers = recording->transfers;
  if (transfers.size() != 156) {
    state.SkipWithError("a tick with six records drifted should make 156 transfers");
    return;
  }
  MemoryFile& memory = setup.memoryFile;
  TimeTicks(state, setup, [&] {
    std::int32_t word = 0;
    for (const Transfer& transfer : transfers) {
      if (transfer.write) {
        memory.Write(transfer.address, &transfer.word, 4);
      } else {
        memory.Read(transfer.address, &word, 4);
        benchmark::DoNotOptimize(word);
      }
    }
  });
}

}  // namespace

void RegisterRepairBenchmarks() {
  const std::string work = "One repair tick, six records drifted, 156 one-word transfers";
  RegisterWay(work, Way::kOurs, "the whole tick through the attach's link", TickOurs);
  RegisterWay(work, Way::kNaive, "the tick, each transfer opening, using and closing the memory file",
              TickPerWord);
  RegisterWay(work, Way::kFloor, "the same transfers as bare system calls", TickFloor);
}

}  // namespace tarnwick::bench
