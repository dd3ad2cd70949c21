// Little-endian 32-bit values, as AdjustParam.dat and the game's memory hold them.
#pragma once

#include <array>
#include <cstdint>

namespace tarnwick {

// The signed 32-bit value of the 4 bytes at `bytes`, least significant first.
inline std::int32_t Int32FromLittleEndian(const unsigned char* bytes) {
  const std::uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                              (static_cast<std::uint32_t>(bytes[3]) << 24);
  return static_cast<std::int32_t>(value);
}

// The 4 bytes of `value`, least significant first.
inline std::array<unsigned char, 4> LittleEndianBytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

}  // namespace tarnwick
