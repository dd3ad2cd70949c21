// The rate box's parse against the C library's strtod, which glibc rounds
// correctly for texts of any length: both must give the same double, bit for
// bit, for the number that leads the text.
//
// Input: the text itself, or, when it starts with "*", a run-length form that
// reaches texts of thousands of digits from a few bytes: after the "*", each
// pair of bytes (c, n) stands for n + 1 copies of c.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "memitems/memory_items.hpp"
#include "shell/gbk_text.hpp"

namespace {

std::string Expand(std::string_view input) {
  if (input.empty() || input.front() != '*') return std::string(input);
  std::string text;
  for (std::size_t i = 1; i + 1 < input.size(); i += 2) {
    text.append(static_cast<unsigned char>(input[i + 1]) + 1u, input[i]);
  }
  return text;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The number that leads `text` after full-width folding and white space:
// [sign] digits [. digits] [e [sign] digits], at least one mantissa digit.
// The C library's own grammar is wider (hexadecimal, "inf", "nan"), so the
// text handed to strtod is cut to this grammar first.
std::string LeadingNumber(const std::string& folded) {
  std::size_t i = 0;
  while (i < folded.size() && std::strchr(" \t\n\v\f\r", folded[i]) && folded[i] != '\0') ++i;
  const std::size_t start = i;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) ++i;
  std::size_t mantissaDigits = 0;
  for (; i < folded.size() && Digit(folded[i]); ++i) ++mantissaDigits;
  if (i < folded.size() && folded[i] == '.') {
    ++i;
    for (; i < folded.size() && Digit(folded[i]); ++i) ++mantissaDigits;
  }
  if (mantissaDigits == 0) return {};
  std::size_t end = i;
  if (i < folded.size() && (folded[i] == 'e' || folded[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < folded.size() && (folded[j] == '+' || folded[j] == '-')) ++j;
    const std::size_t exponentStart = j;
    while (j < folded.size() && Digit(folded[j])) ++j;
    if (j > exponentStart) end = j;
  }
  return folded.substr(start, end - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Expand(std::string_view(reinterpret_cast<const char*>(data), size));
  const double parsed = tarnwick::ParseRealText(text);

  const std::string number = LeadingNumber(tarnwick::FoldFullWidth(text));
  const double expected = number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
  if (std::memcmp(&parsed, &expected, sizeof parsed) != 0) {
    std::fprintf(stderr, "ParseRealText gives %a, strtod %a for the %zu-byte text \"%.200s\"\n",
                 parsed, expected, number.size(), number.c_str());
    std::abort();
  }
  return 0;
}
