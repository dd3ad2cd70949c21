// Byte-wise helpers for GBK texts. Every text of the core is a GBK byte
// string: a byte of 0x80 or above starts a double-byte character, every other
// byte is ASCII. Lengths and positions count bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// True if `b` starts a double-byte GBK character.
constexpr bool IsGbkLeadByte(unsigned char b) { return b >= 0x80; }

// Offset just past the character that starts at `pos`: pos + 2 for a
// double-byte character, pos + 1 otherwise. A lead byte in the last position
// counts as one byte. REQUIRES: pos < text.size(). Inline, because every walk
// over a text's characters calls it once per character.
inline std::size_t NextCharOffset(std::string_view text, std::size_t pos) {
  return IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? pos + 2
                                                                                       : pos + 1;
}

// First occurrence of `needle` (ASCII only) at or after `from` that starts on a
// character boundary, so a trail byte is never taken as the needle's first
// byte. Returns std::string_view::npos when there is none. The walk starts at
// `from`, so searching on from just past a match costs only what follows it.
// REQUIRES: `from` is a character boundary of `text` (0, or past an earlier
// match of an ASCII needle).
std::size_t FindOnCharBoundary(std::string_view text, std::string_view needle,
                               std::size_t from = 0);

// True for the byte pair A1 A1 at `pos` (the full-width space).
bool IsFullWidthSpaceAt(std::string_view text, std::size_t pos);

// `text` without blanks at both ends. Blanks are the ASCII space and the
// full-width space (A1 A1); tabs and other white space stay.
std::string TrimBlanks(std::string_view text);

// `text` with every full-width character of GBK row A3 (A3 A1..A3 FE) replaced
// by its ASCII form (0x21..0x7E) and every full-width space by an ASCII space.
std::string FoldFullWidth(std::string_view text);

// `text` with the ASCII letters A-Z lowered; double-byte characters (both of
// their bytes) stay as they are.
std::string AsciiLower(std::string_view text);

// True if `a` and `b` are equal after AsciiLower.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace tarnwick
