/*
 * Wraps ProcessLink transfers into sized integer helpers with in-band results. Dword reads go
 * through TryReadDword, and word and byte writes funnel into WriteBytes. Each read or write helper
 * makes exactly one Read or Write call on the link.
 */
#include "process/primitives.hpp"

#include "shell/byte_order.hpp"

namespace tarnwick {
namespace {

// Assembles `size` bytes with the last one highest; the bytes 34 12 give 0x1234.
std::uint32_t LittleEndian(const unsigned char* bytes, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

}  // namespace

ProcessIdentity FindProcessId(ProcessMemory& memory, std::string_view name) {
  return memory.FindProcess(name);
}

std::optional<std::int32_t> TryReadDword(ProcessLink& link, TargetAddress address) {
  unsigned char bytes[4] = {};
  if (!link.Read(address, bytes, sizeof bytes).ok()) return std::nullopt;
  return Int32FromLittleEndian(bytes);
}

std::int32_t ReadDword(ProcessLink& link, TargetAddress address, std::int32_t fallback,
                       bool useFallback) {
  // The dword FF FF FF FF also reads as -1, so only TryReadDword tells that value apart from a
  // failure.
  return TryReadDword(link, address).value_or(useFallback ? fallback : -1);
}

std::int32_t WriteDword(ProcessLink& link, TargetAddress address, std::int32_t value) {
  const auto bytes = LittleEndianBytes(value);
  return link.Write(address, bytes.data(), bytes.size()).ok() ? 1 : 0;
}

std::int32_t ReadWord(ProcessLink& link, TargetAddress address, std::int16_t fallback,
                      bool useFallback) {
  unsigned char bytes[2] = {};
  if (!link.Read(address, bytes, sizeof bytes).ok()) return useFallback ? fallback : -1;
  // The cast keeps the sign: the bytes FE FF give 0xFFFE, which becomes -2.
  return static_cast<std::int16_t>(LittleEndian(bytes, sizeof bytes));
}

std::int32_t WriteWord(ProcessLink& link, TargetAddress address, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  // The value is split low byte first, matching the little-endian reads; -2 becomes FE FF.
  const char bytes[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
  return WriteBytes(link, address, std::string_view(bytes, 2));
}

std::int32_t ReadByte(ProcessLink& link, TargetAddress address, std::uint8_t fallback) {
  unsigned char byte = 0;
  if (!link.Read(address, &byte, 1).ok()) return fallback;
  return byte;
}

std::int32_t WriteByte(ProcessLink& link, TargetAddress address, std::uint8_t value) {
  const char byte = static_cast<char>(value);
  return WriteBytes(link, address, std::string_view(&byte, 1));
}

std::int32_t WriteBytes(ProcessLink& link, TargetAddress address, std::string_view bytes,
                        std::int32_t length) {
  // A length outside the string would send bytes from beyond it; such a call
  // writes nothing instead.
  if (length < 0 || static_cast<std::size_t>(length) > bytes.size()) return 0;
  // A length of 0 sends the whole string; any other length within it sends only that prefix.
  const std::size_t size = length == 0 ? bytes.size() : static_cast<std::size_t>(length);
  return link.Write(address, bytes.data(), size).ok() ? 1 : 0;
}

}  // namespace tarnwick
