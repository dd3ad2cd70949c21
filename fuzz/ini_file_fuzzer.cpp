// The INI reader and writer on any file and any names and values: a value
// reads back as it was set (where the profile functions' own rules let it),
// every other entry reads as before, setting it again changes nothing, and a
// plain GBK file is never refused.
//
// Input: section, key, value and a second section and key, each ended by a
// 0x00 byte, then the file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gbk_text.hpp"
#include "shell/ini_file.hpp"

namespace {

using tarnwick::FindIniValue;
using tarnwick::SetIniValue;

[[noreturn]] void Fail(const char* what, std::string_view section, std::string_view key) {
  std::fprintf(stderr, "%s (section \"%.*s\", key \"%.*s\")\n", what,
               static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()),
               key.data());
  std::abort();
}

bool IsProfileSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// True if `text` ends in a lead byte without its trail byte, which would take
// the byte written after it (the section's "]") as its trail.
bool EndsInLoneLeadByte(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = tarnwick::NextCharOffset(text, pos);
    if (next == text.size() && next == pos + 1 && tarnwick::IsGbkLeadByte(text[pos])) return true;
    pos = next;
  }
  return false;
}

// Whether "[section]" and "key=value" read back as `section`, `key` and
// `value`: the profile functions trim names and values, drop one pair of
// enclosing quotes, take a line starting with ";" as a comment and one
// starting with "[" as a section, and end a key at its first "=".
bool RoundTrips(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (EndsInLoneLeadByte(section)) return false;
  if (key.find('=') != key.npos || key.starts_with(';') || key.starts_with('[')) return false;
  if (Trim(value) != value) return false;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return false;
  }
  return true;
}

struct Name {
  std::string section;
  std::string key;
};

// Candidate entries of a GBK file: every "key=" line under its "[section]",
// found roughly; each is only compared before and after a write.
std::vector<Name> EntriesOf(std::string_view bytes) {
  std::vector<Name> names;
  std::string section;
  std::size_t pos = 0;
  while (pos < bytes.size() && names.size() < 64) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == bytes.npos) end = bytes.size();
    const std::string_view line = Trim(bytes.substr(pos, end - pos));
    pos = end + 1;
    if (line.starts_with('[')) {
      const std::size_t close = line.rfind(']');
      if (close != line.npos) section = std::string(line.substr(1, close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals != line.npos) names.push_back({section, std::string(Trim(line.substr(0, equals)))});
  }
  return names;
}

bool SameName(std::string_view a, std::string_view b) {
  return tarnwick::EqualsIgnoringAsciiCase(Trim(a), Trim(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view parts[5];
  for (auto& part : parts) {
    const std::size_t end = input.find('\0');
    if (end == input.npos) return 0;
    part = input.substr(0, end);
    input.remove_prefix(end + 1);
  }
  const std::string_view section = parts[0], key = parts[1], value = parts[2];
  const std::string_view file = input;

  // Reading any bytes is safe.
  const std::optional<std::string> other = FindIniValue(file, parts[3], parts[4]);

  const std::optional<std::string> written = SetIniValue(file, section, key, value);
  const bool plainGbk = !file.starts_with("\xFF\xFE") && !file.starts_with("\xEF\xBB\xBF");
  if (!written) {
    if (plainGbk && !HasLineBreak(section) && !HasLineBreak(key) && !HasLineBreak(value)) {
      Fail("a GBK file was refused", section, key);
    }
    return 0;
  }
  // A new entry only adds bytes, in one place: the file's bytes before and
  // after that place all stay.
  if (!FindIniValue(file, section, key)) {
    if (written->size() < file.size()) Fail("adding an entry shortened the file", section, key);
    std::size_t prefix = 0;
    while (prefix < file.size() && file[prefix] == (*written)[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < file.size() - prefix &&
           file[file.size() - 1 - suffix] == (*written)[written->size() - 1 - suffix]) {
      ++suffix;
    }
    if (prefix + suffix < file.size()) {
      Fail("adding an entry changed other bytes of the file", section, key);
    }
  }
  // A name or value that the profile functions read otherwise (a key with
  // "=", a section whose "]" a lead byte takes) is found elsewhere, or not at
  // all, when it is set again, and may move other entries.
  if (!RoundTrips(section, key, value)) return 0;
  if (SetIniValue(*written, section, key, value) != *written) {
    Fail("setting the value again changes the file", section, key);
  }
  if (FindIniValue(*written, section, key) != value) {
    Fail("the value does not read back", section, key);
  }
  if (!(SameName(parts[3], section) && SameName(parts[4], key)) &&
      FindIniValue(*written, parts[3], parts[4]) != other) {
    Fail("another entry changed", parts[3], parts[4]);
  }
  if (plainGbk) {
    for (const Name& name : EntriesOf(file)) {
      if (SameName(name.section, section) && SameName(name.key, key)) continue;
      if (FindIniValue(*written, name.section, name.key) != FindIniValue(file, name.section, name.key)) {
        Fail("an entry of the file changed", name.section, name.key);
      }
    }
  }
  return 0;
}
