#include "shell/ini_file.hpp"

#include <vector>

#include "shell/gbk_convert.hpp"
#include "shell/gbk_text.hpp"

namespace tarnwick {
namespace {

// White space as the profile functions trim it (0x1A is the old end-of-file mark).
bool IsProfileSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
  return text;
}

enum class LineKind { kOther, kSection, kEntry };

struct Line {
  std::size_t begin = 0;  // first byte of the line's content
  std::size_t end = 0;    // one past its last byte, before the line break
  std::size_t next = 0;   // first byte of the next line
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // entry value, trimmed
};

// The line that starts at `pos`. Without `entries`, a line that is not a
// section header is left of kind kOther, which saves splitting lines that
// are only passed over. REQUIRES: pos < bytes.size().
Line ParseLine(std::string_view bytes, std::size_t pos, bool entries = true) {
  Line line;
  line.begin = pos;
  // CR and LF never occur as trail bytes, so a plain byte search is safe.
  std::size_t end = pos;
  while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  line.end = end;
  line.next = end;
  if (line.next < bytes.size() && bytes[line.next] == '\r') ++line.next;
  if (line.next < bytes.size() && bytes[line.next] == '\n') ++line.next;

  const std::string_view text = TrimSpace(bytes.substr(line.begin, line.end - line.begin));
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    // The name ends at the last "]" that is a character of its own. One walk
    // over the characters, so that a long line costs its length only.
    std::size_t close = std::string_view::npos;
    for (std::size_t at = 0; at < text.size(); at = NextCharOffset(text, at)) {
      if (text[at] == ']') close = at;
    }
    if (close != std::string_view::npos) {
      line.kind = LineKind::kSection;
      line.name = TrimSpace(text.substr(1, close - 1));
      return line;
    }
  }
  if (!entries) return line;
  const std::size_t equals = text.find('=');  // '=' is never a trail byte
  if (equals != std::string_view::npos) {
    line.kind = LineKind::kEntry;
    line.name = TrimSpace(text.substr(0, equals));
    line.value = TrimSpace(text.substr(equals + 1));
  }
  return line;
}

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  for (std::size_t pos = 0; pos < bytes.size(); pos = lines.back().next) {
    lines.push_back(ParseLine(bytes, pos));
  }
  return lines;
}

// Calls `visit` with each entry line of the first section named `section`
// (trimmed, ASCII case ignored), in file order, until it returns false. The
// text is parsed only up to the end of that section.
template <typename Visit>
void ForEachEntryOfSection(std::string_view bytes, std::string_view section, Visit visit) {
  bool inSection = false;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Line line = ParseLine(bytes, pos, inSection);
    pos = line.next;
    if (line.kind == LineKind::kSection) {
      if (inSection) return;
      inSection = EqualsIgnoringAsciiCase(line.name, section);
    } else if (inSection && line.kind == LineKind::kEntry && !visit(line)) {
      return;
    }
  }
}

// An entry's value as a lookup gives it: without one pair of equal quotes
// (" or ') that encloses it whole.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Index of the first section header named `section`, or lines.size().
std::size_t FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == LineKind::kSection && EqualsIgnoringAsciiCase(lines[i].name, section)) {
      return i;
    }
  }
  return lines.size();
}

// The encodings a settings file may come in. The file is GBK; a file that an
// editor saved with a byte-order mark is read and written back in its own form.
enum class Encoding { kGbk, kUtf16Le, kUtf8Bom };

Encoding DetectEncoding(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    return Encoding::kUtf16Le;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::kUtf8Bom;
  return Encoding::kGbk;
}

std::u16string Utf16FromLeBytes(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

std::string Utf16ToLeBytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

// The file's text in GBK. When `exact` is set, nullopt unless every character
// has a GBK form (so that writing back changes nothing else).
std::optional<std::string> DecodeToGbk(std::string_view bytes, Encoding encoding, bool exact) {
  switch (encoding) {
    case Encoding::kUtf16Le: {
      const std::u16string text = Utf16FromLeBytes(bytes.substr(2));
      if (exact) return Utf16ToGbk(text);
      return Utf16ToGbkLossy(text);
    }
    case Encoding::kUtf8Bom:
      if (exact) return Utf8ToGbk(bytes.substr(3));
      return Utf8ToGbkLossy(bytes.substr(3));
    case Encoding::kGbk:
      break;
  }
  return std::string(bytes);
}

std::optional<std::string> EncodeFromGbk(std::string_view gbk, Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf16Le: {
      auto text = GbkToUtf16(gbk);
      if (!text) return std::nullopt;
      return "\xFF\xFE" + Utf16ToLeBytes(*text);
    }
    case Encoding::kUtf8Bom: {
      auto text = GbkToUtf8(gbk);
      if (!text) return std::nullopt;
      return "\xEF\xBB\xBF" + *text;
    }
    case Encoding::kGbk:
      break;
  }
  return std::string(gbk);
}

