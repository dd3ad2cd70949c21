// AdjustParam.dat: reading and writing its 32-bit values, and loading it
// into a parameter table.
//
// Layout (all numbers little-endian signed 32-bit): an 8-byte header, then
// singleCount single values from fileTableOffset, then pairCount pairs of 8
// bytes (the pair's number, then its value).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/files.hpp"
#include "shell/records.hpp"
#include "shell/status.hpp"

namespace tarnwick {

// Location of single `index` (1-based) and of the value of pair `index`.
std::int32_t SingleLocation(const ParameterLayout& layout, int index);
std::int32_t PairValueLocation(const ParameterLayout& layout, int index);

// How many bytes from the start of a file hold the table of `layout`: the end
// of its last value (3768 for the game's own layout).
std::int64_t ParameterTableExtent(const ParameterLayout& layout);

// How one 4-byte value of the file could be reached. The handler that reads
// or writes it reports kSeekFailed with "读文件整数型移动读写位置失败".
enum class ValueAccess {
  kDone,
  kNoFile,      // the file is not open
  kSeekFailed,  // the position cannot be set
  kFailed,      // the read or write itself failed
};

struct FileValue {
  std::int32_t value = -1;  // -1 unless access is kDone
  ValueAccess access = ValueAccess::kNoFile;
};

// The 4 bytes at `offset` as a little-endian signed integer; bytes beyond
// the end of the file count as 0.
FileValue ReadFileInteger(File& file, std::int64_t offset);

// What ReadFileInteger(file, offset) gives, taken from `content`, the whole
// content of `file` read once (nullptr if that read failed), so that many
// values cost one read: kNoFile when the file is not open, kFailed when its
// content could not be read, kSeekFailed for a negative offset, which no file
// position can have; bytes beyond the end count as 0.
FileValue IntegerInFileContent(const File& file, const std::string* content, std::int64_t offset);

// Writes the value given as decimal text as 4 little-endian bytes at the
// offset given as decimal text; kDone only when every byte was written.
ValueAccess WriteFileInteger(File& file, std::string_view offsetText, std::string_view valueText);

// The path up to and including its last separator ("\" or "/"); a separator
// in the last byte is not taken, and one that is the trail byte of a
// double-byte character never is. Empty when there is none.
std::string DirectoryPart(std::string_view path);

// A table loaded from a parameter file, with the file, left open (for
// writing too when that was asked and is allowed).
struct LoadedParameterFile {
  FileParameterTable table;
  File file;
  Status openResult;  // why the file could not be opened, if it could not
  Status readResult;  // why the open file could not be read, if it could not
  FileFacts openedFacts;  // the file's identity and length when it was opened
  // The bytes the values were taken from (the file's first
  // ParameterTableExtent bytes, or all of a shorter file); nullopt when they
  // could not be read (every value is then -1).
  std::optional<std::string> content;
  // How many entries' offsets could not be reached (their values are -1);
  // the handler shows "读文件整数型移动读写位置失败" once for each.
  int seekFailures = 0;
};

// Opens the file at `path` (for writing too with `forWriting`, see
// File::OpenExisting) and reads every parameter of `layout` from it, named
// from the catalogue of the settings file at `settingsPath`. The file and the
// catalogue are each read once, the file no further than the table reaches.
// When the file cannot be opened every value is -1 and `openResult` says why.
LoadedParameterFile LoadParameterFile(const std::string& settingsPath, const std::string& path,
                                      const ParameterLayout& layout, bool forWriting = true);

// The table of `layout` with its values taken from `image`, the bytes of a
// parameter file (bytes beyond its end read 0), named from the catalogue of
// the settings file at `settingsPath`.
FileParameterTable ParameterTableOfImage(const std::string& settingsPath, std::string_view image,
                                         const ParameterLayout& layout);

}  // namespace tarnwick
