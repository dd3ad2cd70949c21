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
  for (std::size_t at = FindOnCharBoundary(value, "//"); at != std::string_view::npos;
       at = FindOnCharBoundary(value, "//", at + 2)) {
    parts.push_back(value.substr(start, at - start));
    start = at + 2;
  }
  if (start < value.size()) parts.push_back(value.substr(start));
  return parts;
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
  if (!value) {
    while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
    value = std::string(defaultValue);
  }
  return CutToBytes(std::move(*value), kMaxSettingValueBytes);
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
  const std::string value = ReadProfileString(settingsPath, section, key, defaultText.value_or(""));
  if (defaultText && value == *defaultText) return {value, ""};
  const std::vector<std::string_view> parts = SplitAtDoubleSlash(value);
  if (parts.size() == 1) return {TrimBlanks(parts[0]), ""};
  if (parts.size() == 2) return {TrimBlanks(parts[0]), TrimBlanks(parts[1])};
  return {};
}

std::string SingleCatalogueKey(int index) { return "LP" + std::to_string(index); }

std::string PairCatalogueKey(int index) { return "LP[" + std::to_string(index) + "]"; }

CatalogueEntry ReadParameterCatalogueEntry(const std::string& settingsPath, const std::string& key) {
  return ReadCatalogueEntry(settingsPath, Text(TextId::kSettingsSectionCatalogue), key, key);
}

}  // namespace tarnwick
