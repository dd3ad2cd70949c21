#include "paramfile/parameter_file.hpp"

#include "listedit/list_rows.hpp"
#include "shell/byte_order.hpp"
#include "shell/gbk_text.hpp"
#include "shell/number_text.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {

std::int32_t SingleLocation(const ParameterLayout& layout, int index) {
  return layout.fileTableOffset + (index - 1) * 4;
}

std::int32_t PairValueLocation(const ParameterLayout& layout, int index) {
  return layout.fileTableOffset + layout.singleCount * 4 + (index - 1) * 8 + 4;
}

FileValue ReadFileInteger(File& file, std::int64_t offset) {
  if (!file.IsOpen()) return {-1, ValueAccess::kNoFile};
  if (!file.Seek(offset)) return {-1, ValueAccess::kSeekFailed};
  unsigned char bytes[4] = {0, 0, 0, 0};
  if (file.Read(bytes, sizeof bytes) < 0) return {-1, ValueAccess::kFailed};
  return {Int32FromLittleEndian(bytes), ValueAccess::kDone};
}

FileValue IntegerInFileContent(const File& file, const std::string* content, std::int64_t offset) {
  if (!file.IsOpen()) return {-1, ValueAccess::kNoFile};
  if (offset < 0) return {-1, ValueAccess::kSeekFailed};
  if (content == nullptr) return {-1, ValueAccess::kFailed};
  unsigned char bytes[4] = {0, 0, 0, 0};
  if (static_cast<std::uint64_t>(offset) < content->size()) {
    const auto start = static_cast<std::size_t>(offset);
    content->copy(reinterpret_cast<char*>(bytes), sizeof bytes, start);
  }
  return {Int32FromLittleEndian(bytes), ValueAccess::kDone};
}

ValueAccess WriteFileInteger(File& file, std::string_view offsetText, std::string_view valueText) {
  if (!file.IsOpen()) return ValueAccess::kNoFile;
  const std::int32_t offset = DecimalTextToInt(offsetText);
  const auto bytes = LittleEndianBytes(DecimalTextToInt(valueText));
  if (!file.Seek(offset)) return ValueAccess::kSeekFailed;
  return file.Write(bytes.data(), bytes.size()).ok() ? ValueAccess::kDone : ValueAccess::kFailed;
}

std::string DirectoryPart(std::string_view path) {
  std::size_t cut = std::string_view::npos;
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t next = NextCharOffset(path, pos);
    if (next == pos + 1 && (path[pos] == '\\' || path[pos] == '/') && pos + 1 < path.size()) {
      cut = pos;
    }
    pos = next;
  }
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

LoadedParameterFile LoadParameterFile(const std::string& settingsPath, const std::string& path,
                                      const ParameterLayout& layout) {
  LoadedParameterFile loaded;
  loaded.file = File::OpenExisting(path, &loaded.openResult);
  if (loaded.file.IsOpen()) loaded.file.Facts(&loaded.openedFacts);
  std::string bytes;
  if (loaded.file.IsOpen()) loaded.readResult = loaded.file.ReadAll(&bytes);
  if (loaded.file.IsOpen() && loaded.readResult.ok()) loaded.content = std::move(bytes);
  const std::string* content = loaded.content ? &*loaded.content : nullptr;
  const ParameterCatalogue names(settingsPath);
  auto fill = [&](const std::string& key, std::int32_t location) {
    const CatalogueEntry catalogue = names.Entry(key);
    ParameterEntry entry;
    entry.name = catalogue.name;
    entry.comment = catalogue.comment;
    entry.location = location;
    const FileValue value = IntegerInFileContent(loaded.file, content, location);
    if (value.access == ValueAccess::kSeekFailed) ++loaded.seekFailures;
    entry.value = value.value;
    return entry;
  };
  for (int i = 1; i <= layout.singleCount; ++i) {
    loaded.table.singles.push_back(fill(SingleCatalogueKey(i), SingleLocation(layout, i)));
  }
  for (int j = 1; j <= layout.pairCount; ++j) {
    loaded.table.pairs.push_back(fill(PairCatalogueKey(j), PairValueLocation(layout, j)));
  }
  loaded.table.maxNameLength = LongestNameLength(loaded.table.singles, loaded.table.pairs);
  return loaded;
}

}  // namespace tarnwick
