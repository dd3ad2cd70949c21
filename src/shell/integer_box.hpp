// The integer entry boxes of the dialogs: which typed characters they take
// and what their text becomes when they lose the focus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

// Ranges of the boxes.
struct IntegerBoxRange {
  std::int64_t min;
  std::int64_t max;
};
inline constexpr IntegerBoxRange kInt16Box{-32768, 32767};
inline constexpr IntegerBoxRange kInt32Box{-2147483648LL, 2147483647LL};

// True for the printable characters a box takes when typed: "-" and "0"-"9".
// Control keys and pasted text are not filtered by this.
bool IsIntegerBoxCharacter(char32_t c);

// The box's text after it loses the focus: the decimal value of the text's
// leading integer (full-width characters folded, white space skipped, one
// optional sign), limited to `range`; a resulting 0 gives the empty text.
std::string NormaliseIntegerBox(std::string_view text, IntegerBoxRange range);

}  // namespace tarnwick
