#include "support/cli_process.hpp"

#include "shell/files.hpp"

namespace tarnwick::testing {

ChildProcess::ChildProcess(const std::string& executable, const std::vector<std::string>& arguments,
                           std::string input)
    : input_bytes_(std::move(input)) {
  if (!Spawn(executable, arguments)) return;
  // A thread of its own, so that a program that writes before it reads
  // never waits on this one.
  feeder_ = std::thread([this]() {
    WriteAll(input_, input_bytes_);
    ClosePipe(&input_);
  });
}

ChildProcess::~ChildProcess() {
  // Killed first, so that the feeder's write fails rather than waits.
  if (!finished_ && problem_.empty()) Reap(true);
  if (feeder_.joinable()) feeder_.join();
  ClosePipe(&output_);
  ClosePipe(&error_);
}

std::optional<std::string> ChildProcess::ReadOutputLine() {
  while (true) {
    const std::size_t end = pendingOutput_.find('\n');
    if (end != std::string::npos) {
      std::string line = pendingOutput_.substr(0, end);
      pendingOutput_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (!ReadSome(output_, &pendingOutput_)) return std::nullopt;
  }
}

CliRun ChildProcess::Finish() {
  CliRun run;
  if (!problem_.empty()) {
    run.problem = problem_;
    return run;
  }
  std::thread errors([this, &run]() {
    while (ReadSome(error_, &run.err)) {
    }
  });
  run.out = std::move(pendingOutput_);
  while (ReadSome(output_, &run.out)) {
  }
  errors.join();
  if (feeder_.joinable()) feeder_.join();
  ClosePipe(&output_);
  ClosePipe(&error_);
  run.exitCode = Reap(false);
  finished_ = true;
  return run;
}

CliRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                  std::string input) {
  ChildProcess child(executable, arguments, std::move(input));
  return child.Finish();
}

}  // namespace tarnwick::testing
