// Which of the list's rows are shown: the find text and "只看修改". The core
// keeps every row (App::listRows); the View shows those of
// App::listFilter.shownRows, and every row number a front end sends back is a
// shown row, which the controller turns into a list row here before any
// handler sees it. So an edit, a multi-edit or a restore on a filtered list
// changes exactly the entries the user sees selected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/app.hpp"

namespace tarnwick {

// True when `entry`, listed under catalogue key `key` ("LP3", "LP[12]"),
// contains `findText` (UTF-8) in its name or comment (GBK, compared after
// conversion, never byte by byte), or in its key as written ("LP[12]"),
// without brackets ("LP12") or as the number alone ("12"). ASCII letters
// match in either case; blanks around `findText` are ignored, and a text
// that is empty then matches every entry.
bool EntryMatchesFindText(const ParameterEntry& entry, std::string_view key,
                          std::string_view findText);

// EntryMatchesFindText for list row `row` of the current source.
// REQUIRES: 0 <= row < app.listRows.size().
bool ListRowMatchesFindText(const App& app, int row, std::string_view findText);

// True when list row `row` passes the filter of app.listFilter.
// REQUIRES: 0 <= row < app.listRows.size().
bool ListRowPassesFilter(const App& app, int row);

// The shown row that list row `listRow` is; -1 when it is hidden.
int ShownRowOf(const App& app, int listRow);

// The list rows that `shownRows` are, in the same order; a shown row that
// does not exist (a front end's stale selection) becomes -1, which no
// handler takes for a row.
std::vector<int> ListRowsOfShown(const App& app, const std::vector<int>& shownRows);

// Computes the shown rows afresh and has the View show them, with those of
// `selectedListRows` that are shown selected and the first of them scrolled
// into view.
void ApplyListFilter(App& app, const std::vector<int>& selectedListRows);

// No filter: no find text, "只看修改" off, the find box hidden. Does not
// show the rows again; ApplyListFilter does.
void ClearListFilter(App& app);

// "查找…": shows the find box. Refused without rows to find in.
Outcome ShowFind(App& app);

// The find box's text became `findText` (UTF-8): the shown rows are those
// that contain it, with the selected list rows kept selected where shown.
void SetFindText(App& app, std::string findText, const std::vector<int>& selectedListRows);

// Escape in the find box: clears the find text, hides the box and shows the
// rows again, with the selected list rows kept selected.
void CloseFind(App& app, const std::vector<int>& selectedListRows);

// "只看修改": switches between every row and only the rows that are pending
// or differ from stock (combined with the find text), keeping the selected
// list rows selected where shown, and renders the check mark.
Outcome ToggleOnlyChanged(App& app, const std::vector<int>& selectedListRows);

}  // namespace tarnwick
