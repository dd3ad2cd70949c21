// ScriptFrontEnd: the smallest front end over the controller, in the shape a
// command line takes. It has no list widget and renders nothing: the rows it
// works on are the core's own (App::listRows), chosen by index; every dialog
// is answered from what the script asked for; messages are collected and each
// step returns the outcome the controller gave.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controller/commands.hpp"
#include "process/process_memory.hpp"
#include "shell/app.hpp"

namespace tarnwick::testing {

class ScriptFrontEnd final : public HeadlessView {
 public:
  // Starts a session over `memory`, with `programDirectory` (GBK) beside the
  // program. REQUIRES: `memory` outlives the front end.
  ScriptFrontEnd(ProcessMemory& memory, std::string programDirectory);
  ~ScriptFrontEnd() override;

  App& app() { return app_; }
  const std::vector<std::string>& messages() const { return messages_; }

  // "打开AdjustParam.dat", choosing `path` (GBK).
  Outcome Open(const std::string& path);
  // "Attch to San12     ".
  Outcome Attach();
  // Gives every row of `rows` the value typed as `typed`, through "多项修改".
  Outcome SetValue(const std::vector<int>& rows, const std::string& typed);
  // "保存修改".
  Outcome Save();
  // "内存项目": types `typed` into the boxes, applies, and closes; `shown`
  // receives what the boxes show after the apply.
  Outcome ApplyMemoryItems(const MemoryItemsBoxes& typed, MemoryItemsBoxes* shown);

  // --- View: nothing is rendered; dialogs answer from the script. ----------
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  EditDialogAnswer RunEditDialog(const std::string& label, const std::string& boxText) override;
  void RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) override;
  void ShowMessage(const std::string& text) override { messages_.push_back(text); }
  CloseAnswer AskSaveBeforeClosing(const std::string&) override { return CloseAnswer::kCancel; }

 private:
  App app_;
  std::vector<std::string> messages_;
  std::optional<std::string> pathToChoose_;  // UTF-8
  std::optional<std::string> valueToType_;
  std::optional<MemoryItemsBoxes> boxesToType_;
  MemoryItemsBoxes boxesShown_;
};

}  // namespace tarnwick::testing
