// The game-memory primitives with their in-band results: a failed 32- or
// 16-bit read gives -1 (or the fallback), a failed byte read the fallback, a
// write 1 on success and 0 on failure. Each is one transfer through the
// link; nothing is cached between calls. Callers that must tell a failure
// from the value -1 use the link directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "process/process_memory.hpp"

namespace tarnwick {

// The first process named `name` (ASCII case ignored); id 0 when none.
ProcessIdentity FindProcessId(ProcessMemory& memory, std::string_view name);

// The 4 bytes at `address` as a signed 32-bit integer; nullopt on failure.
std::optional<std::int32_t> TryReadDword(ProcessLink& link, TargetAddress address);

// The 4 bytes at `address` as a signed 32-bit integer; on failure `fallback`
// if `useFallback`, else -1.
std::int32_t ReadDword(ProcessLink& link, TargetAddress address, std::int32_t fallback = 0,
                       bool useFallback = false);

// Writes the 4 little-endian bytes of `value`; 1 if written, else 0.
std::int32_t WriteDword(ProcessLink& link, TargetAddress address, std::int32_t value);

// The 2 bytes at `address` as a signed 16-bit integer widened to 32 bits; on
// failure `fallback` (widened with its sign) if `useFallback`, else -1.
std::int32_t ReadWord(ProcessLink& link, TargetAddress address, std::int16_t fallback = 0,
                      bool useFallback = false);

// The byte at `address` (0..255); on failure `fallback`.
std::int32_t ReadByte(ProcessLink& link, TargetAddress address, std::uint8_t fallback = 0);

// Writes the 2 bytes of `value`, low byte first; 1 if written, else 0.
std::int32_t WriteWord(ProcessLink& link, TargetAddress address, std::int16_t value);

// Writes one byte; 1 if written, else 0.
std::int32_t WriteByte(ProcessLink& link, TargetAddress address, std::uint8_t value);

// Writes the first `length` bytes of `bytes`, or all of them when `length`
// is 0; 1 if written, else 0. REQUIRES: 0 <= length <= bytes.size().
std::int32_t WriteBytes(ProcessLink& link, TargetAddress address, std::string_view bytes,
                        std::int32_t length = 0);

}  // namespace tarnwick
