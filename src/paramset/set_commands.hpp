// Parameter sets in the windows, over the same text as the command line's
// export and apply (see set_text.hpp):
//
// - "导出参数集…" writes the values the list shows (with their pending
//   edits, as a player sees them) as a set: all of them, those that differ
//   from stock, or only the pending ones.
// - "导入参数集…", "与文件比较…" and "与原值比较" show, in one preview, the rows
//   whose value would change and, apart, the lines of a set that cannot be
//   taken; "确定" makes the chosen changes pending edits, one undoable step.
//   Nothing is written before "保存修改".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/app.hpp"

namespace tarnwick {

// The text "导出参数集…" writes for `choice` (UTF-8, in row order, as
// tarnwick-cli export writes it), and how many parameters it holds.
struct ExportedSet {
  std::string utf8;
  int count = 0;
};
ExportedSet ExportedSetText(const App& app, ExportChoice choice);

// The preview of importing the set `utf8`: a change for each listed
// parameter it gives another value than the row shows, in row order, and a
// problem for each line that cannot be taken (not KEY=VALUE, a key naming
// no listed parameter, a value that is no whole 32-bit number, a parameter
// given two different values: then neither is taken). A key may be written
// as the command line takes it (a range, a pattern, a name, @OFFSET).
// `assignments` says how many assignments the set held at all.
struct ImportPlan {
  SetPreview preview;
  int assignments = 0;
};
ImportPlan PlanSetImport(const App& app, std::string_view utf8);

// The preview of taking the values of `image` (the bytes of another
// AdjustParam.dat, or the stock image): a change for each listed row whose
// value differs from the image's value at that parameter's place.
SetPreview PlanImageCompare(const App& app, std::string_view image);

// Makes the changes `chosen` (indexes into preview.changes) pending edits,
// as one step of the edit history, and enables "保存修改". How many rows
// took a new value.
int TakeSetChanges(App& app, const SetPreview& preview, const std::vector<int>& chosen);

// The commands themselves, each running its dialogs through the View.
Outcome ExportParameterSet(App& app);
Outcome ImportParameterSet(App& app);
Outcome CompareWithFile(App& app);
Outcome CompareWithStock(App& app);

}  // namespace tarnwick
