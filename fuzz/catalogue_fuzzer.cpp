// The parameter catalogue: every one of the 473 keys is read from a settings
// file of any bytes, and each entry keeps its contract: an absent or
// unchanged key names the parameter by the key itself; otherwise name and
// comment hold no blanks at their ends and no "//" of their own, and fit
// within the settings value's limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scratch_file.hpp"
#include "shell/gbk_text.hpp"
#include "shell/settings.hpp"

namespace {

using namespace tarnwick;

constexpr int kSingles = 6;
constexpr int kPairs = 467;

[[noreturn]] void Fail(const char* what, const std::string& key) {
  std::fprintf(stderr, "%s for key %s\n", what, key.c_str());
  std::abort();
}

bool HasBlankEnd(const std::string& text) {
  if (text.empty()) return false;
  if (text.front() == ' ' || IsFullWidthSpaceAt(text, 0)) return true;
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < text.size(); pos = NextCharOffset(text, pos)) last = pos;
  return text[last] == ' ' || (last + 2 == text.size() && IsFullWidthSpaceAt(text, last));
}

void CheckEntry(const std::string& path, const std::string& key) {
  const CatalogueEntry entry = ReadParameterCatalogueEntry(path, key);
  if (entry.name == key && entry.comment.empty()) return;
  if (HasBlankEnd(entry.name) || HasBlankEnd(entry.comment)) Fail("a blank at an end", key);
  if (FindOnCharBoundary(entry.name, "//") != std::string::npos ||
      FindOnCharBoundary(entry.comment, "//") != std::string::npos) {
    Fail("a \"//\" left in name or comment", key);
  }
  if (entry.name.size() + entry.comment.size() > kMaxSettingValueBytes) Fail("too long", key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = RewriteScratchFile(data, size);
  for (int i = 1; i <= kSingles; ++i) CheckEntry(path, SingleCatalogueKey(i));
  for (int j = 1; j <= kPairs; ++j) CheckEntry(path, PairCatalogueKey(j));
  return 0;
}
