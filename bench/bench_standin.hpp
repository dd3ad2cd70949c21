// The stand-in game that the live-mode benchmarks reach, running as a second
// process under a name of its own.
#pragma once

#include <benchmark/benchmark.h>

#include "support/renamed_standin.hpp"

namespace tarnwick::bench {

// The stand-in started with `extraMappings` more mappings (its --mappings),
// started at the first call for that number and ended when the program
// ends; nullptr (after failing `state`) if it cannot run.
testing::RenamedStandin* Standin(benchmark::State& state, int extraMappings = 0);

}  // namespace tarnwick::bench
