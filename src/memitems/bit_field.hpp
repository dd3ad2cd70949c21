// The bit-field codec: reads a range of bits of a game value by way of a
// text of binary digits. Bit 0 is the least significant; a range
// [startBit, endBit] includes both ends. The frame of the text (8, 16 or 32
// digits) and the width of the game read follow from the end bit alone.
//
// Bad ranges come back as reports, in the order they arise: a message, and
// whether it closes the memory-items dialog (the codec's only user). The
// caller shows them and closes the dialog; the call still gives its value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "process/process_memory.hpp"

namespace tarnwick {

struct CodecReport {
  std::string message;  // GBK
  bool closesDialog = false;

  friend bool operator==(const CodecReport&, const CodecReport&) = default;
};

// The base-2 digits of `value`, most significant first, no leading zeros;
// empty for 0 and for negative values.
std::string BinaryDigits(std::int64_t value);

// Bits endBit down to startBit of `value` as a binary text, cut from the
// value's digits filled to their frame. See bit_field.cpp for the rules for
// negative values and bad ranges, and the reports they give.
struct BinaryTextResult {
  std::string text;
  std::vector<CodecReport> reports;
};
BinaryTextResult BinaryText(std::int32_t value, std::int32_t startBit, std::int32_t endBit);

// The value of a binary text, first character most significant, kept to its
// low 32 bits; a character that is not a digit counts 0. Empty gives 0.
std::int32_t BinaryTextToInteger(std::string_view text);

// Bits startBit..endBit of the value at `address` in the linked process: a byte (end
// bit up to 7), a 16-bit word (8..15) or a 32-bit word (16..31) is read. An
// end bit of 32 or more reads nothing, is reported, and gives -1. A failed
// read counts as 0 for a byte and -1 for the wider reads.
struct BitRangeResult {
  std::int32_t value = 0;
  std::vector<CodecReport> reports;
};
BitRangeResult ReadBitRange(ProcessLink& link, TargetAddress address, std::int32_t startBit,
                            std::int32_t endBit);

}  // namespace tarnwick
