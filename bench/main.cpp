// The benchmark program: every registered comparison, then one table.
// Google Benchmark's own flags apply (--benchmark_filter=REGEX picks works
// or ways by name).
#include <benchmark/benchmark.h>

#include "benchmarks.hpp"
#include "table_reporter.hpp"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  tarnwick::bench::RegisterOpenBenchmarks();
  tarnwick::bench::RegisterAttachBenchmarks();
  tarnwick::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.anyFailed() ? 1 : 0;
}
