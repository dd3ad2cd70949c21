#include "bench_standin.hpp"

#include <map>
#include <memory>
#include <string>

namespace tarnwick::bench {

testing::RenamedStandin* Standin(benchmark::State& state, int extraMappings) {
  static std::map<int, std::unique_ptr<testing::RenamedStandin>> started;
  auto& standin = started[extraMappings];
  if (!standin) {
    std::vector<std::string> arguments;
    // A count of zero or less passes no arguments.
    if (extraMappings > 0) arguments = {"--mappings", std::to_string(extraMappings)};
    standin = std::make_unique<testing::RenamedStandin>("San12-bench-", arguments);
  }
  if (!standin->problem().empty()) {
    state.SkipWithError(standin->problem().c_str());
    return nullptr;
  }
  return standin.get();
}

}  // namespace tarnwick::bench
