// ProcessMemory: finding a process by its executable name and moving bytes
// in and out of its memory, all or nothing. Platform files:
// process_memory_linux.cpp, process_memory_win32.cpp; tests use
// FakeProcessMemory (tests/support).
//
// A failed transfer's Status is kNoProcess (id 0, or no such process),
// kProcessGone (the process ended, or its id now names another one),
// kAccessDenied (the system refuses this program access; the reason says what
// the user can do) or kFault (some byte of the range cannot be read or
// written); its reason is in GBK, fit for a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "shell/status.hpp"

namespace tarnwick {

// An address inside the game process. Game addresses are 32-bit; sums of
// addresses and offsets wrap at 32 bits.
using TargetAddress = std::uint32_t;

// Which process an operation is meant for.
struct ProcessIdentity {
  static constexpr std::int32_t kNone = 0;  // no process
  static constexpr std::int32_t kSelf = -1;  // the program's own process

  std::int32_t id = kNone;
  // When the process started, as the system tells it. A process whose start
  // time differs is not this one, even with the same id. 0 = not checked.
  std::uint64_t startTime = 0;
};

class ProcessMemory {
 public:
  virtual ~ProcessMemory() = default;

  // The first running process whose executable name equals `name` (GBK),
  // ignoring the case of ASCII letters only; id 0 when there is none.
  virtual ProcessIdentity FindProcess(std::string_view name) = 0;

  // Copies `size` bytes from `address` in `process` into `buffer`. Fails whole
  // if any byte cannot be read; `buffer` is then unspecified.
  virtual Status Read(const ProcessIdentity& process, TargetAddress address, void* buffer,
                      std::size_t size) = 0;

  // Writes `size` bytes at `address` in `process`, as Windows'
  // WriteProcessMemory does: writable pages are written, code pages (execute
  // without write) are patched, read-only and unmapped pages refuse the
  // write. Fails whole, leaving the target unchanged, if any byte cannot be
  // written.
  virtual Status Write(const ProcessIdentity& process, TargetAddress address,
                       const void* buffer, std::size_t size) = 0;
};

// The platform's ProcessMemory.
std::unique_ptr<ProcessMemory> CreatePlatformProcessMemory();

}  // namespace tarnwick
