// The records of the current work. One App (app.hpp) owns one of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/files.hpp"

namespace tarnwick {

// One parameter: where its value lives and what it is called.
struct ParameterEntry {
  std::string name;     // from the catalogue; GBK
  std::string comment;  // from the catalogue; may be empty
  std::int32_t value = 0;
  // Byte offset in AdjustParam.dat in file mode, game address in live mode.
  std::int32_t location = 0;

  friend bool operator==(const ParameterEntry&, const ParameterEntry&) = default;
};

// Which source fills the list.
enum class SourceMode {
  kNone,  // no source
  kFile,  // an opened AdjustParam.dat
  kLive,  // the memory of the running game
};

struct SourceState {
  SourceMode sourceMode = SourceMode::kNone;
  // 1 after an edit was confirmed with a changed value or a restore ran; 0
  // after a cancel, an unchanged confirm, a save or a detach.
  std::int32_t editConfirmed = 0;
};

// The parameters of one source: singles (catalogue keys LP1..LP6) and pairs
// (LP[1]..LP[467]). Read from an AdjustParam.dat it is the file table, whose
// file OpenFileSlots holds; read from the game's memory it is the live table,
// in which only the sixth single is filled and the others stay empty.
struct ParameterTable {
  std::int32_t maxNameLength = 0;  // bytes of the longest name in either list
  std::vector<ParameterEntry> singles;
  std::vector<ParameterEntry> pairs;
};
using FileParameterTable = ParameterTable;
using LiveParameterTable = ParameterTable;

// One row of the parameter list: the entry it shows (its value as the row
// shows it, its location) and its text in the row layout, with the marks the
// core computes for it; a front end draws the marks, the text never shows them.
struct ListRow {
  ParameterEntry entry;
  std::string text;
  // An edit of this row waits to be saved.
  bool pending = false;
  // The row's value is not the stock value; false while the stock values
  // are not known.
  bool differsFromStock = false;
  // The source's value changed between the last two reads of it ("刷新"):
  // kept until the next read, or until the row is edited.
  bool changedInSource = false;

  friend bool operator==(const ListRow&, const ListRow&) = default;
};

// A row's marks alone, as a front end keeps them beside its items to draw
// them.
struct RowMarks {
  bool pending = false;
  bool differsFromStock = false;
  bool changedInSource = false;

  explicit RowMarks(const ListRow& row)
      : pending(row.pending), differsFromStock(row.differsFromStock), changedInSource(row.changedInSource) {}
  RowMarks() = default;
  friend bool operator==(const RowMarks&, const RowMarks&) = default;
};

// What one step of the edit history did to one list row.
struct EditChange {
  int row = 0;  // the list row (App::listRows)
  // The row's entry as it was shown before the step.
  ParameterEntry shownBefore;
  // The row's pending edit before the step; `hadPendingBefore` says whether
  // it had one.
  bool hadPendingBefore = false;
  ParameterEntry pendingBefore;
  // The pending edit the step made; the row shows it after the step.
  ParameterEntry pendingAfter;
};

// One step of the edit history: a single edit, a multi-row edit or a restore
// of selected rows, with every row it changed, in the order it changed them.
struct EditStep {
  std::vector<EditChange> changes;
};

// The steps that can be undone (the first `done` of `steps`, the last done
// last) and redone (the rest, the next to redo first).
struct EditHistory {
  std::vector<EditStep> steps;
  std::size_t done = 0;
};

// Which of the list's rows are shown: those that contain the find text (in
// name, catalogue key or comment) and, with `onlyChanged`, are pending or
// differ from stock. Empty text and no `onlyChanged` show every row.
struct ListFilter {
  std::string findText;  // UTF-8, as typed
  bool onlyChanged = false;
  // The rows of App::listRows that the View shows, ascending: shown row i is
  // list row shownRows[i].
  std::vector<int> shownRows;
};

// Where the parameter table lies in the file and in the game's memory.
struct ParameterLayout {
  std::string versionLabel;
  std::int32_t fileTableOffset = 0;    // first single in the file
  std::int32_t liveAnchorAddress = 0;  // the sixth single in the game
  std::int32_t singleCount = 0;
  std::int32_t pairCount = 0;
  std::int32_t fileBaseAddress = 0;  // game address of the file's byte 0
};

// The game process and the one layout of its parameter table.
struct GameTarget {
  std::string processName;
  // Id of the process found by the last attach; 0 = none.
  std::int32_t processId = 0;
  // Start time of that process as the system tells it, so that a process
  // that later gets the same id is never taken for the game; 0 = unknown.
  std::uint64_t processStartTime = 0;
  // When not 0, attaching links to the process of this id, whatever it is
  // named and whatever else runs under processName; 0 = find the game by
  // processName, as the windows do. The command line's --pid sets it, and
  // tests set it so that they reach only the stand-in they started.
  std::int32_t chosenProcessId = 0;
  std::vector<ParameterLayout> layouts;
};

// The two files kept open: the opened AdjustParam.dat (slot 1) and the
// written-out stock copy (slot 2).
struct OpenFileSlots {
  File parameterFile;
  File stockCopy;
  // The parameter file's identity and length when it was opened: saving
  // writes only into that same file, and a backup counts only at that length.
  FileFacts parameterFileFacts;
  // The file's length as this program last left it: the length at opening,
  // grown by any value saved past the end of a short file. Saving writes
  // only into a file of this length.
  std::int64_t parameterFileLength = 0;
  // The backup beside the file needs no word on saving: this session made
  // it, or has said once that it may be another file's.
  bool backupAccountedFor = false;
};

// One 32-bit field of a battlefield record.
struct CoordinateField {
  std::string name;
  std::string offsetHex;  // offset inside the record, hexadecimal without prefix
  std::string typeName;   // only "int" fields are read or written
};

// The fields of a battlefield record that the coordinate repair looks at.
struct UnitCoordinateLayout {
  CoordinateField presenceField;
  std::vector<CoordinateField> firstAxisFields;   // first = the compared one
  std::vector<CoordinateField> secondAxisFields;  // first = the compared one
};

// The open-file dialog's settings and its last answer.
struct OpenFileDialogState {
  std::string filterDescription;
  std::string filterPattern;
  std::string initialDirectory;  // empty = the system's choice
  std::string chosenPath;        // full path of the file last chosen
};

}  // namespace tarnwick
