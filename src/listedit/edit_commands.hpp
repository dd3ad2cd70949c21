// Editing values in the list: the edit dialog, a double-click on one row,
// and "多项修改" for all selected rows. Edits change only row texts and the
// pending edits; "保存修改" writes them.
#pragma once

#include "shell/app.hpp"

namespace tarnwick {

// The entry a row shows, for editing: ParseListRow with the row's location,
// but with the whole name of the active table's parameter at that location
// (a row's text cannot tell where a name with blanks ends).
ParameterEntry EntryForRow(const App& app, int row);

// Shows the edit dialog for app.editRequest. On "确认" with a value that
// differs from the one shown, editRequest takes the new value and
// editConfirmed becomes 1; otherwise editConfirmed becomes 0.
void EditValueDialog(App& app);

// The list's double-click: edits the one selected row.
void OnListDoubleClick(App& app);

// "多项修改": gives the value confirmed for the first selected row to every
// selected row.
void MultiEdit(App& app);

}  // namespace tarnwick
