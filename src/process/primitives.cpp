#include "process/primitives.hpp"

#include "shell/byte_order.hpp"

namespace tarnwick {
namespace {

std::uint32_t LittleEndian(const unsigned char* bytes, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

}  // namespace

ProcessIdentity FindProcessId(ProcessMemory& memory, std::string_view name) {
  return memory.FindProcess(name);
}

std::optional<std::int32_t> TryReadDword(ProcessMemory& memory, const ProcessIdentity& process,
                                         TargetAddress address) {
  unsigned char bytes[4] = {};
  if (!memory.Read(process, address, bytes, sizeof bytes).ok()) return std::nullopt;
  return Int32FromLittleEndian(bytes);
}

std::int32_t ReadDword(ProcessMemory& memory, const ProcessIdentity& process,
                       TargetAddress address, std::int32_t fallback, bool useFallback) {
  return TryReadDword(memory, process, address).value_or(useFallback ? fallback : -1);
}

std::int32_t WriteDword(ProcessMemory& memory, const ProcessIdentity& process,
                        TargetAddress address, std::int32_t value) {
  const auto bytes = LittleEndianBytes(value);
  return memory.Write(process, address, bytes.data(), bytes.size()).ok() ? 1 : 0;
}

std::int32_t ReadWord(ProcessMemory& memory, const ProcessIdentity& process,
                      TargetAddress address, std::int16_t fallback, bool useFallback) {
  unsigned char bytes[2] = {};
  if (!memory.Read(process, address, bytes, sizeof bytes).ok()) return useFallback ? fallback : -1;
  return static_cast<std::int16_t>(LittleEndian(bytes, sizeof bytes));
}

std::int32_t WriteWord(ProcessMemory& memory, const ProcessIdentity& process,
                       TargetAddress address, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  const char bytes[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
  return WriteBytes(memory, process, address, std::string_view(bytes, 2));
}

std::int32_t ReadByte(ProcessMemory& memory, const ProcessIdentity& process,
                      TargetAddress address, std::uint8_t fallback) {
  unsigned char byte = 0;
  if (!memory.Read(process, address, &byte, 1).ok()) return fallback;
  return byte;
}

std::int32_t WriteByte(ProcessMemory& memory, const ProcessIdentity& process,
                       TargetAddress address, std::uint8_t value) {
  const char byte = static_cast<char>(value);
  return WriteBytes(memory, process, address, std::string_view(&byte, 1));
}

std::int32_t WriteBytes(ProcessMemory& memory, const ProcessIdentity& process,
                        TargetAddress address, std::string_view bytes, std::int32_t length) {
  // A length outside the string would send bytes from beyond it; such a call
  // writes nothing instead.
  if (length < 0 || static_cast<std::size_t>(length) > bytes.size()) return 0;
  const std::size_t size = length == 0 ? bytes.size() : static_cast<std::size_t>(length);
  return memory.Write(process, address, bytes.data(), size).ok() ? 1 : 0;
}

}  // namespace tarnwick
