// The stand-in game started from a copy of San12.exe under a name of its
// own, unique to one test, so that tests running at the same time never
// find each other's stand-in, and tests that look for San12.exe never find
// one of these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/standin_process.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick::testing {

class RenamedStandin {
 public:
  // Copies the stand-in to a temporary directory as `prefix` (GBK) followed
  // by a random number and ".exe", and starts it with `arguments`. On
  // failure problem() says why.
  explicit RenamedStandin(std::string_view prefix, std::vector<std::string> arguments = {});

  // Ends the stand-in and starts another process from the same copy with
  // the same arguments: a new game under the same name. False (and
  // problem() says why) if the new one does not run.
  bool Restart();

  // Empty once the stand-in runs.
  const std::string& problem() const { return problem_; }
  // The executable name the copy runs under, in GBK.
  const std::string& name() const { return name_; }
  // The path of the copy, in GBK.
  const std::string& executable() const { return executable_; }
  // REQUIRES: problem() is empty.
  StandinProcess& process() { return *process_; }
  const StandinProcess& process() const { return *process_; }

 private:
  TempDir directory_;  // outlives the process, which is ended first
  std::string name_;
  std::string executable_;
  std::vector<std::string> arguments_;
  std::string problem_;
  std::unique_ptr<StandinProcess> process_;
};

}  // namespace tarnwick::testing
