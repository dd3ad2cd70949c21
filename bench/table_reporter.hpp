// Prints one table of every comparison at the end of the run (Markdown, so
// that it can go into the README as it is), and a line per finished
// benchmark to the error stream meanwhile, so that a long run shows progress.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tarnwick::bench {

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // True if some benchmark failed (its line in the table says why).
  bool anyFailed() const { return anyFailed_; }

 private:
  struct Result {
    double seconds = 0;      // per iteration, wall clock; the median of repetitions
    std::string error;       // empty unless the benchmark failed
  };
  // Benchmark function name → its result.
  std::map<std::string, Result> results_;
  // Benchmark function names in the order they finished.
  std::vector<std::string> order_;
  bool anyFailed_ = false;
};

}  // namespace tarnwick::bench