std::optional<std::string> FindInGbk(std::string_view bytes, std::string_view section,
                                     std::string_view key) {
  key = TrimSpace(key);
  std::optional<std::string> found;
  ForEachEntryOfSection(bytes, TrimSpace(section), [&](const Line& line) {
    if (!EqualsIgnoringAsciiCase(line.name, key)) return true;
    found = std::string(Unquote(line.value));
    return false;
  });
  return found;
}

std::string SetInGbk(std::string_view bytes, std::string_view section, std::string_view key,
                     std::string_view value) {
  const std::vector<Line> lines = SplitLines(bytes);
  const std::string entry = std::string(key) + "=" + std::string(value);
  std::string out(bytes);

  const std::size_t header = FindSection(lines, section);
  if (header == lines.size()) {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    out.append("[").append(section).append("]\r\n").append(entry).append("\r\n");
    return out;
  }
  std::size_t lastEntry = header;
  for (std::size_t i = header + 1; i < lines.size() && lines[i].kind != LineKind::kSection; ++i) {
    if (lines[i].kind != LineKind::kEntry) continue;
    if (EqualsIgnoringAsciiCase(lines[i].name, key)) {
      out.replace(lines[i].begin, lines[i].end - lines[i].begin, entry);
      return out;
    }
    lastEntry = i;
  }
  const Line& after = lines[lastEntry];
  if (after.next > after.end) {
    out.insert(after.next, entry + "\r\n");
  } else {
    out.insert(after.end, "\r\n" + entry + "\r\n");
  }
  return out;
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view bytes, std::string_view section,
                                        std::string_view key) {
  const Encoding encoding = DetectEncoding(bytes);
  if (encoding == Encoding::kGbk) return FindInGbk(bytes, section, key);
  const std::optional<std::string> text = DecodeToGbk(bytes, encoding, false);
  return FindInGbk(*text, section, key);
}

IniSection::IniSection(std::string_view bytes, std::string_view section) {
  const auto collect = [&](std::string_view text) {
    ForEachEntryOfSection(text, TrimSpace(section), [&](const Line& line) {
      values_.try_emplace(AsciiLower(line.name), Unquote(line.value));
      return true;
    });
  };
  const Encoding encoding = DetectEncoding(bytes);
  if (encoding == Encoding::kGbk) {
    collect(bytes);
  } else {
    collect(*DecodeToGbk(bytes, encoding, false));
  }
}

std::optional<std::string_view> IniSection::Find(std::string_view key) const {
  const auto found = values_.find(AsciiLower(TrimSpace(key)));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> SetIniValue(std::string_view bytes, std::string_view section,
                                       std::string_view key, std::string_view value) {
  section = TrimSpace(section);
  key = TrimSpace(key);
  // A line break in a name or value would add lines of its own to the file.
  for (std::string_view part : {section, key, value}) {
    if (part.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  }
  const Encoding encoding = DetectEncoding(bytes);
  // A UTF-16 file of an odd length ends in a byte that is no character. It is
  // kept as the last byte, so that a write changes nothing but the entry.
  std::string_view oddByte;
  if (encoding == Encoding::kUtf16Le && bytes.size() % 2 != 0) {
    oddByte = bytes.substr(bytes.size() - 1);
    bytes.remove_suffix(1);
  }
  const std::optional<std::string> text = DecodeToGbk(bytes, encoding, true);
  if (!text) return std::nullopt;
  std::optional<std::string> updated = EncodeFromGbk(SetInGbk(*text, section, key, value), encoding);
  if (updated) updated->append(oddByte);
  return updated;
}

}  // namespace tarnwick
