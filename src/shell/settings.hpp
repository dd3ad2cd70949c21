// The settings file San12.ini beside the program: plain keys and the
// parameter catalogue. The file is read afresh at every access and never held
// open, so a change made with a text editor shows at the next access. It is
// GBK as the game's players keep it, or UTF-16 with its mark; a file that is
// valid UTF-8 beyond ASCII (as a Linux editor saves it), or starts with the
// UTF-8 mark, is read as UTF-8 and stays UTF-8 when written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/files.hpp"
#include "shell/ini_file.hpp"

namespace tarnwick {

// At most this many bytes of a value are seen, as with a 10240-byte buffer.
inline constexpr std::size_t kMaxSettingValueBytes = 10239;

// The settings file's path: the program's directory, then "San12.ini".
std::string SettingsPath(std::string_view programDirectory);

// The value of `key` in `section` of the file at `path`. An absent file,
// section or key gives `defaultValue` without its trailing blanks; a present
// key with an empty value gives the empty text. A value is cut to
// kMaxSettingValueBytes, never inside a double-byte character.
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue = {});

// Sets `key` in `section` of the file at `path`, creating the file if needed
// and keeping every other byte. The file is replaced whole or not at all.
Status WriteProfileString(const std::string& path, std::string_view section,
                          std::string_view key, std::string_view value);

// A parameter's name and comment from one catalogue line "name // comment".
struct CatalogueEntry {
  std::string name;
  std::string comment;
};

// Reads `key` of `section` and splits it at "//". When `defaultText` is given
// and the value equals it byte for byte (which is what an absent key gives),
// the value is the name, unchanged, and the comment is empty. Otherwise one
// part gives the name; two parts give name and comment; none or more than two
// give both empty. Blanks (ASCII and full-width spaces) around name and
// comment are removed.
CatalogueEntry ReadCatalogueEntry(const std::string& settingsPath, std::string_view section,
                                  std::string_view key,
                                  std::optional<std::string_view> defaultText = std::nullopt);

// Catalogue keys: "LP" and i for single i (1..6), "LP[" j "]" for pair j.
std::string SingleCatalogueKey(int index);
std::string PairCatalogueKey(int index);

// The catalogue entry of a parameter: section "AdjustParam命名", with the key
// itself as the default, so that a missing entry names the parameter by its key.
CatalogueEntry ReadParameterCatalogueEntry(const std::string& settingsPath, const std::string& key);

// One section of a settings file, read and parsed once, for reading many of
// its keys: lookups give what ReadProfileString and ReadCatalogueEntry give
// for the file as it stood when it was read. A later change to the file is
// seen by the next SettingsSection made, never by this one.
class SettingsSection {
 public:
  // Reads `section` of the file at `path`; a file that cannot be read reads
  // as one without the section.
  SettingsSection(const std::string& path, std::string_view section);

  // What ReadProfileString(path, section, key, defaultValue) gives.
  std::string String(std::string_view key, std::string_view defaultValue = {}) const;
  // What ReadCatalogueEntry(path, section, key, defaultText) gives.
  CatalogueEntry Entry(std::string_view key,
                       std::optional<std::string_view> defaultText = std::nullopt) const;

 private:
  IniSection section_;
};

// The parameter catalogue of the settings file, read once: Entry(key) gives
// what ReadParameterCatalogueEntry(settingsPath, key) gives. A load reads it
// once, so that its 473 names cost one read and one parse of the file.
class ParameterCatalogue {
 public:
  explicit ParameterCatalogue(const std::string& settingsPath);
  CatalogueEntry Entry(const std::string& key) const;

 private:
  SettingsSection section_;
};

}  // namespace tarnwick
