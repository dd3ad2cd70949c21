// The parameter list: row texts, the order of rows in both modes, the hover
// label and the right-click pop-up.
//
// Row order: file mode lists singles 1..6 (rows 0..5), then pairs 1..467
// (rows 6..472); live mode lists single 6 (row 0), then pairs 1..467 (rows
// 1..467). Each row stores its entry's location.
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

// Appends one row per entry, in order, each storing the entry's location.
void AppendRows(View& view, const std::vector<const ParameterEntry*>& entries,
                std::int32_t maxNameLength);

// The entry a row shows, read back from its text: the name is the text up to
// its first blank, the value the decimal text after the last blank of the
// trimmed text; the comment is empty; the location is the row's stored
// integer when `takeLocation` is set, else 0.
ParameterEntry ParseListRow(const std::string& rowText, int row, bool takeLocation,
                            const View& view);

// Sets the text of `row` to FormatListRow(entry, maxNameLength).
void RewriteListRow(View& view, int row, const ParameterEntry& entry, std::int32_t maxNameLength);

// The active table's entry stored at `location`, or null: the file table in
// file mode, the live table in live mode.
const ParameterEntry* FindTableEntry(const App& app, std::int32_t location);

// The maxNameLength of the active table; -1 when there is no source.
std::int32_t ActiveMaxNameLength(const App& app);

// The comment shown for `row` in the current mode; empty outside the table.
std::string HoverComment(const App& app, int row);

// The hover timer's tick: shows the comment of the one selected row while
// the mouse is over the list itself, and hides the label otherwise.
void OnHoverTick(App& app);

// The list's right-click: the pop-up menu, but only while a source is open.
void OnListRightClick(App& app);

}  // namespace tarnwick
