// Where the Linux program keeps its files (San12.ini, the stock copy): the
// rule behind ProgramDirectory() on Linux, apart so that tests can check it.
//
// A program run from where it was built, or copied to a folder of the
// user's, keeps them in its own folder, as the Windows program does. An
// installed program cannot write beside itself (/usr/bin), so its folder is
// the user's configuration folder for it instead:
// $XDG_CONFIG_HOME/tarnwick, or ~/.config/tarnwick when that is unset or
// not an absolute path, as the XDG Base Directory rules say.
#pragma once

#include <string>

namespace tarnwick {

// The name of the installed desktop entry, in PREFIX/share/applications,
// which marks PREFIX/bin as an installed program's folder.
inline constexpr const char* kDesktopEntryName = "org.tarnwick.Tarnwick.desktop";

// What the rule looks at. Paths are the system's own (UTF-8); empty for an
// unset variable.
struct ProgramFolderFacts {
  std::string executableFolder;  // the folder of the running program
  // The program is installed: its folder is the bin folder of a prefix that
  // holds the desktop entry (as the Debian package and `cmake --install` lay
  // it out), or the user may not write to that folder.
  bool installed = false;
  std::string xdgConfigHome;
  std::string home;
};

// The program's folder by the rule above, without a trailing separator.
// An installed program with neither an absolute XDG_CONFIG_HOME nor an
// absolute home keeps its own folder (its files cannot be kept then, and
// saying where they were looked for is all it can do).
std::string ChooseProgramFolder(const ProgramFolderFacts& facts);

// Whether the program in `executableFolder` is installed, by the rule of
// ProgramFolderFacts::installed, looking at the real files.
bool IsInstalledProgramFolder(const std::string& executableFolder);

// Makes `folder` and its missing parents (mode 0700, as the XDG rules ask
// for folders they create). True when it exists afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace tarnwick
