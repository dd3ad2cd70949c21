// Editing values in the list: the edit dialog, a double-click on one row,
// and "多项修改" for all selected rows. Edits change only the rows and the
// pending edits; "保存修改" writes them.
#pragma once

#include <vector>

#include "shell/app.hpp"

namespace tarnwick {

// The entry row `row` shows, for editing: ParseListRow with the row's
// location, but with the row's whole name (a row's text cannot tell where a
// name with blanks ends). REQUIRES: 0 <= row < app.listRows.size().
ParameterEntry EntryForRow(const App& app, int row);

// Shows the edit dialog for app.editRequest. On "确认" with a value that
// differs from the one shown, editRequest takes the new value and
// editConfirmed becomes 1; otherwise editConfirmed becomes 0.
void EditValueDialog(App& app);

// The list's double-click, with the rows selected then (ascending): edits the
// one selected row; does nothing unless exactly one row is selected.
Outcome OnListDoubleClick(App& app, const std::vector<int>& selectedRows);

// "多项修改": gives the value confirmed for the first selected row to every
// selected row. Does nothing without a selected row.
Outcome MultiEdit(App& app, const std::vector<int>& selectedRows);

}  // namespace tarnwick
