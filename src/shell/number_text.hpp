// Number texts: the hexadecimal texts in which game addresses and offsets are
// written, and the decimal texts the user types. None of these fails: each
// always returns a result, as callers rely on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// Hexadecimal text to a signed 32-bit integer. A text that does not start with
// exactly "0x" (case-sensitive) gets "0x" put in front; then the hexadecimal
// digits after the "0x" are read up to the first other byte. No digit there
// gives 0. Digits beyond eight wrap modulo 2^32.
//   "035F9BF0" -> 0x035F9BF0, "0X1A" -> 0, "5cz" -> 0x5C, "FFFFFFFF" -> -1
std::int32_t ParseHexText(std::string_view text);

// Every byte of `text`, upper-cased, is looked up in "0123456789ABCDEF"; its
// digit is its index there, or -2 when it is not found. The value is built as
// value * radix + digit, keeping the low 32 bits after every step. Digits are
// not compared with the radix. A radix of 0 means 16.
//   ("32a9f24") -> 0x032A9F24, ("1G") -> 14, ("1F", 10) -> 25
std::int32_t ParseDigitsInRadix(std::string_view text, std::int32_t radix = 0);

// The 32 bits of `value` as unsigned upper-case hexadecimal, no prefix, no
// leading zeros: 0 -> "0", -2 -> "FFFFFFFE".
std::string FormatHex(std::int32_t value);

// The leading decimal integer of `text`: full-width characters are folded to
// ASCII, leading white space is skipped, one optional sign is taken, digits
// are read up to the first non-digit, wrapping modulo 2^32. No number gives 0.
std::int32_t DecimalTextToInt(std::string_view text);
// The same number, or nullopt when no digit follows the white space and the
// sign: for callers that must tell "0" from no number at all.
std::optional<std::int32_t> LeadingDecimal(std::string_view text);

// `value` as plain signed decimal text.
std::string FormatDecimal(std::int64_t value);

}  // namespace tarnwick
