// The App's link to the game: made by the attach, kept until the next one,
// and used by every handler that reaches the game after it.
#pragma once

#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick {

// Records `game` as the process of the last attach (its id may be 0: none
// found) and links the App to it, replacing the link to any earlier process.
void LinkGame(App& app, const ProcessIdentity& game);

// The link to the process of the last attach; before any attach, a link to
// the process that gameTarget names (none, unless set otherwise).
ProcessLink& GameLink(App& app);

}  // namespace tarnwick
