#include "shell/settings.hpp"

#include <vector>

#include "shell/gbk_text.hpp"
#include "shell/ini_file.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// `text` cut to at most `limit` bytes without splitting a double-byte character.
std::string CutToBytes(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = NextCharOffset(text, pos);
    if (next > limit) break;
    pos = next;
  }
  text.resize(pos);
  return text;
}

// Splits at every "//" that starts on a character boundary. Each piece before
// a separator is a part, even when empty; the rest after the last separator
// is a part only when it is not empty.
std::vector<std::string_view> SplitAtDoubleSlash(std::string_view value) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < value.size()) {
    if (value.compare(pos, 2, "//") == 0) {
      parts.push_back(value.substr(start, pos - start));
      start = pos + 2;
      pos = start;
    } else {
      pos = NextCharOffset(value, pos);
    }
  }
  if (start < value.size()) parts.push_back(value.substr(start));
  return parts;
}

// A profile string from the value found for a key, or from the default when
// none was found.
std::string ProfileString(std::optional<std::string> found, std::string_view defaultValue) {
  if (!found) {
    while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
    found = std::string(defaultValue);
  }
  return CutToBytes(std::move(*found), kMaxSettingValueBytes);
}

CatalogueEntry SplitCatalogueValue(const std::string& value,
                                   std::optional<std::string_view> defaultText) {
  if (defaultText && value == *defaultText) return {value, ""};
  const std::vector<std::string_view> parts = SplitAtDoubleSlash(value);
  if (parts.size() == 1) return {TrimBlanks(parts[0]), ""};
  if (parts.size() == 2) return {TrimBlanks(parts[0]), TrimBlanks(parts[1])};
  return {};
}

}  // namespace

std::string SettingsPath(std::string_view programDirectory) {
  return JoinPath(programDirectory, Text(TextId::kSettingsFileName));
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
  std::string bytes;
  std::optional<std::string> value;
  if (ReadWholeFile(path, &bytes)) value = FindIniValue(bytes, section, key);
  return ProfileString(std::move(value), defaultValue);
}

FileResult WriteProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view value) {
  std::string bytes;
  const FileResult read = ReadWholeFile(path, &bytes);
  if (!read && !read.notFound) return read;
  if (!read) bytes.clear();
  const std::optional<std::string> updated = SetIniValue(bytes, section, key, value);
  if (!updated) {
    FileResult refused;
    refused.ok = false;
    refused.reason = "cannot be written without changing other lines";
    return refused;
  }
  if (read && *updated == bytes) return FileResult::Success();
  return ReplaceFileContents(path, *updated);
}

CatalogueEntry ReadCatalogueEntry(const std::string& settingsPath, std::string_view section,
                                  std::string_view key, std::optional<std::string_view> defaultText) {
  return SplitCatalogueValue(
      ReadProfileString(settingsPath, section, key, defaultText.value_or("")), defaultText);
}

std::string SingleCatalogueKey(int index) { return "LP" + std::to_string(index); }

std::string PairCatalogueKey(int index) { return "LP[" + std::to_string(index) + "]"; }

CatalogueEntry ReadParameterCatalogueEntry(const std::string& settingsPath, const std::string& key) {
  return ReadCatalogueEntry(settingsPath, Text(TextId::kSettingsSectionCatalogue), key, key);
}

SettingsSection::SettingsSection(const std::string& path, std::string_view section) {
  std::string bytes;
  if (ReadWholeFile(path, &bytes)) section_ = IniSection(bytes, section);
}

std::string SettingsSection::String(std::string_view key, std::string_view defaultValue) const {
  return ProfileString(section_.Find(key), defaultValue);
}

CatalogueEntry SettingsSection::Entry(std::string_view key,
                                      std::optional<std::string_view> defaultText) const {
  return SplitCatalogueValue(String(key, defaultText.value_or("")), defaultText);
}

ParameterCatalogue::ParameterCatalogue(const std::string& settingsPath)
    : section_(settingsPath, Text(TextId::kSettingsSectionCatalogue)) {}

CatalogueEntry ParameterCatalogue::Entry(const std::string& key) const {
  return section_.Entry(key, key);
}

}  // namespace tarnwick
