// A View that does nothing a user would see: it counts rows, keeps the last
// message and answers the open-file dialog with a path set beforehand, so
// that a benchmark times the handlers and nothing of a window. Kept in one
// small file, to follow the View as it changes.
#pragma once

#include <optional>
#include <string>

#include "shell/view.hpp"

namespace tarnwick::bench {

class BenchView : public View {
 public:
  // What the next open-file dialog answers; nullopt = cancelled.
  std::optional<std::string> openFileAnswer;
  // Rows appended since the last DeleteAllRows.
  int rows = 0;
  // The last message shown, if any; cleared by the benchmark.
  std::optional<std::string> lastMessage;

  void EnableMenuItem(MenuCommand, bool) override {}
  void CheckMenuItem(MenuCommand, bool) override {}
  bool IsMenuItemChecked(MenuCommand) const override { return false; }
  void ShowListPopupMenu() override {}
  void AppendRow(const std::string&, std::int32_t) override { ++rows; }
  void DeleteAllRows() override { rows = 0; }
  int RowCount() const override { return rows; }
  std::vector<int> SelectedRows() const override { return {}; }
  std::string RowText(int) const override { return {}; }
  void SetRowText(int, const std::string&) override {}
  std::int32_t RowStoredValue(int) const override { return 0; }
  bool IsMouseOverList() const override { return false; }
  void ShowHoverLabel(const std::string&) override {}
  void HideHoverLabel() override {}
  void SetTimerPeriod(TimerId, int) override {}
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override {
    return openFileAnswer;
  }
  EditDialogAnswer RunEditDialog(const std::string&, const std::string&) override { return {}; }
  void RunMemoryItemsDialog(MemoryItemsDialogLogic&) override {}
  void CloseMemoryItemsDialog() override {}
  void ShowMessage(const std::string& text) override { lastMessage = text; }
};

}  // namespace tarnwick::bench
