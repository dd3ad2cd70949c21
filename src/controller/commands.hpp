// The one place where the front ends' events meet the handlers: every front
// end (the Windows window, the Linux window, the command line) decodes an
// event and makes one call here, so they all behave alike. What the user
// has selected comes in with the event that needs it.
//
// Each call reports its outcome to the View (View::ReportOutcome: a message
// box in the GUIs, stderr and an exit code on the command line) and returns it.
#pragma once

#include <string>
#include <vector>

#include "gamelink/coordinate_repair.hpp"
#include "shell/app.hpp"

namespace tarnwick {

// Row numbers that come in with an event are those of the rows the View
// shows (see listedit/list_filter.hpp); the controller turns them into the
// list rows the handlers act on.

// What a front end knows of its list when an event arrives.
struct ListState {
  std::vector<int> selectedRows;  // shown rows, ascending
  bool mouseOverList = false;     // the list itself, not its header or a child
};

// A command was chosen (a menu item, its shortcut, or a verb of the command
// line), with the rows selected then. A disabled command is refused and does
// nothing.
Outcome RunCommand(App& app, Command command, const std::vector<int>& selectedRows = {});

// A timer ticked.
void OnTimerTick(App& app, TimerId timer, const ListState& list);

// The repair timer ticked: what OnTimerTick does for it, with what the tick
// repaired, for a front end that shows it.
RepairReport OnRepairTick(App& app);

// The list was double-clicked (or Enter pressed on it).
Outcome OnListDoubleClicked(App& app, const std::vector<int>& selectedRows);

// The list was right-clicked (or its menu key pressed): while a source is
// open, the pop-up menu is shown and the command chosen in it runs with the
// same rows.
Outcome OnListRightClicked(App& app, const std::vector<int>& selectedRows);

// The user asked to close the main window (the close box, Alt+F4). With
// edits pending, asks "有N项修改尚未保存。保存后退出吗？": 是 saves through
// "保存修改" and closes only when everything was written (otherwise its
// failure shows and the window stays), 否 closes without saving, 取消 keeps
// the window. True when the window may close.
bool OnCloseRequested(App& app);

// The selection of the list changed (the status line shows the comment of
// the one selected row).
void OnListSelectionChanged(App& app, const std::vector<int>& selectedRows);

// The find box's text is now `findText` (UTF-8), as typed: the list shows
// the rows that contain it, the selected ones staying selected.
void OnFindTextChanged(App& app, const std::string& findText, const std::vector<int>& selectedRows);

// Escape in the find box: every row is shown again (with "只看修改" still
// applied), the selected rows stay selected and the first is scrolled into
// view; the box is hidden.
void OnFindClosed(App& app, const std::vector<int>& selectedRows);

// Has the View show the status line as the core's state makes it now. A
// front end calls it once after StartSession; every call above renders it
// again after its work.
void ShowStatusLine(App& app);

}  // namespace tarnwick
