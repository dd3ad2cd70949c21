// The bit-field codec: reads a range of bits of a game value by way of a
// text of binary digits. Bit 0 is the least significant; a range
// [startBit, endBit] includes both ends. The frame of the text (8, 16 or 32
// digits) and the width of the game read follow from the end bit alone.
//
// Bad ranges are reported in message boxes, and some of them close the
// memory-items dialog (its only user); the call still returns a value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick {

// The base-2 digits of `value`, most significant first, no leading zeros;
// empty for 0 and for negative values.
std::string BinaryDigits(std::int64_t value);

// Bits endBit down to startBit of `value` as a binary text, cut from the
// value's digits filled to their frame. See bit_field.cpp for the rules for
// negative values and bad ranges, and the messages they show.
std::string BinaryText(App& app, std::int32_t value, std::int32_t startBit, std::int32_t endBit);

// The value of a binary text, first character most significant, kept to its
// low 32 bits; a character that is not a digit counts 0. Empty gives 0.
std::int32_t BinaryTextToInteger(std::string_view text);

// Bits startBit..endBit of the game value at `address`: a byte (end bit up
// to 7), a 16-bit word (8..15) or a 32-bit word (16..31) is read from the
// attached game. An end bit of 32 or more reads nothing, is reported, and
// gives -1. A failed read counts as 0 for a byte and -1 for the wider reads.
std::int32_t ReadBitRange(App& app, TargetAddress address, std::int32_t startBit,
                          std::int32_t endBit);

}  // namespace tarnwick
