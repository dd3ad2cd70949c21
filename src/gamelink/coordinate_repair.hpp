// The battlefield coordinate repair: once a second, records 8 to 13 of the
// game's battlefield table whose first coordinate pair has drifted more than
// 1,000,000 from record 0 (the reference) get record 0's coordinates back,
// axis by axis.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick {

// Follows a chain of pointers in the game: reads the word at `baseText`, then
// for each offset in turn reads the word at (last word + offset). Texts are
// hexadecimal digits (ParseDigitsInRadix, radix 16). A failed read gives -1
// and the chain goes on from there, so a broken chain ends in -1.
std::int32_t ReadPointerChain(ProcessMemory& memory, const ProcessIdentity& process,
                              std::string_view baseText,
                              std::initializer_list<std::string_view> offsetTexts);

// The field's word in the record at `baseText` (hexadecimal): -1 if the field
// is not of type "int" or the read fails.
std::int32_t ReadField(ProcessMemory& memory, const ProcessIdentity& process,
                       std::string_view baseText, const CoordinateField& field);

// Like ReadField, but nullopt instead of -1 when there is no word to read.
std::optional<std::int32_t> TryReadField(ProcessMemory& memory, const ProcessIdentity& process,
                                         std::string_view baseText, const CoordinateField& field);

// Writes `value` into the field of the record at `baseText`: 1 if written,
// 0 if the field is not of type "int" or the write fails.
std::int32_t WriteField(ProcessMemory& memory, const ProcessIdentity& process,
                        std::string_view baseText, const CoordinateField& field,
                        std::int32_t value);

// "修复战场坐标": while attached, switches the repair on (check mark, timer at
// 1000 ms) or off (no check mark, timer stopped); otherwise says that the
// game is not attached.
void ToggleCoordinateRepair(App& app);

// The repair timer's tick.
void RepairTick(App& app);

}  // namespace tarnwick
