// A View that does nothing a user would see: it counts rows, keeps the last
// message and answers the open-file dialog with a path set beforehand, so
// that a benchmark times the handlers and nothing of a window. Kept in one
// small file, to follow the View as it changes.
#pragma once

#include <optional>
#include <string>

#include "shell/view.hpp"

namespace tarnwick::bench {

class BenchView : public HeadlessView {
 public:
  // What the next open-file dialog answers (UTF-8); nullopt = cancelled.
  std::optional<std::string> openFileAnswer;
  // How many rows the list was last told to show.
  int rows = 0;
  // The last message shown, if any; cleared by the benchmark.
  std::optional<std::string> lastMessage;

  void SetRows(const std::vector<ListRow>& listRows) override {
    rows = static_cast<int>(listRows.size());
  }
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override {
    return openFileAnswer;
  }
  EditDialogAnswer RunEditDialog(const std::string&, const std::string&) override { return {}; }
  void RunMemoryItemsDialog(MemoryItemsDialogLogic&) override {}
  void ShowMessage(const std::string& text) override { lastMessage = text; }
  CloseAnswer AskSaveBeforeClosing(const std::string&) override { return CloseAnswer::kCancel; }
};

}  // namespace tarnwick::bench
