// Switching the list's source to and from the running game.
#pragma once

#include "shell/app.hpp"

namespace tarnwick {

// "Attch to San12     ": from no source only. Finds the game, reads its 468
// live parameters in one transfer and lists them: single 6 (row 0), then
// pairs 1..467. Reports a game that is not running or whose memory cannot
// be read, and then stays without a source.
void AttachGame(App& app);

// "Dettach from San12": back to no source from either mode, discarding
// pending edits, the list, both tables, and closing the open files. The
// coordinate repair, if on, keeps ticking.
void DetachSource(App& app);

}  // namespace tarnwick
