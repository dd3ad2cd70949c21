#include "shell/settings.hpp"

#include "shell/gbk_convert.hpp"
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

// True when `bytes` are valid UTF-8 holding at least one character beyond
// ASCII: a settings file saved as UTF-8 by a Linux editor. GBK text is
// practically never valid UTF-8, and plain ASCII reads the same either way.
bool IsNonAsciiUtf8(std::string_view bytes) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || lead == 0xC0 || lead == 0xC1 || lead > 0xF4 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    beyondAscii = true;
    i += length;
  }
  return beyondAscii;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A settings file's bytes as the INI reader takes them (GBK, or UTF-16 with
// its mark): a UTF-8 file is converted to GBK, a character GBK lacks
// becoming "?".
std::string IniBytes(std::string bytes) {
  const bool marked = bytes.starts_with(kUtf8Mark);
  if (marked || IsNonAsciiUtf8(bytes)) {
    return Utf8ToGbkLossy(std::string_view(bytes).substr(marked ? kUtf8Mark.size() : 0));
  }
  return bytes;
}

}  // namespace

std::string SettingsPath(std::string_view programDirectory) {
  return JoinPath(programDirectory, Text(TextId::kSettingsFileName));
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
  std::string bytes;
  std::optional<std::string> value;
  if (ReadWholeFile(path, &bytes).ok()) value = FindIniValue(IniBytes(std::move(bytes)), section, key);
  return std::string(
      ProfileValue(value ? std::optional<std::string_view>(*value) : std::nullopt, defaultValue));
}

Status WriteProfileString(const std::string& path, std::string_view section,
                          std::string_view key, std::string_view value) {
  std::string bytes;
  const Status read = ReadWholeFile(path, &bytes);
  if (!read.ok() && !read.IsNotFound()) return read;
  if (!read.ok()) bytes.clear();
  // A UTF-8 file stays UTF-8 (with its mark, if it had one): it is edited as
  // GBK and written back, which must give back every other byte exactly.
  const bool marked = bytes.starts_with(kUtf8Mark);
  const bool utf8 = marked || IsNonAsciiUtf8(bytes);
  std::string text = bytes;
  if (utf8) {
    const std::optional<std::string> gbk = Utf8ToGbk(std::string_view(bytes).substr(marked ? kUtf8Mark.size() : 0));
    if (!gbk) return Status::InvalidArgument("cannot be written without changing other lines");
    text = *gbk;
  }
  std::optional<std::string> updated = SetIniValue(text, section, key, value);
  if (updated && utf8) {
    const std::optional<std::string> back = GbkToUtf8(*updated);
    updated = back ? std::optional<std::string>((marked ? std::string(kUtf8Mark) : std::string()) + *back)
                   : std::nullopt;
  }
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
  if (ReadWholeFile(path, &bytes).ok()) section_ = IniSection(IniBytes(std::move(bytes)), section);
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
