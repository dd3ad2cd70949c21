// The ways of reaching the stand-in's memory that the benchmarks compare
// the program's link with: bare system calls, and the naive ways. Linux only,
// like the benchmarks (bare_transfers_linux.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "process/process_memory.hpp"

namespace tarnwick::bench {

// The memory file of a process, opened once: each transfer is one bare
// system call on it, whatever the page protection.
class MemoryFile {
 public:
  explicit MemoryFile(std::int32_t pid);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  bool valid() const { return fd_ >= 0; }
  // True if all `size` bytes were moved.
  bool Read(TargetAddress address, void* buffer, std::size_t size);
  bool Write(TargetAddress address, const void* buffer, std::size_t size);

 private:
  int fd_ = -1;
};

// A link that opens the process's memory file for every transfer, makes it
// and closes the file again: the naive per-word way. It checks nothing, not
// even page protections.
std::unique_ptr<ProcessLink> PerTransferLink(std::int32_t pid);

// One write as the program made it before its links: open /proc/PID, check
// the start time in its stat file, read and parse all of its maps file, then
// write with process_vm_writev (or through the memory file on code pages).
bool WriteCheckingEverything(const ProcessIdentity& process, TargetAddress address,
                             const void* buffer, std::size_t size);

// How many mappings /proc/PID/maps lists for `pid`; 0 if it cannot be read.
std::size_t CountMappings(std::int32_t pid);

}  // namespace tarnwick::bench
