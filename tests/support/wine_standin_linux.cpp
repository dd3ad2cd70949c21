/*
 * Finds the Windows build of San12.exe and the wine launcher, then starts the former under the
 * latter through StandinProcess. A missing launcher or executable sets unavailable_ with the
 * reason and starts nothing. A start that fails sets only problem_, so a test can tell the two
 * cases apart.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "support/wine_standin.hpp"

namespace tarnwick::testing {
namespace {

// `name` on the PATH, as a full path; empty when it is not there.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  // PATH is split on ':'. An empty field is skipped, not read as the current directory, and
  // looping while start <= size still tries the last field. Example: "/a::/b" tries /a/wine, skips
  // the empty field, then tries /b/wine.
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

}  // namespace

WineStandin::WineStandin() {
  namespace fs = std::filesystem;
  const char* configured = std::getenv("TARNWICK_WINDOWS_STANDIN");
  // Test programs live in build/<preset>/bin; the cross build beside them.
  const fs::path executable =
      configured && *configured
          ? fs::path(configured)
          : fs::path(GbkToUtf8Lossy(ProgramDirectory())) / ".." / ".." / "cross" / "bin" /
                "San12.exe";
  const std::string wine = OnPath("wine");
  if (wine.empty() || !fs::exists(executable)) {
    unavailable_ = true;
    problem_ = wine.empty() ? "wine is not on the PATH"
                            : "no Windows build of the stand-in at " + executable.string();
    return;
  }
  process_ = std::make_unique<StandinProcess>(
      Utf8ToGbkLossy(wine), std::vector<std::string>{fs::canonical(executable).string()});
  if (!process_->running()) problem_ = "the stand-in under Wine: " + process_->error();
}

}  // namespace tarnwick::testing
