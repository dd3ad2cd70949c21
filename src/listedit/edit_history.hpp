// Undo and redo of the pending edits. Each command that changes pending
// edits (a single edit, "多项修改", "恢复原版数据") is one step of
// App::editHistory, with every row it changed; "撤销" brings the pending
// edits, the rows' values and their marks back to what they were before the
// last step, "重做" takes it again. A new step after an undo drops the steps
// that could have been redone.
#pragma once

#include <vector>

#include "shell/app.hpp"

namespace tarnwick {

// Makes `entry` the pending edit of list row `row` and has the row show it,
// adding what that changed to `step`. REQUIRES: 0 <= row <
// app.listRows.size(), and `entry` has the row's location.
void ApplyPendingEditInStep(App& app, int row, const ParameterEntry& entry,
                            std::int32_t maxNameLength, EditStep& step);

// Adds `step` as the last step done, dropping the steps that could have been
// redone, and renders "撤销" and "重做". A step without a change is not
// added.
void RecordEditStep(App& app, EditStep step);

// "撤销": undoes the last step done. Refused when there is none.
Outcome UndoEditStep(App& app);

// "重做": takes the next undone step again. Refused when there is none.
Outcome RedoEditStep(App& app);

// Forgets every step and renders "撤销" and "重做" disabled.
void ClearEditHistory(App& app);

// A save wrote `written` (each at its location) and kept other edits
// pending: the steps stay, and a step that would bring a written row back
// to a value other than the written one, without a pending edit, now brings
// it back as a pending edit, since that value is no longer the source's.
void NoteWrittenEdits(App& app, const std::vector<ParameterEntry>& written);

// The texts of "撤销" and "重做" as the history stands: "撤销 修改 LP[12]"
// for a step of one row, "撤销 修改 40 项" for a step of several, "撤销"
// alone when there is nothing to undo (likewise "重做").
std::string UndoText(const App& app);
std::string RedoText(const App& app);

// Renders whether "撤销" and "重做" are enabled, and their texts.
void RenderEditHistory(App& app);

}  // namespace tarnwick
