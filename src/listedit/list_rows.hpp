// The parameter list: row texts, which entry each row shows in both modes,
// the rows App keeps and the View renders, and the hover label.
//
// Row order: file mode lists singles 1..6 (rows 0..5), then pairs 1..467
// (rows 6..472); live mode lists single 6 (row 0), then pairs 1..467 (rows
// 1..467). Each row keeps its entry's location.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/app.hpp"

namespace tarnwick {

// The row text of `entry`: its name, blanks up to `maxNameLength` bytes,
// 3 blanks, the value in signed decimal, 6 blanks.
std::string FormatListRow(const ParameterEntry& entry, std::int32_t maxNameLength);

// The byte length of the longest name among `singles`, then `pairs`.
std::int32_t LongestNameLength(const std::vector<ParameterEntry>& singles,
                               const std::vector<ParameterEntry>& pairs);

// The entry of `table` that row `row` lists in `mode`; null for a row
// outside the table, and in neither mode. The one place that knows the row
// order of both modes.
const ParameterEntry* EntryAtRow(const ParameterTable& table, SourceMode mode, int row);

// The rows of `selectedRows` that the list has, in the same order; the
// others (a front end's stale selection) are passed over.
std::vector<int> ListedRows(const App& app, const std::vector<int>& selectedRows);

// The rows that `table` lists in `mode`, in row order.
std::vector<ListRow> ListRowsOf(const ParameterTable& table, SourceMode mode);

// The table of the current mode; null when there is no source.
const ParameterTable* ActiveTable(const App& app);

// The maxNameLength of the active table; -1 when there is no source.
std::int32_t ActiveMaxNameLength(const App& app);

// Makes `rows` the list's rows and has the View show them.
void ShowListRows(App& app, std::vector<ListRow> rows);

// The entry row `row` shows, read back from the row's text as App keeps it:
// the name is the text up to its first blank, the value the decimal text
// after the last blank of the trimmed text; the comment is empty; the
// location is the row's own when `takeLocation` is set, else 0.
// REQUIRES: 0 <= row < app.listRows.size().
ParameterEntry ParseListRow(const App& app, int row, bool takeLocation);

// Makes row `row` show `entry` in the row layout padded to `maxNameLength`,
// and has the View update it. REQUIRES: 0 <= row < app.listRows.size().
void RewriteListRow(App& app, int row, const ParameterEntry& entry, std::int32_t maxNameLength);

// The comment shown for `row` in the current mode; empty outside the table.
std::string HoverComment(const App& app, int row);

// The hover timer's tick: shows the comment of the one selected row while
// the mouse is over the list itself, and hides the label otherwise.
void OnHoverTick(App& app, const std::vector<int>& selectedRows, bool mouseOverList);

}  // namespace tarnwick
