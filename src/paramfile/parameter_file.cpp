/*
 * Turns a parameter layout into byte locations, reads and writes 4-byte little-endian values at
 * those locations, and builds named parameter tables from them. BuildTable names each location
 * from the settings catalogue and asks a supplied function for its value. LoadParameterFile reads
 * the file's table prefix once and serves every value from that buffer through
 * IntegerInFileContent. ParameterTableOfImage serves them from bytes already in memory instead.
 */
#include "paramfile/parameter_file.hpp"

#include <algorithm>

#include "listedit/list_rows.hpp"
#include "shell/byte_order.hpp"
#include "shell/gbk_text.hpp"
#include "shell/number_text.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {

std::int32_t SingleLocation(const ParameterLayout& layout, int index) {
  // Singles are 4 bytes apart from fileTableOffset: with an offset of 8, single 3 lies at 8 + 2 *
  // 4 = 16.
  return layout.fileTableOffset + (index - 1) * 4;
}

std::int32_t PairValueLocation(const ParameterLayout& layout, int index) {
  // Pairs follow the last single and take 8 bytes each, with the value in their second half: with
  // offset 8 and 10 singles, pair 2's value lies at 8 + 40 + 8 + 4 = 60.
  return layout.fileTableOffset + layout.singleCount * 4 + (index - 1) * 8 + 4;
}

FileValue ReadFileInteger(File& file, std::int64_t offset) {
  if (!file.IsOpen()) return {-1, ValueAccess::kNoFile};
  if (!file.Seek(offset)) return {-1, ValueAccess::kSeekFailed};
  unsigned char bytes[4] = {0, 0, 0, 0};
  // Only a negative result fails; a short read leaves the unread bytes at 0, which is how bytes
  // past the end read as 0.
  if (file.Read(bytes, sizeof bytes) < 0) return {-1, ValueAccess::kFailed};
  return {Int32FromLittleEndian(bytes), ValueAccess::kDone};
}

FileValue IntegerInFileContent(const File& file, const std::string* content, std::int64_t offset) {
  if (!file.IsOpen()) return {-1, ValueAccess::kNoFile};
  if (offset < 0) return {-1, ValueAccess::kSeekFailed};
  if (content == nullptr) return {-1, ValueAccess::kFailed};
  unsigned char bytes[4] = {0, 0, 0, 0};
  // copy takes at most the bytes left, so a value straddling the end gets zero high bytes: with 10
  // bytes of content, offset 8 takes bytes 8 and 9 and leaves the rest 0.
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
  // Both texts are converted before the seek, and only Write's status decides between kDone and
  // kFailed.
  if (!file.Seek(offset)) return ValueAccess::kSeekFailed;
  return file.Write(bytes.data(), bytes.size()).ok() ? ValueAccess::kDone : ValueAccess::kFailed;
}

std::string DirectoryPart(std::string_view path) {
  std::size_t cut = std::string_view::npos;
  std::size_t pos = 0;
  while (pos < path.size()) {
    // Stepping by whole characters means a separator is taken only as a single-byte character. For
    // "a\b\", the final "\" is the last byte, so the cut stays at 1 and the result is "a\".
    const std::size_t next = NextCharOffset(path, pos);
    if (next == pos + 1 && (path[pos] == '\\' || path[pos] == '/') && pos + 1 < path.size()) {
      cut = pos;
    }
    pos = next;
  }
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::int64_t ParameterTableExtent(const ParameterLayout& layout) {
  // The ends are computed in 64 bits so the added 4 cannot overflow; a layout with no singles or
  // no pairs contributes 0 for that part.
  const std::int64_t singlesEnd =
      layout.singleCount > 0 ? std::int64_t{SingleLocation(layout, layout.singleCount)} + 4 : 0;
  const std::int64_t pairsEnd =
      layout.pairCount > 0 ? std::int64_t{PairValueLocation(layout, layout.pairCount)} + 4 : 0;
  return std::max(singlesEnd, pairsEnd);
}

namespace {

// The table of `layout`, named from the catalogue of `settingsPath`, with
// each entry's value from `valueAt(location)`.
template <typename ValueAt>
FileParameterTable BuildTable(const std::string& settingsPath, const ParameterLayout& layout,
                              ValueAt valueAt) {
  FileParameterTable table;
  const ParameterCatalogue names(settingsPath);
  auto fill = [&](const std::string& key, std::int32_t location) {
    const CatalogueEntry catalogue = names.Entry(key);
    ParameterEntry entry;
    entry.name = catalogue.name;
    entry.comment = catalogue.comment;
    entry.location = location;
    entry.value = valueAt(location);
    return entry;
  };
  for (int i = 1; i <= layout.singleCount; ++i) {
    table.singles.push_back(fill(SingleCatalogueKey(i), SingleLocation(layout, i)));
  }
  for (int j = 1; j <= layout.pairCount; ++j) {
    table.pairs.push_back(fill(PairCatalogueKey(j), PairValueLocation(layout, j)));
  }
  // The name width spans both lists, so singles and pairs share one column width.
  table.maxNameLength = LongestNameLength(table.singles, table.pairs);
  return table;
}

}  // namespace

LoadedParameterFile LoadParameterFile(const std::string& settingsPath, const std::string& path,
                                      const ParameterLayout& layout, bool forWriting) {
  LoadedParameterFile loaded;
  loaded.file = forWriting ? File::OpenExisting(path, &loaded.openResult)
                           : File::OpenForReading(path, &loaded.openResult);
  // These facts are what a later save compares the file against, to notice it was replaced or
  // resized.
  if (loaded.file.IsOpen()) loaded.file.Facts(&loaded.openedFacts);
  std::string bytes;
  if (loaded.file.IsOpen()) {
    // Only the table's extent is read; a shorter file simply yields fewer bytes.
    loaded.readResult =
        loaded.file.ReadFirst(static_cast<std::size_t>(ParameterTableExtent(layout)), &bytes);
  }
  if (loaded.file.IsOpen() && loaded.readResult.ok()) loaded.content = std::move(bytes);
  // With no content, every value comes back -1, as kNoFile or kFailed.
  const std::string* content = loaded.content ? &*loaded.content : nullptr;
  loaded.table = BuildTable(settingsPath, layout, [&](std::int32_t location) {
    const FileValue value = IntegerInFileContent(loaded.file, content, location);
    // Only a negative location makes IntegerInFileContent report kSeekFailed.
    if (value.access == ValueAccess::kSeekFailed) ++loaded.seekFailures;
    return value.value;
  });
  return loaded;
}

FileParameterTable ParameterTableOfImage(const std::string& settingsPath, std::string_view image,
                                         const ParameterLayout& layout) {
  return BuildTable(settingsPath, layout, [&](std::int32_t location) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    // Unlike IntegerInFileContent, a negative location reads 0 here rather than -1.
    if (location >= 0 && static_cast<std::size_t>(location) < image.size()) {
      image.copy(reinterpret_cast<char*>(bytes), sizeof bytes, static_cast<std::size_t>(location));
    }
    return Int32FromLittleEndian(bytes);
  });
}

}  // namespace tarnwick
