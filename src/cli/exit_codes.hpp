// The command line's exit codes; each means one thing, as --help lists them.
#pragma once

namespace tarnwick::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 1;  // the command line itself is wrong
inline constexpr int kExitDiffers = 1;  // diff --exit-code found differences, as git diff says it
inline constexpr int kExitOutput = 1;  // standard output could not be written, as other tools say it
inline constexpr int kExitInput = 2;  // bad input, or a file or value not read or written
inline constexpr int kExitGame = 3;   // the game is not running, or not accessible

}  // namespace tarnwick::cli
