#include "shell/settings.hpp"

#include "shell/gbk_text.hpp"
#include "shell/ini_file.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// `text` cut to at most `limit` bytes without splitting a double-byte character.
std::string_view CutToBytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = NextCharOffset(text, pos);
    if (next > limit) break;
    pos = next;
  }
  return text.substr(0, pos);
}

// A value split at every "//" that starts on a character boundary. Each piece
// before a separator is a part, even when empty; the rest after the last
// separator is a part only when it is not empty.
struct SplitValue {
  std::size_t count = 0;  // number of parts; 3 stands for 3 or more
  std::string_view parts[2];
};

SplitValue SplitAtDoubleSlash(std::string_view value) {
  SplitValue split;
  std::size_t start = 0;
  for (std::size_t at = FindOnCharBoundary(value, "//");
       at != std::string_view::npos && split.count < 3; at = FindOnCharBoundary(value, "//", start)) {
    if (split.count < 2) split.parts[split.count] = value.substr(start, at - start);
    ++split.count;
    start = at + 2;
  }
  if (split.count < 3 && start < value.size()) {
    if (split.count < 2) split.parts[split.count] = value.substr(start);
    ++split.count;
  }
  return split;
}

// A profile string, as a view of `found` or of `defaultValue`: the value
// found for a key, or the default without its trailing blanks when none was.
std::string_view ProfileValue(std::optional<std::string_view> found,
                              std::string_view defaultValue) {
  if (!found) {
    while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
    found = defaultValue;
  }
  return CutToBytes(*found, kMaxSettingValueBytes);
}

CatalogueEntry SplitCatalogueValue(std::string_view value,
                                   std::optional<std::string_view> defaultText) {
  if (defaultText && value == *defaultText) return {std::string(value), ""};
  const SplitValue split = SplitAtDoubleSlash(value);
  if (split.count == 1) return {TrimBlanks(split.parts[0]), ""};
  if (split.count == 2) return {TrimBlanks(split.parts[0]), TrimBlanks(split.parts[1])};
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
  if (ReadWholeFile(path, &bytes).ok()) value = FindIniValue(bytes, section, key);
  return std::string(
      ProfileValue(value ? std::optional<std::string_view>(*value) : std::nullopt, defaultValue));
}

Status WriteProfileString(const std::string& path, std::string_view section,
                          std::string_view key, std::string_view value) {
  std::string bytes;
  const Status read = ReadWholeFile(path, &bytes);
  if (!read.ok() && !read.IsNotFound()) return read;
  if (!read.ok()) bytes.clear();
  const std::optional<std::string> updated = SetIniValue(bytes, section, key, value);
  if (!updated) {
    return Status::InvalidArgument("cannot be written without changing other lines");
  }
  if (read.ok() && *updated == bytes) return Status::OK();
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
  if (ReadWholeFile(path, &bytes).ok()) section_ = IniSection(bytes, section);
}

std::string SettingsSection::String(std::string_view key, std::string_view defaultValue) const {
  return std::string(ProfileValue(section_.Find(key), defaultValue));
}

CatalogueEntry SettingsSection::Entry(std::string_view key,
                                      std::optional<std::string_view> defaultText) const {
  return SplitCatalogueValue(ProfileValue(section_.Find(key), defaultText.value_or("")),
                             defaultText);
}

ParameterCatalogue::ParameterCatalogue(const std::string& settingsPath)
    : section_(settingsPath, Text(TextId::kSettingsSectionCatalogue)) {}

CatalogueEntry ParameterCatalogue::Entry(const std::string& key) const {
  return section_.Entry(key, key);
}

}  // namespace tarnwick
