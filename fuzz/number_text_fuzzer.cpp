// The number texts against the C library's conversions, on the inputs where
// the two are meant to agree, and against each other (a formatted value reads
// back as itself).
//
// Input: one byte that picks the radix for ParseDigitsInRadix, then the text.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/number_text.hpp"

namespace {

void Check(bool condition, const char* what, std::string_view text) {
  if (condition) return;
  std::fprintf(stderr, "%s fails for the %zu-byte text \"%.*s\"\n", what, text.size(),
               static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.data());
  std::abort();
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The digit's value in any radix up to 36 as strtoull reads it, or 99.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Appends `text` to `out` with every printable ASCII character in its
// full-width GBK form (row A3) and the space as the full-width space; false
// when a byte has no such form.
bool ToFullWidth(std::string_view text, std::string* out) {
  for (char c : text) {
    if (c == ' ') {
      out->append("\xA1\xA1");
    } else if (c >= 0x21 && c <= 0x7E) {
      out->push_back('\xA3');
      out->push_back(static_cast<char>(c + 0x80));
    } else {
      return false;
    }
  }
  return true;
}

void CheckHex(std::string_view text) {
  const std::int32_t value = tarnwick::ParseHexText(text);
  // The digits are those right after "0x" when the text starts so, else from
  // the start; strtoull reads at most 16 of them without overflowing.
  const std::string_view rest = text.substr(0, 2) == "0x" ? text.substr(2) : text;
  std::size_t digits = 0;
  while (digits < rest.size() && IsHexDigit(rest[digits])) ++digits;
  if (digits <= 16) {
    const std::string run(rest.substr(0, digits));
    const auto expected = static_cast<std::uint32_t>(std::strtoull(run.c_str(), nullptr, 16));
    Check(static_cast<std::uint32_t>(value) == expected, "ParseHexText = strtoull mod 2^32", text);
  }
  const std::string formatted = tarnwick::FormatHex(value);
  char reference[16];
  std::snprintf(reference, sizeof reference, "%" PRIX32, static_cast<std::uint32_t>(value));
  Check(formatted == reference, "FormatHex = printf %X", text);
  Check(tarnwick::ParseHexText(formatted) == value, "ParseHexText(FormatHex(v)) = v", text);
  Check(tarnwick::ParseDigitsInRadix(formatted) == value, "ParseDigitsInRadix(FormatHex(v)) = v",
        text);
}

void CheckRadix(std::string_view text, std::int32_t radix) {
  const std::int32_t value = tarnwick::ParseDigitsInRadix(text, radix);
  const int base = radix == 0 ? 16 : radix;
  if (base < 2 || base > 16 || text.empty()) return;
  // Where every byte is a digit below the radix and the value fits in 64
  // bits, strtoull gives the same value modulo 2^32.
  bool plain = true;
  double magnitude = 1;
  for (char c : text) {
    plain = plain && DigitValue(c) < base;
    magnitude *= base;
  }
  if (!plain || magnitude >= 1.8e19) return;
  const std::string copy(text);
  const auto expected = static_cast<std::uint32_t>(std::strtoull(copy.c_str(), nullptr, base));
  Check(static_cast<std::uint32_t>(value) == expected, "ParseDigitsInRadix = strtoull mod 2^32",
        text);
}

void CheckDecimal(std::string_view text) {
  const std::int32_t value = tarnwick::DecimalTextToInt(text);
  std::string fullWidth;
  if (ToFullWidth(text, &fullWidth)) {
    Check(tarnwick::DecimalTextToInt(fullWidth) == value, "full-width text = its ASCII form",
          text);
  }
  // Plain ASCII with a short digit run: strtoll reads the same number (same
  // white space, one sign, digits), without overflowing.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '9') ++digits;
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80 && c != '\0';
  if (ascii && digits <= 18) {
    const std::string copy(text);
    const auto expected =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::strtoll(copy.c_str(), nullptr, 10)));
    Check(static_cast<std::uint32_t>(value) == expected, "DecimalTextToInt = strtoll mod 2^32",
          text);
  }
  Check(tarnwick::DecimalTextToInt(tarnwick::FormatDecimal(value)) == value,
        "DecimalTextToInt(FormatDecimal(v)) = v", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Radixes 0..16 mostly, and now and then any 32-bit value.
  std::int32_t radix = data[0] % 20;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (radix >= 17 && text.size() >= 4) {
    radix = static_cast<std::int32_t>(static_cast<std::uint32_t>(data[1]) |
                                      static_cast<std::uint32_t>(data[2]) << 8 |
                                      static_cast<std::uint32_t>(data[3]) << 16 |
                                      static_cast<std::uint32_t>(data[4]) << 24);
    text.remove_prefix(4);
  }
  CheckHex(text);
  CheckRadix(text, radix);
  CheckDecimal(text);
  return 0;
}
