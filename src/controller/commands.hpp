// The one place where the front ends' events meet the handlers: every front
// end (the Windows GUI, the Linux GUI, the command line) decodes an event and
// makes one call here, so they all behave alike.
#pragma once

#include "shell/app.hpp"

namespace tarnwick {

// A menu item (or its keyboard shortcut) was chosen. Front ends pass only
// items that are enabled.
void RunMenuCommand(App& app, MenuCommand command);

// A timer ticked.
void OnTimerTick(App& app, TimerId timer);

// The list was double-clicked / right-clicked.
void OnListDoubleClicked(App& app);
void OnListRightClicked(App& app);

}  // namespace tarnwick
