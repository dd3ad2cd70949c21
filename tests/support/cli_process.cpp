/*
 * Runs a program through the child_pipes helpers. The constructor starts it and a feeder thread
 * that writes all the input and then closes stdin. Finish drains stdout on the calling thread and
 * stderr on another thread, then waits for the exit code. The destructor kills a program that was
 * never finished, then joins the feeder.
 */
#include "support/cli_process.hpp"

#include "shell/files.hpp"

namespace tarnwick::testing {

std::string CliExecutable() { return JoinPath(ProgramDirectory(), TARNWICK_CLI_FILE_NAME); }

ChildProcess::ChildProcess(const std::string& executable, const std::vector<std::string>& arguments,
                           std::string input)
    : input_bytes_(std::move(input)) {
  // If the start fails, problem_ is set and no feeder is started, so Finish returns only the
  // problem.
  if (!SpawnChild(executable, arguments, ChildErrors::kPiped, &child_, &problem_)) return;
  // A thread of its own, so that a program that writes before it reads
  // never waits on this one.
  feeder_ = std::thread([this]() {
    WriteAllToChild(child_.input, input_bytes_);
    ClosePipe(&child_.input);
  });
}

ChildProcess::~ChildProcess() {
  // Killed first, so that the feeder's write fails rather than waits.
  if (!finished_ && problem_.empty()) WaitForChild(&child_.process, true);
  if (feeder_.joinable()) feeder_.join();
  ClosePipe(&child_.output);
  ClosePipe(&child_.error);
}

std::optional<std::string> ChildProcess::ReadOutputLine() {
  return ReadLineFromChild(child_.output, &pendingOutput_);
}

void ChildProcess::Interrupt() { InterruptChild(child_.process); }

CliRun ChildProcess::Finish() {
  CliRun run;
  if (!problem_.empty()) {
    run.problem = problem_;
    return run;
  }
  // stderr is drained on its own thread while stdout is drained here, so a child that fills one
  // pipe never stalls waiting on the other.
  std::thread errors([this, &run]() {
    while (ReadSomeFromChild(child_.error, &run.err)) {
    }
  });
  // Bytes already read past the last ReadOutputLine line start the collected output.
  run.out = std::move(pendingOutput_);
  while (ReadSomeFromChild(child_.output, &run.out)) {
  }
  errors.join();
  if (feeder_.joinable()) feeder_.join();
  ClosePipe(&child_.output);
  ClosePipe(&child_.error);
  // -1 stands for an exit code that cannot be told.
  run.exitCode = WaitForChild(&child_.process, false).value_or(-1);
  // Marks the run done, so the destructor does not kill a process that has already been waited
  // for.
  finished_ = true;
  return run;
}

CliRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                  std::string input) {
  ChildProcess child(executable, arguments, std::move(input));
  return child.Finish();
}

}  // namespace tarnwick::testing
