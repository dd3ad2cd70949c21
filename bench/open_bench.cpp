// Opening AdjustParam.dat ("打开AdjustParam.dat"), as the user waits for it.
#include <memory>

#include "bench_files.hpp"
#include "bench_view.hpp"
#include "benchmarks.hpp"
#include "comparison.hpp"
#include "controller/commands.hpp"
#include "process/process_memory.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/parameter_file.hpp"
#include "shell/app.hpp"
#include "shell/ini_file.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick::bench {
namespace {

constexpr int kRows = 473;

// The parameter layout as the program sets it up.
ParameterLayout GameLayout(const BenchFiles& files) {
  BenchView view;
  const std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  App app(view, *memory, files.programDirectory());
  StartSession(app);
  return app.gameTarget.layouts.front();
}

// The whole open handler, through the controller, from the menu command to
// the last row appended; the dialog answers at once. Detaching between two
// opens is not timed.
void OpenOurs(benchmark::State& state, std::size_t settingsBytes) {
  const BenchFiles& files = FilesFor(settingsBytes);
  BenchView view;
  const std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  App app(view, *memory, files.programDirectory());
  StartSession(app);
  view.openFileAnswer = files.parameterFile();
  for (auto _ : state) {
    RunCommand(app, Command::kOpen);
    state.PauseTiming();
    const bool listed = view.rows == kRows && !view.lastMessage;
    RunCommand(app, Command::kDetach);
    state.ResumeTiming();
    if (!listed) {
      state.SkipWithError(view.lastMessage ? "a message was shown" : "not every row was listed");
      break;
    }
  }
}

// The load as it was: for every parameter the settings file is read and
// parsed again for its name, and its value is read with a seek and a read of
// its own; then the rows are listed.
void OpenPerKey(benchmark::State& state, std::size_t settingsBytes) {
  const BenchFiles& files = FilesFor(settingsBytes);
  const std::string settings = files.settingsPath();
  const ParameterLayout layout = GameLayout(files);
  BenchView view;
  for (auto _ : state) {
    File file = File::OpenExisting(files.parameterFile());
    FileParameterTable table;
    auto fill = [&](const std::string& key, std::int32_t location) {
      const CatalogueEntry catalogue = ReadParameterCatalogueEntry(settings, key);
      return ParameterEntry{catalogue.name, catalogue.comment,
                            ReadFileInteger(file, location).value, location};
    };
    for (int i = 1; i <= layout.singleCount; ++i) {
      table.singles.push_back(fill(SingleCatalogueKey(i), SingleLocation(layout, i)));
    }
    for (int j = 1; j <= layout.pairCount; ++j) {
      table.pairs.push_back(fill(PairCatalogueKey(j), PairValueLocation(layout, j)));
    }
    table.maxNameLength = LongestNameLength(table.singles, table.pairs);
    view.SetRows(ListRowsOf(table, SourceMode::kFile));
  }
  if (view.rows != kRows) state.SkipWithError("not every row was listed");
}

// The least any way must do: read the settings file and parse its catalogue
// once, and read the parameter file once.
void OpenFloor(benchmark::State& state, std::size_t settingsBytes) {
  const BenchFiles& files = FilesFor(settingsBytes);
  const std::string settings = files.settingsPath();
  const std::string& section = Text(TextId::kSettingsSectionCatalogue);
  for (auto _ : state) {
    std::string text;
    std::string image;
    const bool read =
        ReadWholeFile(settings, &text).ok() && ReadWholeFile(files.parameterFile(), &image).ok();
    const IniSection catalogue(text, section);
    benchmark::DoNotOptimize(catalogue);
    benchmark::DoNotOptimize(image.data());
    if (!read) {
      state.SkipWithError("cannot read the files");
      break;
    }
  }
}

}  // namespace

void RegisterOpenBenchmarks() {
  const struct {
    std::size_t bytes;
    const char* label;
  } sizes[] = {{k40KB, "40 KB"}, {k400KB, "400 KB"}, {k4MB, "4 MB"}};
  for (const auto& size : sizes) {
    const std::string work = std::string("Open AdjustParam.dat, ") + size.label + " catalogue";
    const std::size_t bytes = size.bytes;
    RegisterWay(work, Way::kOurs, "the whole open handler",
                [bytes](benchmark::State& state) { OpenOurs(state, bytes); });
    auto* naive =
        RegisterWay(work, Way::kNaive, "re-read + re-parse the catalogue and seek + read per value",
                    [bytes](benchmark::State& state) { OpenPerKey(state, bytes); });
    if (bytes >= k4MB) naive->Repetitions(1);  // seconds per run
    RegisterWay(work, Way::kFloor, "one read + one parse of the catalogue, one read of the file",
                [bytes](benchmark::State& state) { OpenFloor(state, bytes); });
  }
}

}  // namespace tarnwick::bench
