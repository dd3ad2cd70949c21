/*
 * Keeps one registry for the whole program. RegisterWay records each benchmark's work, kind and
 * description under its full name and registers it with Google Benchmark. FindWay and Works read
 * the registry back for the table.
 */
#include "comparison.hpp"

#include <algorithm>
#include <map>

namespace tarnwick::bench {
namespace {

struct Registry {
  std::map<std::string, WayInfo> byName;
  std::vector<std::string> works;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

const char* WayName(Way way) {
  switch (way) {
    case Way::kOurs:
      return "ours";
    case Way::kNaive:
      return "naive";
    case Way::kFloor:
      return "floor";
  }
  return "?";
}

}  // namespace

benchmark::internal::Benchmark* RegisterWay(const std::string& work, Way way,
                                            const std::string& how,
                                            std::function<void(benchmark::State&)> run) {
  Registry& registry = TheRegistry();
  // The linear search keeps works unique and in the order of their first registration.
  if (std::find(registry.works.begin(), registry.works.end(), work) == registry.works.end()) {
    registry.works.push_back(work);
  }
  // Builds the full name, e.g. "work / naive: how", which is also the benchmark name that FindWay
  // is given later.
  const std::string name = work + " / " + WayName(way) + ": " + how;
  // order is the number of ways registered before this one, so the first gets 0.
  registry.byName[name] = WayInfo{work, way, how, static_cast<int>(registry.byName.size())};
  return benchmark::RegisterBenchmark(name.c_str(), std::move(run))
      ->UseRealTime()
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
}

const WayInfo* FindWay(const std::string& name) {
  const Registry& registry = TheRegistry();
  const auto found = registry.byName.find(name);
  return found == registry.byName.end() ? nullptr : &found->second;
}

const std::vector<std::string>& Works() { return TheRegistry().works; }

}  // namespace tarnwick::bench
