// Starting a program of our own with pipes on its standard streams, for the
// test helpers that drive one (the stand-in game, the built command line).
// The handles are kept as integers so that this header names no platform
// type: on Linux a pid and file descriptors, on Windows HANDLEs.
//
// Platform files: child_pipes_linux.cpp (posix_spawn), child_pipes_win32.cpp
// (CreateProcessW).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::testing {

inline constexpr std::intptr_t kNoPipe = -1;

// This program's ends of the child's standard streams.
struct ChildPipes {
  std::intptr_t process = 0;      // 0 when none was started
  std::intptr_t input = kNoPipe;  // written here, read by the child
  std::intptr_t output = kNoPipe;
  std::intptr_t error = kNoPipe;  // kNoPipe when the child shares ours
};

enum class ChildErrors {
  kPiped,   // collected through ChildPipes::error
  kShared,  // written where this program's standard error goes
};

// Starts `executable` (a GBK path) with `arguments` (UTF-8), each passed as
// one argument whatever it holds. Only the child's own ends of the pipes are
// inherited. On failure `problem` says why and nothing is left open.
bool SpawnChild(const std::string& executable, const std::vector<std::string>& arguments,
                ChildErrors errors, ChildPipes* child, std::string* problem);

// Writes some of `data`: the count written (at least 1), or 0 when the
// child's end is closed. A child that has ended never ends this program.
std::size_t WriteSomeToChild(std::intptr_t pipe, std::string_view data);
// Writes all of `data`; false when the child's end closed first.
inline bool WriteAllToChild(std::intptr_t pipe, std::string_view data) {
  while (!data.empty()) {
    const std::size_t n = WriteSomeToChild(pipe, data);
    if (n == 0) return false;
    data.remove_prefix(n);
  }
  return true;
}
// Appends what the child wrote next to `into`; false at the pipe's end.
bool ReadSomeFromChild(std::intptr_t pipe, std::string* into);
// The next line from `pipe` without its "\n" or "\r\n" (a Windows C
// runtime writes text-mode line ends); `pending` keeps the bytes read past
// it. nullopt at the pipe's end.
inline std::optional<std::string> ReadLineFromChild(std::intptr_t pipe, std::string* pending) {
  std::size_t eol;
  while ((eol = pending->find('\n')) == std::string::npos) {
    if (!ReadSomeFromChild(pipe, pending)) return std::nullopt;
  }
  std::string line = pending->substr(0, eol);
  pending->erase(0, eol + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}
// Closes `pipe` if it is open and marks it closed.
void ClosePipe(std::intptr_t* pipe);

// Asks the child to stop as Ctrl+C does (SIGINT); nothing on Windows.
void InterruptChild(std::intptr_t process);
// Waits for the child to end (killing it first if `kill`) and releases it:
// its exit code, 128 + the signal that ended it on Linux, or nullopt when it
// cannot be told. `*process` is 0 afterwards.
std::optional<int> WaitForChild(std::intptr_t* process, bool kill);

}  // namespace tarnwick::testing
