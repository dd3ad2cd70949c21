// Reading the texts of Linux's /proc files that the Linux ProcessMemory
// relies on, and writing the shell word its access-denied message gives the
// user to copy. Pure code on the texts, so it can be tested on any system;
// the files themselves are read by process_memory_linux.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// What follows the last '/' or '\' of the GBK path `path` that is a character
// of its own, so the trail byte 5C of a double-byte character does not split
// it. The whole path when it has neither.
std::string_view LastPathComponent(std::string_view path);

// The executable name of a process, in GBK, from the contents of
// /proc/PID/cmdline and /proc/PID/comm (both in the system's UTF-8): the last
// path component of cmdline's first field, which also holds for programs run
// by Wine, whose first field is a Windows path. comm (without its line end)
// stands in only when that field is empty, as for kernel threads and
// processes that cleared their arguments. Bytes that are not valid UTF-8 or
// have no GBK form become "?".
std::string ExecutableNameFromProc(std::string_view cmdline, std::string_view comm);

// From the contents of /proc/PID/stat: the process's state letter (field 3)
// and start time (field 22, in clock ticks since boot). nullopt when the text
// does not have these fields.
struct ProcStat {
  char state = '?';
  std::uint64_t startTime = 0;
};
std::optional<ProcStat> ParseProcStat(std::string_view stat);

// `word` as one word of a shell command line, for a command the user is told
// to copy: as it is when it holds only characters that no shell treats
// specially, else in single quotes.
std::string ShellWord(std::string_view word);

// How a write must be made so that it does what WriteProcessMemory does on
// Windows:
//   kWritable: every byte lies in writable mappings; write as the process could.
//   kCode: every byte lies in writable or executable mappings, some in
//          executable ones without write access; those must be patched
//          through /proc/PID/mem, which may write where the process may not.
//   kRefuse: some byte is unmapped, or lies in a mapping that is neither
//            writable nor executable (read-only or no access); write nothing.
enum class WriteRoute { kWritable, kCode, kRefuse };

// The mappings of a process, as the contents of /proc/PID/maps list them,
// for deciding whether a transfer may be made. A lookup costs O(log n) in the
// number of mappings, plus one step for each further mapping the range
// spans. Lines that are not mappings are passed over; the order of the lines
// does not matter.
class MappingView {
 public:
  // A view without mappings: every transfer of at least one byte is refused.
  MappingView() = default;
  explicit MappingView(std::string_view maps);

  // True if every byte of [address, address + size) lies in readable
  // mappings. A read of 0 bytes is always allowed.
  bool AllowsRead(std::uint64_t address, std::uint64_t size) const;

  // How a write of `size` bytes at `address` must be made. A write of 0
  // bytes is kWritable.
  WriteRoute PlanWrite(std::uint64_t address, std::uint64_t size) const;

 private:
  struct Mapping {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool readable = false;
    bool writable = false;
    bool executable = false;
  };
  // Calls `visit` on each mapping that holds a byte of the range, in order;
  // false if some byte of the range lies in no mapping or `visit` says no.
  template <typename Visit>
  bool EveryMapping(std::uint64_t address, std::uint64_t size, Visit visit) const;

  std::vector<Mapping> mappings_;  // sorted by address, not overlapping
};

}  // namespace tarnwick
