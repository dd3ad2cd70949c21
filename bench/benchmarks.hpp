// The benchmark files' registrations; main.cpp calls each once, and the
// table lists the works in that order.
#pragma once

namespace tarnwick::bench {

// Opening AdjustParam.dat with a 40 KB, 400 KB and 4 MB catalogue.
void RegisterOpenBenchmarks();

// Attaching to the stand-in game.
void RegisterAttachBenchmarks();

}  // namespace tarnwick::bench
