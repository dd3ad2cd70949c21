/*
 * Collects each benchmark's per-iteration wall time into a map keyed by function name as runs
 * finish, and writes a progress line for each kept run to the error stream. At Finalize it prints
 * one Markdown table, grouped by work. Finalize reads results_ and order_, which ReportRuns fills,
 * and joins each name with the way description FindWay gives for it. Within a work, rows are
 * sorted by kind of way and then by registration order, and ratios compare the naive and floor
 * ways with ours.
 */
#include "table_reporter.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <ostream>

#include "comparison.hpp"

namespace tarnwick::bench {
namespace {

// snprintf writes at most 63 characters plus a terminator, so a longer result is cut short rather
// than overflowing.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Three significant digits in a unit that keeps the number between 1 and 1000.
std::string FormatSeconds(double seconds) {
  const char* unit = "s";
  double value = seconds;
  // Example: 0.000042 s is below 1e-3, so it becomes 42 µs, and since 42 is at least 10 it prints
  // as "42.0 µs"; 0.25 s prints as "250 ms".
  if (seconds < 1e-3) {
    value = seconds * 1e6;
    unit = "µs";
  } else if (seconds < 1) {
    value = seconds * 1e3;
    unit = "ms";
  }
  const char* format = value >= 100 ? "%.0f " : value >= 10 ? "%.1f " : "%.2f ";
  return Format(format, value) + unit;
}

std::string FormatRatio(double ratio) {
  return Format(ratio >= 100 ? "%.0f" : ratio >= 10 ? "%.1f" : "%.2f", ratio);
}

}  // namespace

bool TableReporter::ReportContext(const Context& context) {
  PrintBasicContext(&GetErrorStream(), context);
  return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  // Without repetitions a benchmark reports its one run; with them, the
  // aggregates, of which the median is taken.
  for (const Run& run : runs) {
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // A failed run passes this filter whatever its type, so a failure is recorded even for a run
    // that is neither the single run nor the median.
    if (!single && !median && !run.error_occurred) continue;
    const std::string& name = run.run_name.function_name;
    Result& result = results_[name];
    if (run.error_occurred) {
      result.error = run.error_message;
      anyFailed_ = true;
    } else {
      result.seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    // A name is appended only the first time it is seen, so order_ holds each benchmark once, at
    // the position where it first reported.
    if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    GetErrorStream() << "  " << name << ": "
                     << (result.error.empty() ? FormatSeconds(result.seconds)
                                              : "failed: " + result.error)
                     << std::endl;
  }
}

void TableReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  out << "| work | way | time | ratio |\n|---|---|--:|--:|\n";
  for (const std::string& work : Works()) {
    std::optional<double> ours;
    std::vector<std::pair<const WayInfo*, const Result*>> lines;
    for (const std::string& name : order_) {
      const WayInfo* way = FindWay(name);
      if (way == nullptr || way->work != work) continue;
      const Result& result = results_.at(name);
      // Only a successful ours run sets the reference; if it failed, or this work has none, the
      // ratio cells stay empty.
      if (way->way == Way::kOurs && result.error.empty()) ours = result.seconds;
      lines.emplace_back(way, &result);
    }
    // Ours first, then the naive ways, then the floor, each in registration order.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
      return std::pair(static_cast<int>(a.first->way), a.first->order) <
             std::pair(static_cast<int>(b.first->way), b.first->order);
    });
    bool first = true;
    for (const auto& [way, result] : lines) {
      std::string label;
      std::string ratio;
      switch (way->way) {
        case Way::kOurs:
          label = "**ours**: " + way->how;
          break;
        case Way::kNaive:
          label = "naive: " + way->how;
          // Example: naive at 2.5 ms and ours at 0.5 ms give "5.00".
          if (ours && result->error.empty()) ratio = "naive ÷ ours = " + FormatRatio(result->seconds / *ours);
          break;
        case Way::kFloor:
          label = "floor: " + way->how;
          if (ours && result->error.empty()) ratio = "ours ÷ floor = " + FormatRatio(*ours / result->seconds);
          break;
      }
      const std::string time = result->error.empty() ? FormatSeconds(result->seconds)
                                                     : "failed: " + result->error;
      // The work name is printed only on a group's first row, and the first cell stays blank below
      // it.
      out << "| " << (first ? work : "") << " | " << label << " | " << time << " | " << ratio
          << " |\n";
      first = false;
    }
  }
  out.flush();
}

}  // namespace tarnwick::bench
