// The built command line (tarnwick-cli, tarnwick-cli.exe) run as a process
// of its own, as a player or a script runs it: arguments in, standard
// input fed, standard output and error collected, exit code taken.
//
// The pipes and the process itself are support/child_pipes.hpp's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_pipes.hpp"

namespace tarnwick::testing {

// The command line built beside the test program, as a GBK path.
std::string CliExecutable();

// What a finished run left.
struct CliRun {
  int exitCode = -1;
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error
  std::string problem;  // why the program could not be run; empty when it ran
};

// A running program with pipes on its standard input, output and error.
class ChildProcess {
 public:
  // Starts `executable` (GBK) with `arguments` (UTF-8), writing `input` to
  // its standard input and then closing it. On failure problem() says why.
  ChildProcess(const std::string& executable, const std::vector<std::string>& arguments,
               std::string input = std::string());
  // Kills the program if it still runs, and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  const std::string& problem() const { return problem_; }

  // The next line of standard output without its line end, waiting for it;
  // nullopt once the output has ended. Lines read here are not in Finish()'s
  // `out`.
  std::optional<std::string> ReadOutputLine();

  // Asks the program to stop as Ctrl+C does (SIGINT). Linux only.
  void Interrupt();

  // Reads standard output and error to their ends, waits for the program to
  // exit and returns what it left.
  CliRun Finish();

 private:
  std::string problem_;
  ChildPipes child_;
  std::string pendingOutput_;
  std::string input_bytes_;
  std::thread feeder_;
  bool finished_ = false;
};

// Runs the program to its end.
CliRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                  std::string input = std::string());

}  // namespace tarnwick::testing
