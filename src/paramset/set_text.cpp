/*
 * Turns the bytes of a set file into UTF-8 text, that text into assignments and error lines, and
 * values into set lines. DecodeSetText recognises UTF-16 by its byte order mark, keeps valid UTF-8
 * as it is and otherwise tries GBK. ParseParameterSet then reads the decoded text one line at a
 * time. The UTF-8 checks here serve only to choose between UTF-8 and GBK.
 */
#include "paramset/set_text.hpp"

#include "shell/gbk_convert.hpp"
#include "shell/number_text.hpp"

namespace tarnwick {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The length of the valid UTF-8 character at the start of `text`, or 0.
std::size_t Utf8CharLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t c = 0;
  if ((lead >> 5) == 6) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead >> 4) == 14) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead >> 3) == 30) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  // A lead byte whose character would run past the end counts as invalid, so a truncated last
  // character marks its line.
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // Indexed by length, this holds the smallest code point that needs that many bytes. Overlong
  // forms, values past U+10FFFF and surrogate code points are all rejected; C0 80, for example,
  // decodes to 0, which is below 0x80.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// The 1-based line of the first byte that is not valid UTF-8; 0 when all are.
int FirstNonUtf8Line(std::string_view text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharLength(text.substr(i));
    if (length == 0) return line;
    if (text[i] == '\n') ++line;
    i += length;
  }
  return 0;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::optional<std::string> Utf16ToUtf8Text(std::string_view bytes, bool bigEndian, std::string* why) {
  std::string out;
  int line = 1;
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  if (bytes.size() % 2 != 0) {
    *why = "the set is UTF-16 but has an odd number of bytes";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    // A high surrogate followed by a low one makes one code point, and both units are consumed.
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A low surrogate on its own, or a high one with no low one after it (also at the very end),
    // lands here instead of being encoded as invalid UTF-8.
    if (c >= 0xD800 && c <= 0xDFFF) {
      *why = "line " + std::to_string(line) + ": the set is UTF-16 but holds a lone surrogate";
      return std::nullopt;
    }
    if (c == '\n') ++line;
    AppendUtf8(c, &out);
  }
  return out;
}

}  // namespace

std::optional<std::string> DecodeSetText(std::string_view bytes, std::string* why) {
  // The byte order marks are tested first because FF and FE are not valid UTF-8 lead bytes, so
  // UTF-16 would otherwise go on to the GBK attempt.
  if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8Text(bytes.substr(2), false, why);
  if (bytes.starts_with("\xFE\xFF")) return Utf16ToUtf8Text(bytes.substr(2), true, why);
  // A UTF-8 byte order mark is valid UTF-8 and is kept here; ParseParameterSet removes it.
  const int badLine = FirstNonUtf8Line(bytes);
  if (badLine == 0) return std::string(bytes);
  // GBK is tried only for bytes that are not valid UTF-8, so ASCII and UTF-8 files are never
  // reinterpreted.
  if (std::optional<std::string> fromGbk = GbkToUtf8(bytes)) return fromGbk;
  *why = "line " + std::to_string(badLine) +
         ": the set is neither UTF-8 nor GBK (nor UTF-16 with a byte order mark); save it as UTF-8";
  return std::nullopt;
}

std::string ParameterSetLine(std::string_view key, std::int32_t value, std::string_view nameUtf8) {
  // Key "LP1", value 20 and name "x" give "LP1=20  # x\n"; an empty name gives "LP1=20\n".
  std::string line = std::string(key) + "=" + FormatDecimal(value);
  if (!nameUtf8.empty()) line += "  # " + std::string(nameUtf8);
  // A name cannot end the line early.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line + "\n";
}

ParsedSet ParseParameterSet(std::string_view utf8) {
  ParsedSet set;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  int number = 0;
  while (!utf8.empty()) {
    ++number;
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = Trimmed(line);
    // Skipped lines still advance number, so origins and errors keep the file's own line numbers.
    if (content.empty() || content.front() == '#') continue;
    const std::string origin = "line " + std::to_string(number) + ": " + std::string(line);
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      set.errors.push_back({number, origin + ": not KEY=VALUE"});
      continue;
    }
    std::string_view value = content.substr(equals + 1);
    // Everything from the first '#' after '=' is a comment, so a value cannot hold '#'. For
    // example, " LP1 = 20  # x" gives key "LP1" and value "20". An empty value is still recorded
    // as an assignment here.
    value = Trimmed(value.substr(0, value.find('#')));
    set.assignments.push_back(
        {origin, std::string(Trimmed(content.substr(0, equals))), std::string(value), number});
  }
  return set;
}

}  // namespace tarnwick
