// Memory at fixed addresses inside the stand-in's own process. Platform
// files: standin_memory_linux.cpp (mmap), standin_memory_win32.cpp
// (VirtualAlloc, and the image's own code section for the low addresses).
// Every function that can fail prints why on stderr.
#pragma once

#include <cstdint>

namespace standin {

enum class Protection { kNoAccess, kReadOnly, kReadWrite, kReadExecute };

// Makes [address, address + size) usable at exactly that address, filled
// with zeros, readable and writable. False if any of it is taken.
// REQUIRES: address and size are multiples of 64 KiB.
bool MapFixed(std::uint32_t address, std::uint32_t size);

// The distance between the pages that MapPageEach makes: 128 KiB, a multiple
// of Windows' allocation granularity.
inline constexpr std::uint32_t kPageEachStride = 0x20000;

// Makes `count` pages, readable and writable, at `address` and every
// kPageEachStride bytes after it, each a mapping of its own. False if any of
// them is taken. REQUIRES: address is a multiple of 64 KiB.
bool MapPageEach(std::uint32_t address, std::uint32_t count);

// Makes the game's code range [address, address + size) readable and
// writable for filling; Protect() then gives it its final protection.
// False if the range cannot be placed at those addresses.
// REQUIRES: address and size are multiples of the page size.
bool PrepareCodeRange(std::uint32_t address, std::uint32_t size);

// Makes part of a range from MapFixed unreachable again, so that any access
// to it fails. REQUIRES: page-aligned.
bool Unmap(std::uint32_t address, std::uint32_t size);

// Gives the whole pages of [address, address + size) `protection`.
// REQUIRES: page-aligned, inside ranges made by MapFixed or PrepareCodeRange.
bool Protect(std::uint32_t address, std::uint32_t size, Protection protection);

// What the system reports now for the page holding `address`: "rw", "rx",
// "r", "x", "rwx", "none" or "unmapped".
const char* DescribeProtection(std::uint32_t address);

// The process id as the system's process list shows it.
long OwnProcessId();

inline unsigned char* HostPointer(std::uint32_t address) {
  return reinterpret_cast<unsigned char*>(static_cast<std::uintptr_t>(address));
}

}  // namespace standin
