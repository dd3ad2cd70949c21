// ProcessMemory: finding a process by its executable name and linking to it;
// ProcessLink: moving bytes in and out of the linked process's memory, all or
// nothing. Platform files: process_memory_linux.cpp, process_memory_win32.cpp;
// tests use FakeProcessMemory (tests/support).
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
#include <vector>

#include "shell/status.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {

// The statuses of a process that is not there, with the program's texts:
// none runs (kNoProcess), or the one linked to has ended (kProcessGone).
inline Status NoProcessStatus() { return Status::NoProcess(Text(TextId::kReasonNoProcess)); }
inline Status ProcessGoneStatus() { return Status::ProcessGone(Text(TextId::kReasonProcessGone)); }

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

// The memory of one process, reached through something bound to that process
// for as long as the link lives: on Linux descriptors of its /proc directory
// and of its memory, on Windows a handle to it. A link reaches the process it
// was made for or nothing: once that process has ended every transfer fails
// with kProcessGone, and no transfer ever reaches another process that got
// its id. So transfers need no check of the process before them.
class ProcessLink {
 public:
  virtual ~ProcessLink() = default;

  // Ok while the linked process runs; otherwise the failure that transfers
  // give now (kNoProcess, kProcessGone, kAccessDenied). One question to the
  // system, for a caller that would rather stop early than let transfers fail.
  virtual Status Check() = 0;

  // Copies `size` bytes from `address` into `buffer`. Fails whole if any byte
  // cannot be read (unmapped, or on a page without read access); `buffer` is
  // then unspecified.
  virtual Status Read(TargetAddress address, void* buffer, std::size_t size) = 0;

  // Writes `size` bytes at `address` as Windows' WriteProcessMemory does:
  // writable pages are written, code pages (execute without write) are
  // patched and stay code, read-only and unmapped pages refuse the write.
  // Fails whole, leaving the target unchanged, if any byte cannot be written.
  // The Linux link decides by its own view of the pages, which it renews
  // when the view refuses or lacks an address: a page whose protection the
  // process lowers from writable to read-only after the view was taken is
  // still written, as a private copy (see process_memory_linux.cpp).
  virtual Status Write(TargetAddress address, const void* buffer, std::size_t size) = 0;
};

class ProcessMemory {
 public:
  virtual ~ProcessMemory() = default;

  // The first running process whose executable name equals `name` (GBK),
  // ignoring the case of ASCII letters only; id 0 when there is none.
  virtual ProcessIdentity FindProcess(std::string_view name) = 0;

  // Every running process named `name`, compared as FindProcess compares,
  // in the order the system lists them: the first is FindProcess's. For a
  // caller that must not take one of several silently.
  virtual std::vector<ProcessIdentity> FindProcesses(std::string_view name) = 0;

  // A link to `process`, opened now, after checking that the process of that
  // id still runs and, unless `process.startTime` is 0, started then. Never
  // null: when the process cannot be linked (id 0, no such process, another
  // process under its id, access refused) every operation of the link fails
  // with the reason.
  virtual std::unique_ptr<ProcessLink> Link(const ProcessIdentity& process) = 0;
};

// The platform's ProcessMemory.
std::unique_ptr<ProcessMemory> CreatePlatformProcessMemory();

}  // namespace tarnwick
