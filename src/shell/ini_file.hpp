// An INI reader and writer over the bytes of a whole file, with the behaviour
// of Windows' profile functions, so that a settings file reads the same on
// every platform. Pure functions: the caller reads and writes the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarnwick {

// The value of `key` in `section` of the INI text `bytes` (GBK, or UTF-16LE
// with a byte-order mark, which is converted to GBK), or nullopt when the key
// is absent.
//  - Lines end at CR, LF or CRLF and are trimmed of white space; "[name]"
//    starts a section (the name ends at the last "]"); "key=value" is an
//    entry; a line starting with ";" is a comment and never an entry.
//  - Section and key names are trimmed and compared ignoring ASCII case; only
//    the first section of a name is searched and its first matching key wins.
//  - The value has its leading blanks removed, and loses one pair of equal
//    quotes (" or ') that encloses it whole. "key=" gives the empty text.
std::optional<std::string> FindIniValue(std::string_view bytes, std::string_view section,
                                        std::string_view key);

// The entries of one section of an INI text, from one pass over the text, for
// reading many keys of a section at the cost of one parse. Find(key) gives
// exactly what FindIniValue(bytes, section, key) gives.
class IniSection {
 public:
  // A section without entries: every key is absent.
  IniSection() = default;
  // The first section named `section` in `bytes` (as FindIniValue reads it).
  // Keeps copies of that section's values only; `bytes` may go afterwards.
  IniSection(std::string_view bytes, std::string_view section);

  // The value of `key`, or nullopt when the section has no such key. The
  // view is valid while this object lives unchanged.
  std::optional<std::string_view> Find(std::string_view key) const;

 private:
  // Keys with their ASCII letters lowered, mapped to their first value.
  std::unordered_map<std::string, std::string> values_;
};

// `bytes` with `key` of `section` set to `value`, changing only what must
// change: an existing entry's line becomes "key=value" in place; a new entry
// goes after the last entry of the first section of that name; a missing
// section is appended at the end. New lines end in CRLF. The odd last byte of
// a UTF-16 file of odd length stays its last byte. Returns nullopt if
// the file is UTF-16 and cannot be written back exactly.
std::optional<std::string> SetIniValue(std::string_view bytes, std::string_view section,
                                       std::string_view key, std::string_view value);

}  // namespace tarnwick
