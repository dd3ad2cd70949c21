// The Windows build's stand-in game (the cross build's San12.exe) running
// under Wine, started from a native Linux test: the situation of a Linux
// player whose game runs under Wine or Proton, reached by the native
// program. Linux only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "support/standin_process.hpp"

namespace tarnwick::testing {

class WineStandin {
 public:
  // Starts the stand-in found at $TARNWICK_WINDOWS_STANDIN, else at
  // build/cross/bin/San12.exe beside this test's build, under `wine` from the
  // PATH, in the Wine prefix of the environment (scripts/test sets up the
  // project's own). Its process runs as "San12.exe", the game's own name: a
  // test using it takes the "standin_game" resource lock. On failure
  // problem() says why; unavailable() tells a missing cross build or Wine,
  // which a test reports as skipped, from a stand-in that failed to start.
  WineStandin();

  const std::string& problem() const { return problem_; }
  bool unavailable() const { return unavailable_; }
  // REQUIRES: problem() is empty.
  StandinProcess& process() { return *process_; }
  // Its process id as Linux numbers it, which a native program attaches to;
  // process().id() is the one Wine gives it inside the prefix. Wine's
  // launcher becomes the program it runs, so this is the process started.
  // REQUIRES: problem() is empty.
  std::int32_t linuxId() const { return static_cast<std::int32_t>(process_->startedProcess()); }

 private:
  std::string problem_;
  bool unavailable_ = false;
  std::unique_ptr<StandinProcess> process_;
};

}  // namespace tarnwick::testing
