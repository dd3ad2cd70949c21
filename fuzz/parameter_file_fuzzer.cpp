// Loading a parameter file of any bytes and any length: every value is the
// little-endian word at its offset (bytes beyond the end count as 0), taken
// from one read of the file, exactly as a seek and a read per value give it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "paramfile/parameter_file.hpp"
#include "scratch_file.hpp"
#include "shell/settings.hpp"

namespace {

[[noreturn]] void Fail(const char* what, int offset) {
  std::fprintf(stderr, "%s at offset %d\n", what, offset);
  std::abort();
}

std::int32_t WordAt(const std::uint8_t* data, std::size_t size, std::int64_t offset) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) {
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(i);
    word = (word << 8) | (at < size ? data[at] : 0u);
  }
  return static_cast<std::int32_t>(word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  const std::string path = RewriteScratchFile(data, size);

  ParameterLayout layout;
  layout.fileTableOffset = 8;
  layout.singleCount = 6;
  layout.pairCount = 467;
  LoadedParameterFile loaded = LoadParameterFile(SettingsPath("/nonexistent"), path, layout);
  if (!loaded.file.IsOpen() || !loaded.content) Fail("the file did not load", -1);
  // A load reads no more of the file than the table needs.
  const std::size_t expected =
      std::min(size, static_cast<std::size_t>(ParameterTableExtent(layout)));
  if (loaded.content->size() != expected) Fail("the content read is not the file's table", -1);
  if (loaded.seekFailures != 0) Fail("a seek failure reported", -1);
  if (loaded.openedFacts.length != static_cast<std::int64_t>(size)) Fail("wrong length", -1);
  for (int i = 1; i <= 6; ++i) {
    const std::int32_t offset = SingleLocation(layout, i);
    if (loaded.table.singles[i - 1].value != WordAt(data, size, offset)) Fail("single", offset);
    if (ReadFileInteger(loaded.file, offset).value != WordAt(data, size, offset)) {
      Fail("ReadFileInteger differs", offset);
    }
  }
  for (int j = 1; j <= 467; ++j) {
    const std::int32_t offset = PairValueLocation(layout, j);
    if (loaded.table.pairs[j - 1].value != WordAt(data, size, offset)) Fail("pair", offset);
    if (loaded.table.pairs[j - 1].name != PairCatalogueKey(j)) Fail("name without a catalogue", offset);
  }
  return 0;
}
