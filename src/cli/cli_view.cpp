/*
 * Answers the core's dialogs from answers handed in beforehand, each used once and then cleared,
 * so a dialog with no answer waiting is cancelled. Messages and failed outcomes become stderr text
 * and raise the exit code.
 */
#include "cli/cli_view.hpp"

#include <utility>

#include "cli/exit_codes.hpp"
#include "cli/messages.hpp"

namespace tarnwick::cli {

// Any code other than kExitGame takes effect only while the code is still kExitDone, so the first
// such failure stands.
void CliView::RaiseExitCode(int code) {
  // The game's absence says the most about what to do next.
  if (code == kExitGame || exitCode_ == kExitDone) exitCode_ = code;
}

void CliView::SetTimerPeriod(TimerId timer, int milliseconds) {
  if (timer == TimerId::kRepair) repairPeriod_ = milliseconds;
}

std::optional<std::string> CliView::RunOpenFileDialog(const OpenFileRequest&) {
  return std::exchange(fileToChoose_, std::nullopt);
}

EditDialogAnswer CliView::RunEditDialog(const std::string&, const std::string&) {
  if (!valueToType_) return {false, std::string()};
  return {true, *std::exchange(valueToType_, std::nullopt)};
}

void CliView::RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) {
  // The script is taken out before it runs, so each script handed over runs for one dialog only.
  if (memoryItemsScript_) std::exchange(memoryItemsScript_, nullptr)(logic);
}

void CliView::ShowMessage(const std::string& text) {
  streams_.Err(TerminalMessage(text));
  RaiseExitCode(kExitInput);
}

void CliView::ShowWarning(const std::string& text) { streams_.Err(TerminalMessage(text)); }

void CliView::ReportOutcome(const Outcome& outcome) {
  if (!outcome.failed()) return;
  if (outcome.message) streams_.Err(TerminalMessage(outcome));
  // A failed outcome without a message still raises the exit code.
  RaiseExitCode(outcome.cause.IsGameUnreachable() ? kExitGame : kExitInput);
}

}  // namespace tarnwick::cli
