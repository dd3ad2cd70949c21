// StandinProcess: the stand-in game (tools/standin, San12.exe) running as a
// second process, and the line protocol to it (documented at the top of
// tools/standin/main.cpp). Tests use it to have a real process to attach to
// and to check game memory from the game's own side.
//
// The pipes and the process itself are support/child_pipes.hpp's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/process_memory.hpp"
#include "support/child_pipes.hpp"

namespace tarnwick::testing {

// The addresses the stand-in reports with "info".
struct StandinAddresses {
  TargetAddress image = 0;      // the parameter image
  TargetAddress table = 0;      // record 0 of the battlefield table
  TargetAddress state = 0;      // the battle state word
  TargetAddress readWrite = 0;  // a read-write test page
  TargetAddress readOnly = 0;   // a read-only test page
  TargetAddress noAccess = 0;   // a test page without access
  TargetAddress tail = 0;       // a read-write page followed by nothing
  TargetAddress gap = 0;        // the first unmapped byte after `tail`
  TargetAddress code = 0;       // a spot on an executable, non-writable page
};

class StandinProcess {
 public:
  // The stand-in built beside the test program: ProgramDirectory() + San12.exe.
  static std::string DefaultExecutable();

  // Starts `executable` (a GBK path) with `arguments` (UTF-8) and waits for
  // its ready line. On failure running() is false and error() says why.
  explicit StandinProcess(const std::string& executable = DefaultExecutable(),
                          const std::vector<std::string>& arguments = {});
  // Kills the stand-in if it still runs, and waits for it to end.
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  bool running() const { return running_; }
  const std::string& error() const { return error_; }
  // The stand-in's process id as the system's process list shows it.
  std::int32_t id() const { return id_; }
  // The program this one started, as ChildPipes::process holds it (on
  // Linux its pid); 0 once it has ended.
  std::intptr_t startedProcess() const { return child_.process; }

  // Sends one command line and returns the reply line without its line end;
  // nullopt (and error() says why) if the stand-in has gone.
  std::optional<std::string> Command(std::string_view line);

  // The bytes at `address`, read by the stand-in itself; nullopt if it
  // cannot (outside its memory) or has gone.
  std::optional<std::string> Peek(TargetAddress address, std::size_t size);
  // Writes `bytes` at `address` from the stand-in's own side; false if it
  // cannot or has gone.
  bool Poke(TargetAddress address, std::string_view bytes);
  // The page protection at `address` as the stand-in's system reports it
  // ("rw", "rx", "r", "x", "rwx", "none", "unmapped").
  std::optional<std::string> Protection(TargetAddress address);
  // Gives the test page holding `address` the protection "rw", "r" or
  // "none"; false if the stand-in cannot or has gone.
  bool SetProtection(TargetAddress address, std::string_view protection);
  std::optional<StandinAddresses> Addresses();

  // Asks the stand-in to exit and waits until the process has ended and is
  // gone from the system's process list. True if it said goodbye and exited
  // with status 0.
  bool Exit();

 private:
  bool SendLine(std::string_view line);
  // The next line from the stand-in without "\r\n"; nullopt at its end.
  std::optional<std::string> ReceiveLine();
  // Closes the pipes, waits for the process to end and releases it; the exit
  // status, or nullopt if it cannot be told. `kill` ends it first.
  std::optional<int> Reap(bool kill);

  bool running_ = false;
  std::string error_;
  std::int32_t id_ = 0;
  ChildPipes child_;  // its standard error is this program's
  std::string received_;  // bytes read past the last line
};

// Why a test of the search for San12.exe by name cannot run here: the ids
// of the processes of that name running now. Empty when none runs.
std::string OtherGamesRunning();

}  // namespace tarnwick::testing
