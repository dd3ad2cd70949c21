/*
 * Implements the fixed-address memory calls with VirtualAlloc, VirtualFree, VirtualProtect and
 * VirtualQuery, printing the address and GetLastError code on stderr when a call fails.
 * PrepareCodeRange allocates nothing: the code range must already lie inside the executable
 * section this file adds to the image, and it only makes that part writable so it can be filled
 * before Protect sets the final protection.
 */
#include <windows.h>

#include <cstdio>

#include "standin_memory.hpp"

// Wine keeps the addresses around 0x00470000-0x00530000 for itself, so
// VirtualAlloc cannot place the game's code range there. The stand-in is
// linked at the image base 0x400000 without relocations instead, and this
// executable section, which follows .text, covers the range as part of the
// image. .text must stay small enough for the section to start below
// 0x470000; PrepareCodeRange checks that it did.
__asm__(
    ".section .gamecod,\"xr\"\n"
    ".globl game_code_start\n"
    "game_code_start:\n"
    ".space 0x200000\n"
    ".text\n");
extern "C" unsigned char game_code_start[];

namespace standin {
namespace {

// Must equal the .space size of the section above; PrepareCodeRange takes it as the section's
// length.
constexpr std::uintptr_t kGameCodeSectionSize = 0x200000;

DWORD ToPageProtection(Protection protection) {
  switch (protection) {
    case Protection::kNoAccess:
      return PAGE_NOACCESS;
    case Protection::kReadOnly:
      return PAGE_READONLY;
    case Protection::kReadWrite:
      return PAGE_READWRITE;
    case Protection::kReadExecute:
      return PAGE_EXECUTE_READ;
  }
  return PAGE_NOACCESS;
}

}  // namespace

bool MapFixed(std::uint32_t address, std::uint32_t size) {
  void* got = VirtualAlloc(HostPointer(address), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  // VirtualAlloc returns null on failure; any address other than the one asked for is released
  // whole (size 0 with MEM_RELEASE) so nothing stray stays reserved.
  if (got != HostPointer(address)) {
    std::fprintf(stderr, "San12.exe: cannot allocate %08X+%X (error %lu)\n",
                 static_cast<unsigned>(address), static_cast<unsigned>(size), GetLastError());
    if (got) VirtualFree(got, 0, MEM_RELEASE);
    return false;
  }
  return true;
}

bool MapPageEach(std::uint32_t address, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    void* want = HostPointer(address + i * kPageEachStride);
    // Each address stays on the 64 KiB allocation granularity that VirtualAlloc needs, because the
    // 128 KiB stride keeps the alignment of the first one.
    void* got = VirtualAlloc(want, 0x1000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (got != want) {
      // The error code is read before VirtualFree, which may change it.
      const DWORD error = GetLastError();
      if (got) VirtualFree(got, 0, MEM_RELEASE);
      std::fprintf(stderr, "San12.exe: cannot allocate a page at %p (error %lu)\n", want, error);
      return false;
    }
  }
  return true;
}

bool PrepareCodeRange(std::uint32_t address, std::uint32_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(game_code_start);
  // The section must span the whole range: one starting at 0x460000 ends at 0x660000, so 0x470000
  // with size 0xC0000 (ending 0x530000) passes.
  if (start > address || start + kGameCodeSectionSize < std::uintptr_t{address} + size) {
    std::fprintf(stderr,
                 "San12.exe: the image's code section lies at %p+%X and does not cover "
                 "%08X-%08X; link at image base 0x400000 without relocations and keep .text "
                 "small\n",
                 static_cast<void*>(game_code_start), static_cast<unsigned>(kGameCodeSectionSize),
                 static_cast<unsigned>(address), static_cast<unsigned>(address + size));
    return false;
  }
  // The image's pages are already committed, so changing their protection is all that is needed.
  return Protect(address, size, Protection::kReadWrite);
}

bool Unmap(std::uint32_t address, std::uint32_t size) {
  // Decommitted pages stay reserved, so nothing else is placed there.
  if (!VirtualFree(HostPointer(address), size, MEM_DECOMMIT)) {
    std::fprintf(stderr, "San12.exe: cannot decommit %08X (error %lu)\n",
                 static_cast<unsigned>(address), GetLastError());
    return false;
  }
  return true;
}

bool Protect(std::uint32_t address, std::uint32_t size, Protection protection) {
  DWORD old = 0;
  if (!VirtualProtect(HostPointer(address), size, ToPageProtection(protection), &old)) {
    std::fprintf(stderr, "San12.exe: cannot protect %08X (error %lu)\n",
                 static_cast<unsigned>(address), GetLastError());
    return false;
  }
  return true;
}

const char* DescribeProtection(std::uint32_t address) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(HostPointer(address), &region, sizeof region) == 0) return "unknown";
  // Reserved-only and free pages both count as "unmapped".
  if (region.State != MEM_COMMIT) return "unmapped";
  if (region.Protect & PAGE_GUARD) return "none";
  // The low byte holds the base protection; the mask drops modifier bits such as PAGE_NOCACHE, and
  // PAGE_GUARD, also outside it, is checked first.
  switch (region.Protect & 0xFF) {
    case PAGE_READONLY:
      return "r";
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
      return "rw";
    case PAGE_EXECUTE:
      return "x";
    case PAGE_EXECUTE_READ:
      return "rx";
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return "rwx";
    default:
      return "none";
  }
}

long OwnProcessId() { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace standin
