// The battlefield coordinate repair: once a second, records 8 to 13 of the
// game's battlefield table whose first coordinate pair has drifted more than
// 1,000,000 from record 0 (the reference) get record 0's coordinates back,
// axis by axis.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick {

// Follows a chain of pointers in the game: reads the word at `baseText`, then
// for each offset in turn reads the word at (last word + offset). Texts are
// hexadecimal digits (ParseDigitsInRadix, radix 16). A failed read gives -1
// and the chain goes on from there, so a broken chain ends in -1.
std::int32_t ReadPointerChain(ProcessLink& link, std::string_view baseText,
                              std::initializer_list<std::string_view> offsetTexts);

// The field's word in the record at `baseText` (hexadecimal): -1 if the field
// is not of type "int" or the read fails.
std::int32_t ReadField(ProcessLink& link, std::string_view baseText, const CoordinateField& field);

// Like ReadField, but nullopt instead of -1 when there is no word to read.
std::optional<std::int32_t> TryReadField(ProcessLink& link, std::string_view baseText,
                                         const CoordinateField& field);

// Writes `value` into the field of the record at `baseText`: 1 if written,
// 0 if the field is not of type "int" or the write fails.
std::int32_t WriteField(ProcessLink& link, std::string_view baseText, const CoordinateField& field,
                        std::int32_t value);

// "修复战场坐标": while attached, switches the repair on (check mark, timer at
// 1000 ms) or off (no check mark, timer stopped); otherwise fails with
// "未打开游戏或未AttchtoSan12" and changes nothing.
Outcome ToggleCoordinateRepair(App& app);

// What one tick of the repair did.
struct RepairReport {
  // True when the tick got to the records: the table was found and the game
  // was in battle.
  bool examined = false;
  struct Record {
    int index = 0;            // the record's number in the table (8..13)
    bool firstAxis = false;   // its first components were copied from record 0
    bool secondAxis = false;  // its second components were copied from record 0
  };
  // The records with an axis copied, in the order they were repaired.
  std::vector<Record> repaired;
  // True when the attached game has exited (or its id now names another
  // process): no later tick can reach it.
  bool gameGone = false;
};

// The repair timer's tick: with the repair off, stops the timer; otherwise
// repairs the drifted records of the attached game and says which. When that
// game has gone, the repair is switched off (check mark and timer). It asks
// once whether the game still runs, through the App's link to the game (a
// game that has ended is taken as a broken table chain), then makes only the
// transfers of the repair, one word each, through that link.
RepairReport RepairTick(App& app);

}  // namespace tarnwick
