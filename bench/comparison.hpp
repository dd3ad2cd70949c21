// Every benchmark of this program is one way of doing a piece of work that
// the user waits for: our way, one or more naive ways, and the floor (the
// least work that any way must do). A file of benchmarks registers its ways
// here, and the table printed at the end has one line per way, grouped by
// the work, with each naive way's time over ours and ours over the floor.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace tarnwick::bench {

enum class Way { kOurs, kNaive, kFloor };

inline constexpr int kRepetitions = 9;

// What the table knows of one registered benchmark.
struct WayInfo {
  std::string work;  // the piece of work, e.g. "Open AdjustParam.dat, 40 KB catalogue"
  Way way = Way::kOurs;
  std::string how;   // what this way does, e.g. "re-read + re-parse the catalogue per key"
  int order = 0;     // registration order, which the table keeps within a kind of way
};

// Registers `run` as one way of doing `work`. The benchmark measures
// wall-clock time, which is what the user waits for, and is repeated
// kRepetitions times; the table shows the median, which a machine busy with
// other work disturbs least. Works appear in the table in the order of their
// first registration. Returns the benchmark for further settings (a way that
// takes seconds may run once: ->Repetitions(1)).
benchmark::internal::Benchmark* RegisterWay(const std::string& work, Way way,
                                            const std::string& how,
                                            std::function<void(benchmark::State&)> run);

// The way registered under the benchmark function name `name`; nullptr for
// a benchmark registered otherwise.
const WayInfo* FindWay(const std::string& name);

// The works registered, in order.
const std::vector<std::string>& Works();

}  // namespace tarnwick::bench
