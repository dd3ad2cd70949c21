// The files of a demo folder, for trying Tarnwick without the game: a
// San12.ini whose catalogue gives all 473 parameters made-up names, and an
// AdjustParam.dat of made-up values in the file's layout. Neither holds
// anything of the game's own.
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

// The demo AdjustParam.dat: the 8-byte header "DEMO" and 0, six singles and
// 467 pairs (each pair's number, then its value) of made-up values:
// single i is 100 * i, pair j's value is 10 * j + j % 7.
std::string DemoParameterFile();

// Writes `folder`/San12.ini and `folder`/game/AdjustParam.dat (paths in
// GBK), replacing what was there; the settings remember the game folder.
// REQUIRES: `folder`/game exists. On failure says which file and why.
Status WriteDemoFolder(const std::string& folder);

}  // namespace tarnwick::demo
