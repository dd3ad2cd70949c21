// The benchmark files' registrations; main.cpp calls each once, and the
// table lists the works in that order.
#pragma once

namespace tarnwick::bench {

// Opening AdjustParam.dat with a 40 KB, 400 KB and 4 MB catalogue.
void RegisterOpenBenchmarks();

// Attaching to the stand-in game.
void RegisterAttachBenchmarks();

// One tick of the coordinate repair with six records drifted.
void RegisterRepairBenchmarks();

// One 4-byte write into the game, with few and with many mappings.
void RegisterWriteBenchmarks();

}  // namespace tarnwick::bench
