// The files of a demo folder, for trying Tarnwick without the game: a
// San12.ini whose catalogue gives all 473 parameters made-up names, and the
// synthetic AdjustParam.dat of the tests and the stand-in game. Neither holds
// the game's own names; the file is the tests' synthetic image, NOT the
// game's stock file.
#pragma once

#include <string>
#include <string_view>

#include "shell/files.hpp"

namespace tarnwick::demo {

// The first line of the demo San12.ini (GBK, without its line end): a
// comment saying that the names are demo data.
std::string DemoSettingsComment();

// The demo San12.ini (GBK, CRLF lines): the comment line; section "base"
// remembering `gameDirectory` (GBK, with its trailing separator) as the
// open dialog's directory; and the catalogue, with a name and a comment for
// each of the keys LP1..LP6 and LP[1]..LP[467].
std::string DemoSettingsFile(std::string_view gameDirectory);

// The demo AdjustParam.dat: the synthetic parameter image.
std::string DemoParameterFile();

// Writes `folder`/San12.ini and `folder`/game/AdjustParam.dat (paths in
// GBK), replacing what was there; the settings remember the game folder.
// REQUIRES: `folder`/game exists. On failure says which file and why.
FileResult WriteDemoFolder(const std::string& folder);

}  // namespace tarnwick::demo
