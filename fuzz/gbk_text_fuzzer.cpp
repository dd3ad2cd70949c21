// The GBK helpers: conversions to and from Unicode give back what they were
// given, the two Unicode forms agree, and the byte-wise helpers keep their
// contracts (character boundaries, blanks, full-width folding) on any bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/gbk_convert.hpp"
#include "shell/gbk_text.hpp"

namespace {

using namespace tarnwick;

// Prints the failed property and up to the first 64 input bytes in hex to stderr, then aborts so
// that the fuzzer keeps the input as a crash.
void Check(bool condition, const char* what, std::string_view text) {
  if (condition) return;
  std::fprintf(stderr, "%s fails for the %zu-byte input:", what, text.size());
  for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
    std::fprintf(stderr, " %02X", static_cast<unsigned char>(text[i]));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// UTF-16 to UTF-8, written here so that the two converters are compared with
// a third party; nullopt on an unpaired surrogate.
std::optional<std::string> Utf8Of(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one combines into one code point: D83D DE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips past the low unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate still seen here is unpaired: either a low one, or a high one not followed by a
      // low one.
      return std::nullopt;
    }
    // Code points below 0x80, 0x800 and 0x10000 take one, two and three bytes, and the rest take
    // four, with six payload bits in each continuation byte.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool IsBlankAt(std::string_view text, std::size_t pos) {
  // A blank is an ASCII space or a full-width space that fills one whole two-byte character, so a
  // match that straddles a character boundary does not count.
  return text[pos] == ' ' || (NextCharOffset(text, pos) == pos + 2 && IsFullWidthSpaceAt(text, pos));
}

void CheckConversions(std::string_view input) {
  const auto utf8 = GbkToUtf8(input);
  const auto utf16 = GbkToUtf16(input);
  Check(utf8.has_value() == utf16.has_value(), "GBK valid for UTF-8 = valid for UTF-16", input);
  if (utf8) {
    Check(Utf8Of(*utf16) == *utf8, "GbkToUtf16 and GbkToUtf8 agree", input);
    // Valid GBK must come back byte for byte through each Unicode form, and the lossy converters
    // must equal the exact ones where nothing is lost.
    Check(Utf8ToGbk(*utf8) == std::string(input), "GBK -> UTF-8 -> GBK", input);
    Check(Utf16ToGbk(*utf16) == std::string(input), "GBK -> UTF-16 -> GBK", input);
    Check(GbkToUtf8Lossy(input) == *utf8, "lossy = exact on valid GBK", input);
    Check(GbkToUtf16Lossy(input) == *utf16, "lossy UTF-16 = exact on valid GBK", input);
  } else {
    (void)GbkToUtf8Lossy(input);
    (void)GbkToUtf16Lossy(input);
  }
  // The same bytes taken as UTF-8: what has a GBK form comes back unchanged.
  if (const auto gbk = Utf8ToGbk(input)) {
    Check(GbkToUtf8(*gbk) == std::string(input), "UTF-8 -> GBK -> UTF-8", input);
    Check(Utf8ToGbkLossy(input) == *gbk, "lossy = exact on convertible UTF-8", input);
  } else {
    (void)Utf8ToGbkLossy(input);
  }
  // Pairs of input bytes are read as little-endian UTF-16 units, so bytes 41 00 give unit 0x0041;
  // an odd last byte is dropped.
  std::u16string units(input.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(input[2 * i]) |
                                     static_cast<unsigned char>(input[2 * i + 1]) << 8);
  }
  if (const auto gbk = Utf16ToGbk(units)) {
    Check(GbkToUtf16(*gbk) == units, "UTF-16 -> GBK -> UTF-16", input);
    Check(Utf16ToGbkLossy(units) == *gbk, "lossy = exact on convertible UTF-16", input);
  } else {
    (void)Utf16ToGbkLossy(units);
  }
}

void CheckByteHelpers(std::string_view text) {
  // Character boundaries: every step is one or two bytes, two exactly for a
  // lead byte with a byte after it.
  std::string boundaries(text.size() + 1, '\0');
  for (std::size_t pos = 0; pos < text.size();) {
    boundaries[pos] = 1;
    const std::size_t next = NextCharOffset(text, pos);
    // A lead byte in the last position has no trail byte, so it counts as a one-byte step.
    const bool pair = IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size();
    Check(next == pos + (pair ? 2 : 1), "NextCharOffset", text);
    pos = next;
  }
  boundaries[text.size()] = 1;

  for (std::string_view needle : {"//", "]", "="}) {
    const std::size_t found = FindOnCharBoundary(text, needle);
    std::size_t expected = std::string_view::npos;
    // Reference search: the first position that starts a character and begins the needle; a match
    // starting on a trail byte is ignored.
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
      if (boundaries[pos] && text.compare(pos, needle.size(), needle) == 0) {
        expected = pos;
        break;
      }
    }
    Check(found == expected, "FindOnCharBoundary finds the first match on a boundary", text);
  }

  const std::string trimmed = TrimBlanks(text);
  // find returns the first occurrence of the trimmed text, which need not be where trimming cut
  // it; the check only asks that this position starts a character.
  const std::size_t begin = text.find(trimmed);
  Check(trimmed.empty() || (begin != std::string_view::npos && boundaries[begin]),
        "TrimBlanks keeps a part of the text that starts on a boundary", text);
  if (!trimmed.empty()) {
    Check(!IsBlankAt(trimmed, 0), "TrimBlanks leaves no leading blank", text);
    std::size_t last = 0;
    // The loop leaves last at the start of the final character, whether that character is one or
    // two bytes long.
    for (std::size_t pos = 0; pos < trimmed.size(); pos = NextCharOffset(trimmed, pos)) last = pos;
    Check(!IsBlankAt(trimmed, last), "TrimBlanks leaves no trailing blank", text);
  }
  Check(TrimBlanks(trimmed) == trimmed, "TrimBlanks twice = once", text);

  const std::string folded = FoldFullWidth(text);
  Check(FoldFullWidth(folded) == folded, "FoldFullWidth twice = once", text);
  std::size_t foldable = 0;
  for (std::size_t pos = 0; pos < text.size(); pos = NextCharOffset(text, pos)) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto trail = pos + 1 < text.size() ? static_cast<unsigned char>(text[pos + 1]) : 0;
    // Each pair matched here folds into one byte, so the folded text is one byte shorter per pair;
    // a lead byte at the end gets trail 0 and never matches.
    if ((lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) || (lead == 0xA1 && trail == 0xA1)) {
      ++foldable;
    }
  }
  Check(folded.size() == text.size() - foldable, "FoldFullWidth makes one byte of each", text);

  const std::string lower = AsciiLower(text);
  Check(lower.size() == text.size() && EqualsIgnoringAsciiCase(text, lower),
        "AsciiLower keeps the length and equality", text);
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    // A byte counts as an ASCII letter only where it starts a one-byte character, so an
    // uppercase-looking trail byte must stay as it is; adding 32 turns 'A' into 'a'.
    const bool single = boundaries[pos] && NextCharOffset(text, pos) == pos + 1;
    const bool upper = text[pos] >= 'A' && text[pos] <= 'Z';
    Check(lower[pos] == (single && upper ? static_cast<char>(text[pos] + 32) : text[pos]),
          "AsciiLower lowers single-byte letters only", text);
  }
}

}  // namespace

// The same bytes are tested as GBK, as UTF-8 and as UTF-16 units, and then against the byte
// helpers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckConversions(input);
  CheckByteHelpers(input);
  return 0;
}
