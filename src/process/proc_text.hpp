// Reading the texts of Linux's /proc files that the Linux ProcessMemory
// relies on. Pure functions on the texts, so they can be tested on any
// system; the files themselves are read by process_memory_linux.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// How a write of `size` bytes at `address` must be made, going by the
// mappings that `maps` (the contents of /proc/PID/maps) lists, so that it
// does what WriteProcessMemory does on Windows:
//   kWritable: every byte lies in writable mappings; write as the process could.
//   kCode: every byte lies in writable or executable mappings, some in
//          executable ones without write access; those must be patched
//          through /proc/PID/mem, which may write where the process may not.
//   kRefuse: some byte is unmapped, or lies in a mapping that is neither
//            writable nor executable (read-only or no access); write nothing.
// A write of 0 bytes is kWritable.
enum class WriteRoute { kWritable, kCode, kRefuse };
WriteRoute PlanWrite(std::string_view maps, std::uint64_t address, std::uint64_t size);

}  // namespace tarnwick
