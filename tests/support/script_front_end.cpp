/*
 * Drives the App the way a script would. Each step stores the answer the next dialog should give
 * and then runs the command. The View overrides use up that answer once, so a dialog the script
 * did not expect adds a test failure. The session starts in the constructor and ends in the
 * destructor.
 */
#include "support/script_front_end.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "shell/gbk_convert.hpp"

namespace tarnwick::testing {

ScriptFrontEnd::ScriptFrontEnd(ProcessMemory& memory, std::string programDirectory)
    : app_(*this, memory, std::move(programDirectory)) {
  StartSession(app_);
}

ScriptFrontEnd::~ScriptFrontEnd() { EndSession(app_); }

Outcome ScriptFrontEnd::Open(const std::string& path) {
  // If the GBK path does not convert, nothing is stored, and the open dialog then reports a
  // failure.
  pathToChoose_ = GbkToUtf8(path);
  return RunCommand(app_, Command::kOpen);
}

Outcome ScriptFrontEnd::Attach() { return RunCommand(app_, Command::kAttach); }

Outcome ScriptFrontEnd::SetValue(const std::vector<int>& rows, const std::string& typed) {
  valueToType_ = typed;
  return RunCommand(app_, Command::kMultiEdit, rows);
}

Outcome ScriptFrontEnd::Save() { return RunCommand(app_, Command::kSave); }

Outcome ScriptFrontEnd::ApplyMemoryItems(const MemoryItemsBoxes& typed, MemoryItemsBoxes* shown) {
  boxesToType_ = typed;
  const Outcome outcome = RunCommand(app_, Command::kMemoryItems);
  *shown = boxesShown_;
  return outcome;
}

std::optional<std::string> ScriptFrontEnd::RunOpenFileDialog(const OpenFileRequest&) {
  if (!pathToChoose_) ADD_FAILURE() << "a file was asked for that the script does not name";
  // std::exchange hands the path over and clears it, so a second dialog that was not asked for is
  // reported as well.
  return std::exchange(pathToChoose_, std::nullopt);
}

EditDialogAnswer ScriptFrontEnd::RunEditDialog(const std::string&, const std::string&) {
  if (!valueToType_) {
    ADD_FAILURE() << "a value was asked for that the script does not give";
    return {false, std::string()};
  }
  // The typed value is used up here, so each SetValue answers exactly one edit dialog.
  return {true, *std::exchange(valueToType_, std::nullopt)};
}

void ScriptFrontEnd::RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) {
  boxesShown_ = logic.OnCreated();
  // When no boxes were typed, the dialog only records what it showed on creation.
  if (boxesToType_) boxesShown_ = logic.OnApply(*std::exchange(boxesToType_, std::nullopt));
}

}  // namespace tarnwick::testing
