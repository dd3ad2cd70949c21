// CliView: the command line's View. It renders nothing: the rows it works on
// are the core's own (App::listRows). The dialogs are answered from the
// command's arguments, which the command hands over before running the
// command that opens them; a dialog without an answer is cancelled, so the
// command line never waits for a person. Messages and failed outcomes go to
// stderr, and the worst of them sets the exit code.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/console.hpp"
#include "shell/view.hpp"

namespace tarnwick::cli {

class CliView final : public HeadlessView {
 public:
  explicit CliView(CliStreams& streams) : streams_(streams) {}

  // The next open-file dialog chooses `utf8Path`.
  void ChooseFile(std::string utf8Path) { fileToChoose_ = std::move(utf8Path); }
  // The next edit dialog gets `gbkText` typed and is confirmed.
  void TypeValue(std::string gbkText) { valueToType_ = std::move(gbkText); }
  // The next memory-items dialog is run by `script`, with the dialog's logic.
  void RunMemoryItemsWith(std::function<void(MemoryItemsDialogLogic&)> script) {
    memoryItemsScript_ = std::move(script);
  }

  // kExitDone, or the exit code of the worst failure reported so far.
  int exitCode() const { return exitCode_; }
  void RaiseExitCode(int code);
  // The repair timer's period as the core last set it; 0 when stopped.
  int repairPeriod() const { return repairPeriod_; }

  void SetTimerPeriod(TimerId timer, int milliseconds) override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) override;
  void RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) override;
  // Every message the core shows tells of something that went wrong.
  void ShowMessage(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  CloseAnswer AskSaveBeforeClosing(const std::string&) override { return CloseAnswer::kCancel; }
  void ReportOutcome(const Outcome& outcome) override;

 private:
  CliStreams& streams_;
  std::optional<std::string> fileToChoose_;
  std::optional<std::string> valueToType_;
  std::function<void(MemoryItemsDialogLogic&)> memoryItemsScript_;
  int exitCode_ = 0;
  int repairPeriod_ = 0;
};

}  // namespace tarnwick::cli
