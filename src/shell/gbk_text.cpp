/*
 * Implements the byte-wise GBK helpers, each of which walks a text one character at a time with
 * NextCharOffset. Because of that walk, a trail byte is never mistaken for ASCII or for the start
 * of a character. Only one-byte characters are lowered or matched as ASCII, and a full-width
 * character is recognised only when it is a whole two-byte character. Nothing here converts
 * encodings; the functions only compare, cut or rewrite bytes.
 */
#include "shell/gbk_text.hpp"

namespace tarnwick {

std::size_t FindOnCharBoundary(std::string_view text, std::string_view needle,
                               std::size_t from) {
  // An empty needle matches at from itself, as long as from lies within the text or at its end.
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  for (std::size_t pos = from; pos < text.size(); pos = NextCharOffset(text, pos)) {
    // compare clamps the count at the end of the text, so a needle that would run past the end
    // simply does not match.
    if (text.compare(pos, needle.size(), needle) == 0) return pos;
  }
  return std::string_view::npos;
}

bool IsFullWidthSpaceAt(std::string_view text, std::size_t pos) {
  return pos + 1 < text.size() && static_cast<unsigned char>(text[pos]) == 0xA1 &&
         static_cast<unsigned char>(text[pos + 1]) == 0xA1;
}

std::string TrimBlanks(std::string_view text) {
  // Walk forward so that a trailing A1 A1 is only taken as a blank when it
  // really is a character of its own, not the trail of another character.
  std::size_t begin = 0;
  bool seenNonBlank = false;
  std::size_t end = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = NextCharOffset(text, pos);
    // A full-width space counts only when it is a whole two-byte character. In x A1 A1 A1, the
    // walk takes the first A1 A1 as a blank and the last A1 as a lone byte, which is kept.
    const bool blank = text[pos] == ' ' || (next == pos + 2 && IsFullWidthSpaceAt(text, pos));
    if (!blank) {
      if (!seenNonBlank) begin = pos;
      seenNonBlank = true;
      // end moves past each non-blank character, so blanks after the last one are left out.
      end = next;
    }
    pos = next;
  }
  if (!seenNonBlank) return std::string();
  return std::string(text.substr(begin, end - begin));
}

std::string FoldFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = NextCharOffset(text, pos);
    if (next == pos + 2) {
      const auto lead = static_cast<unsigned char>(text[pos]);
      const auto trail = static_cast<unsigned char>(text[pos + 1]);
      // Row A3 mirrors ASCII 0x21 to 0x7E, offset by 0x80: A3 C1 becomes 0x41 ('A'), and A3 FE
      // becomes 0x7E.
      if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
        out.push_back(static_cast<char>(trail - 0x80));
      } else if (lead == 0xA1 && trail == 0xA1) {
        out.push_back(' ');
      } else {
        out.append(text.substr(pos, 2));
      }
    } else {
      out.push_back(text[pos]);
    }
    pos = next;
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::size_t pos = 0;
  while (pos < out.size()) {
    const std::size_t next = NextCharOffset(out, pos);
    // Only one-byte characters are lowered; a trail byte such as the 0x41 in 81 41 belongs to a
    // double-byte character and stays as it is.
    if (next == pos + 1 && out[pos] >= 'A' && out[pos] <= 'Z') {
      out[pos] = static_cast<char>(out[pos] - 'A' + 'a');
    }
    pos = next;
  }
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Lowering never moves a character boundary, so while the texts agree they
  // have the same boundaries, and a's tell where b's characters start.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::size_t pos = 0;
  while (pos < a.size()) {
    const std::size_t next = NextCharOffset(a, pos);
    // Double-byte characters must match byte for byte. b has a byte at pos + 1 because both texts
    // have the same size.
    if (next == pos + 2) {
      if (a[pos] != b[pos] || a[pos + 1] != b[pos + 1]) return false;
    } else if (lower(a[pos]) != lower(b[pos])) {
      return false;
    }
    pos = next;
  }
  return true;
}

}  // namespace tarnwick
