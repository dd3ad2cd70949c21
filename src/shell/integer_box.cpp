/*
 * Filters the characters typed into the dialogs' integer boxes and rewrites a box's text when it
 * loses focus: full-width folding, one sign, a saturated digit read, a clamp to the box's range,
 * and zero shown as empty text.
 */
#include "shell/integer_box.hpp"

#include <algorithm>

#include "shell/gbk_text.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {

bool IsIntegerBoxCharacter(char32_t c) { return c == U'-' || (c >= U'0' && c <= U'9'); }

std::string NormaliseIntegerBox(std::string_view text, IntegerBoxRange range) {
  const std::string folded = FoldFullWidth(text);
  std::size_t pos = folded.find_first_not_of(" \t\n\v\f\r");
  if (pos == std::string::npos) return std::string();
  bool negative = false;
  if (folded[pos] == '+' || folded[pos] == '-') {
    negative = folded[pos] == '-';
    ++pos;
  }
  // Saturate well outside every box's range; the clamp below does the rest.
  constexpr std::int64_t kCeiling = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  while (pos < folded.size() && folded[pos] >= '0' && folded[pos] <= '9') {
    // Capping at 2^40 after every digit keeps magnitude * 10 far inside int64; twenty nines stop
    // at 2^40, which then clamps to 32767 in a 16-bit box.
    magnitude = std::min(kCeiling, magnitude * 10 + (folded[pos] - '0'));
    ++pos;
  }
  const std::int64_t value = std::clamp(negative ? -magnitude : magnitude, range.min, range.max);
  return value == 0 ? std::string() : FormatDecimal(value);
}

}  // namespace tarnwick
