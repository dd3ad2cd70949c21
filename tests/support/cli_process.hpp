// The built command line (tarnwick-cli, tarnwick-cli.exe) run as a process
// of its own, as a player or a script runs it: arguments in, standard
// input fed, standard output and error collected, exit code taken.
//
// Platform files: cli_process_linux.cpp (posix_spawn), cli_process_win32.cpp
// (CreateProcessW); what they share is in cli_process.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  // Platform parts.
  bool Spawn(const std::string& executable, const std::vector<std::string>& arguments);
  // Reads some bytes from one of the program's pipes; false at its end.
  static bool ReadSome(std::intptr_t pipe, std::string* into);
  static void WriteAll(std::intptr_t pipe, const std::string& bytes);
  static void ClosePipe(std::intptr_t* pipe);
  // Waits for the program (killing it first if `kill`); its exit code, or -1.
  int Reap(bool kill);

  std::string problem_;
  std::intptr_t process_ = 0;
  std::intptr_t input_ = -1;
  std::intptr_t output_ = -1;
  std::intptr_t error_ = -1;
  std::string pendingOutput_;
  std::string input_bytes_;
  std::thread feeder_;
  bool finished_ = false;
};

// Runs the program to its end.
CliRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                  std::string input = std::string());

}  // namespace tarnwick::testing
