// The benchmark program: every registered comparison, then one table.
// Google Benchmark's own flags apply (--benchmark_filter=REGEX picks works
// or ways by name) and override the defaults below.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks.hpp"
#include "table_reporter.hpp"

int main(int argc, char** argv) {
  // Repetitions of the ways of one work run interleaved at random, in short
  // runs, so that a machine busy with other work disturbs them alike and
  // their ratios hold still from one run of the program to the next.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char shortRuns[] = "--benchmark_min_time=0.1";
  std::vector<char*> arguments{argv[0], interleave, shortRuns};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;
  tarnwick::bench::RegisterOpenBenchmarks();
  tarnwick::bench::RegisterAttachBenchmarks();
  tarnwick::bench::RegisterRepairBenchmarks();
  tarnwick::bench::RegisterWriteBenchmarks();
  tarnwick::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.anyFailed() ? 1 : 0;
}
