// The parameter list: row texts, which entry each row shows in both modes,
// the rows App keeps and the View renders, and the hover label.
//
// Row order: file mode lists singles 1..6 (rows 0..5), then pairs 1..467
// (rows 6..472); live mode lists single 6 (row 0), then pairs 1..467 (rows
// 1..467). Each row keeps its entry's location.
#pragma once

#include <cstdint>
#include <optional>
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

// The catalogue key ("LP3", "LP[12]") of the entry that row `row` of
// `table` lists in `mode`; empty when the row has no entry.
std::string CatalogueKeyAtRow(const ParameterTable& table, SourceMode mode, int row);

// The rows of `selectedRows` that the list has, in the same order; the
// others (a front end's stale selection) are passed over.
std::vector<int> ListedRows(const App& app, const std::vector<int>& selectedRows);

// The rows that `table` lists in `mode`, in row order.
std::vector<ListRow> ListRowsOf(const ParameterTable& table, SourceMode mode);

// The table of the current mode; null when there is no source.
const ParameterTable* ActiveTable(const App& app);

// Records that the source now holds `value` at `location` (a save wrote it),
// so that the active table stays the source as it is: a later read ("刷新")
// does not take the program's own writes for changes, and an undo shows what
// the source holds.
void NoteSourceValue(App& app, std::int32_t location, std::int32_t value);

// The maxNameLength of the active table; -1 when there is no source.
std::int32_t ActiveMaxNameLength(const App& app);

// Makes `rows` the list's rows, with their marks, and has the View show
// those the filter lets through; enables "查找…" and "只看修改" while there
// are rows, and "刷新" too. An empty `rows` (no source) also clears the
// filter: no find text, the find box hidden, "只看修改" off. The last save's
// result and the edit history are forgotten: they belonged to the rows
// listed before.
void ShowListRows(App& app, std::vector<ListRow> rows);

// Enables the parameter-set commands as the list stands: with rows listed,
// and "与原值比较" only with the stock values known too.
void EnableSetCommands(App& app);

// Lists the active table again after its values were read anew ("刷新"):
// every pending edit stays pending and is shown over the fresh value, and
// the rows whose fresh value differs from `before` (the table as it was last
// read, in the same mode) are marked changed in the source. The filter, the
// selected rows and the last save's result stay. Returns how many rows were
// marked.
int RelistAfterReread(App& app, const ParameterTable& before);

// The stock value of list row `row`: the verified stock image's word at the
// row's location (in live mode, the location less the file image's game
// address); nullopt when no stock image is known or it has no such word.
// REQUIRES: 0 <= row < app.listRows.size().
std::optional<std::int32_t> StockValueAtRow(const App& app, int row);

// Computes the marks of list row `row` afresh; true when they changed.
// REQUIRES: 0 <= row < app.listRows.size().
bool UpdateRowMarks(App& app, int row);

// Computes every row's marks afresh and has the View update the shown rows
// whose marks changed.
void RefreshListMarks(App& app);

// The entry row `row` shows, read back from the row's text as App keeps it:
// the name is the text up to its first blank, the value the decimal text
// after the last blank of the trimmed text; the comment is empty; the
// location is the row's own when `takeLocation` is set, else 0.
// REQUIRES: 0 <= row < app.listRows.size().
ParameterEntry ParseListRow(const App& app, int row, bool takeLocation);

// Makes list row `row` show `entry` in the row layout padded to
// `maxNameLength`, computes its marks, and has the View update it when it is
// shown. Record the row's pending edit first, so that its mark shows it. An
// edited row is no longer marked changed in the source.
// REQUIRES: 0 <= row < app.listRows.size().
void RewriteListRow(App& app, int row, const ParameterEntry& entry, std::int32_t maxNameLength);

// The comment shown for list row `row` in the current mode; empty outside
// the table.
std::string HoverComment(const App& app, int row);

// What the hover label shows for list row `row`: its comment, followed by
// "（原值 N）" when the row differs from its stock value N.
std::string HoverCaption(const App& app, int row);

// The hover timer's tick, with the list rows selected: shows the caption of
// the one selected row while the mouse is over the list itself, and hides
// the label otherwise.
void OnHoverTick(App& app, const std::vector<int>& selectedRows, bool mouseOverList);

}  // namespace tarnwick
