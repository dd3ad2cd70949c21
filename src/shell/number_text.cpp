/*
 * Parses and formats hexadecimal and decimal number texts in unsigned 32-bit arithmetic, so
 * overflow wraps instead of failing; full-width folding comes from the GBK text helpers.
 */
#include "shell/number_text.hpp"

#include "shell/gbk_text.hpp"

namespace tarnwick {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t ParseHexText(std::string_view text) {
  // With or without the prefix in the text, the digits start after "0x".
  std::string_view digits = text.substr(0, 2) == "0x" ? text.substr(2) : text;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigitValue(c);
    if (d < 0) break;
    // The shift drops the top nibble, so a ninth digit pushes out the first: "123456789" gives
    // 0x23456789.
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t ParseDigitsInRadix(std::string_view text, std::int32_t radix) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  const std::int64_t base = radix == 0 ? 16 : radix;
  std::int32_t value = 0;
  for (char c : text) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const std::size_t found = kDigits.find(upper);
    // An unknown byte adds -2 instead of ending the loop, so later digits still count: "G1" gives
    // 0*16-2 = -2, then -2*16+1 = -31.
    const std::int64_t digit = found == std::string_view::npos ? -2 : static_cast<std::int64_t>(found);
    // The exact product fits in 64 bits; only its low 32 bits are kept.
    const std::int64_t next = static_cast<std::int64_t>(value) * base + digit;
    // Going through uint32 makes the truncation to the low 32 bits modular instead of an
    // out-of-range signed conversion.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(next));
  }
  return value;
}

std::string FormatHex(std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<std::uint32_t>(value);
  std::string reversed;
  // Digits come out lowest first, hence the reversed copy at the end.
  do {
    reversed.push_back(kDigits[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  return std::string(reversed.rbegin(), reversed.rend());
}

std::optional<std::int32_t> LeadingDecimal(std::string_view text) {
  const std::string folded = FoldFullWidth(text);
  std::size_t pos = 0;
  while (pos < folded.size() && IsWhiteSpace(folded[pos])) ++pos;
  bool negative = false;
  if (pos < folded.size() && (folded[pos] == '+' || folded[pos] == '-')) {
    negative = folded[pos] == '-';
    ++pos;
  }
  if (pos >= folded.size() || folded[pos] < '0' || folded[pos] > '9') return std::nullopt;
  std::uint32_t value = 0;
  while (pos < folded.size() && folded[pos] >= '0' && folded[pos] <= '9') {
    value = value * 10u + static_cast<std::uint32_t>(folded[pos] - '0');
    ++pos;
  }
  // Negating in unsigned arithmetic wraps instead of overflowing: "-2147483648" reads as
  // 2147483648 and becomes 0x80000000, the int32 minimum.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::int32_t DecimalTextToInt(std::string_view text) { return LeadingDecimal(text).value_or(0); }

std::string FormatDecimal(std::int64_t value) { return std::to_string(value); }

}  // namespace tarnwick
