/*
 * Implements the fixed-address memory calls with anonymous private mmap mappings, mprotect and
 * munmap, printing the address and errno text on stderr when a call fails. The code range is an
 * ordinary MapFixed mapping here, and DescribeProtection reads the kernel's current view from
 * /proc/self/maps rather than tracking earlier Protect calls.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "standin_memory.hpp"

namespace standin {
namespace {

// Translates the portable enum to mmap/mprotect flags; a value outside the four enumerators falls
// through to PROT_NONE, so it denies access instead of granting any.
int ToProt(Protection protection) {
  switch (protection) {
    case Protection::kNoAccess:
      return PROT_NONE;
    case Protection::kReadOnly:
      return PROT_READ;
    case Protection::kReadWrite:
      return PROT_READ | PROT_WRITE;
    case Protection::kReadExecute:
      return PROT_READ | PROT_EXEC;
  }
  return PROT_NONE;
}

}  // namespace

bool MapFixed(std::uint32_t address, std::uint32_t size) {
  // MAP_FIXED_NOREPLACE fails rather than replace what is already there
  // (the program's own image, were it not position-independent).
  void* want = HostPointer(address);
  void* got = mmap(want, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (got == MAP_FAILED) {
    std::fprintf(stderr, "San12.exe: cannot map %08" PRIX32 "+%" PRIX32 ": %s\n", address, size,
                 std::strerror(errno));
    return false;
  }
  if (got != want) {  // a kernel older than 4.17 takes the flag as a hint
    munmap(got, size);
    std::fprintf(stderr, "San12.exe: %08" PRIX32 " is taken\n", address);
    return false;
  }
  return true;
}

bool MapPageEach(std::uint32_t address, std::uint32_t count) {
  // Each mapping is one system page at address plus a multiple of the stride: count 3 at
  // 0x10000000 maps pages at 0x10000000, 0x10020000 and 0x10040000.
  const long page = sysconf(_SC_PAGESIZE);
  for (std::uint32_t i = 0; i < count; ++i) {
    void* want = HostPointer(address + i * kPageEachStride);
    void* got = mmap(want, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    // A wrong address that is not MAP_FAILED means the no-replace flag was taken as a hint, so the
    // stray page is released and the message says "taken" instead of an errno text.
    if (got != want) {
      if (got != MAP_FAILED) munmap(got, static_cast<std::size_t>(page));
      std::fprintf(stderr, "San12.exe: cannot map a page at %p: %s\n", want,
                   got == MAP_FAILED ? std::strerror(errno) : "taken");
      return false;
    }
  }
  return true;
}

bool PrepareCodeRange(std::uint32_t address, std::uint32_t size) {
  return MapFixed(address, size);
}

bool Unmap(std::uint32_t address, std::uint32_t size) {
  if (munmap(HostPointer(address), size) != 0) {
    std::fprintf(stderr, "San12.exe: cannot unmap %08" PRIX32 ": %s\n", address,
                 std::strerror(errno));
    return false;
  }
  return true;
}

bool Protect(std::uint32_t address, std::uint32_t size, Protection protection) {
  if (mprotect(HostPointer(address), size, ToProt(protection)) != 0) {
    std::fprintf(stderr, "San12.exe: cannot protect %08" PRIX32 ": %s\n", address,
                 std::strerror(errno));
    return false;
  }
  return true;
}

const char* DescribeProtection(std::uint32_t address) {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return "unknown";
  const char* result = "unmapped";
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    std::uintmax_t begin = 0, end = 0;
    char perms[5] = {};
    // Each maps line starts "begin-end perms"; lines that do not parse are skipped, and only the
    // first three permission letters count, so "r-xp" gives "rx" and "---p" gives "none".
    if (std::sscanf(line, "%jx-%jx %4s", &begin, &end, perms) != 3) continue;
    if (address < begin || address >= end) continue;
    const bool r = perms[0] == 'r', w = perms[1] == 'w', x = perms[2] == 'x';
    result = r && w && x ? "rwx"
             : r && w    ? "rw"
             : r && x    ? "rx"
             : r         ? "r"
             : x         ? "x"
                         : "none";
    break;
  }
  std::fclose(maps);
  return result;
}

long OwnProcessId() { return static_cast<long>(getpid()); }

}  // namespace standin
