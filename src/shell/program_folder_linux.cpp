/*
 * Applies the Linux folder rule: ChooseProgramFolder decides from given facts,
 * IsInstalledProgramFolder gathers the installed fact from the file system, and MakeFolders
 * creates the chosen folder along with its parents.
 */
#include "shell/program_folder_linux.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarnwick {
namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ChooseProgramFolder(const ProgramFolderFacts& facts) {
  if (!facts.installed) return facts.executableFolder;
  std::string config;
  if (IsAbsolute(facts.xdgConfigHome)) {
    config = WithoutTrailingSlashes(facts.xdgConfigHome);
  } else if (IsAbsolute(facts.home)) {
    // A home of "/" gets ".config" without another slash, giving "/.config" and not "//.config".
    config = WithoutTrailingSlashes(facts.home) + (facts.home == "/" ? ".config" : "/.config");
  } else {
    return facts.executableFolder;
  }
  return config + (config == "/" ? "tarnwick" : "/tarnwick");
}

bool IsInstalledProgramFolder(const std::string& executableFolder) {
  const std::size_t slash = executableFolder.rfind('/');
  if (slash != std::string::npos && executableFolder.compare(slash, std::string::npos, "/bin") == 0) {
    const std::string entry = executableFolder.substr(0, slash) + "/share/applications/" +
                              kDesktopEntryName;
    if (::access(entry.c_str(), F_OK) == 0) return true;
  }
  // Outside a prefix holding the desktop entry, a folder the user cannot write to also counts as
  // installed.
  return ::access(executableFolder.c_str(), W_OK) != 0;
}

bool MakeFolders(const std::string& folder) {
  if (IsDirectory(folder)) return true;
  const std::size_t slash = folder.rfind('/');
  // Parents are made first, recursing up to the topmost; slash > 0 stops before the root.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  // A folder that appeared between the check and mkdir still counts as success.
  return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(folder));
}

}  // namespace tarnwick
