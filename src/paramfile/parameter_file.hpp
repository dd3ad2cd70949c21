// AdjustParam.dat: reading and writing its 32-bit values, and loading it
// into a parameter table.
//
// Layout (all numbers little-endian signed 32-bit): an 8-byte header, then
// singleCount single values from fileTableOffset, then pairCount pairs of 8
// bytes (the pair's number, then its value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/files.hpp"
#include "shell/records.hpp"
#include "shell/view.hpp"

namespace tarnwick {

// Location of single `index` (1-based) and of the value of pair `index`.
std::int32_t SingleLocation(const ParameterLayout& layout, int index);
std::int32_t PairValueLocation(const ParameterLayout& layout, int index);

// The 4 bytes at `offset` as a little-endian signed integer; bytes beyond
// the end of the file count as 0. -1 when the file is not open, or when the
// position cannot be set (which shows "读文件整数型移动读写位置失败").
std::int32_t ReadFileInteger(View& view, File& file, std::int64_t offset);

// Writes the value given as decimal text as 4 little-endian bytes at the
// offset given as decimal text. False when the file is not open, when the
// position cannot be set (which shows "读文件整数型移动读写位置失败") or when
// not every byte was written.
bool WriteFileInteger(View& view, File& file, std::string_view offsetText,
                      std::string_view valueText);

// The path up to and including its last separator ("\" or "/"); a separator
// in the last byte is not taken, and one that is the trail byte of a
// double-byte character never is. Empty when there is none.
std::string DirectoryPart(std::string_view path);

// A table loaded from a parameter file, with the file, left open for
// reading and writing.
struct LoadedParameterFile {
  FileParameterTable table;
  File file;
  Status openResult;  // why the file could not be opened, if it could not
};

// Opens the file at `path` and reads every parameter of `layout` from it,
// named from the catalogue of the settings file at `settingsPath`. When the
// file cannot be opened every value is -1 and `openResult` says why.
LoadedParameterFile LoadParameterFile(View& view, const std::string& settingsPath,
                                      const std::string& path, const ParameterLayout& layout);

}  // namespace tarnwick
