// A row's text and its edit: a row made from any name and value reads back
// its value (and its name, up to the first blank); a double-click answered
// with any typed text changes the row and the pending edits exactly when the
// typed number differs from the shown one, keeping one pending edit per
// location.
//
// Input: a byte for the longest name's length, four for the value, then the
// name and the typed text, split at the first zero byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "controller/commands.hpp"
#include "listedit/list_rows.hpp"
#include "process/process_memory.hpp"
#include "shell/number_text.hpp"

namespace {

using namespace tarnwick;

[[noreturn]] void Fail(const char* what, const std::string& row) {
  std::fprintf(stderr, "%s; row \"%s\"\n", what, row.c_str());
  std::abort();
}

class NoLink final : public ProcessLink {
 public:
  Status Check() override { return Status::NoProcess("none"); }
  Status Read(TargetAddress, void*, std::size_t) override { return Status::NoProcess("none"); }
  Status Write(TargetAddress, const void*, std::size_t) override {
    return Status::NoProcess("none");
  }
};

class NoGame final : public ProcessMemory {
 public:
  ProcessIdentity FindProcess(std::string_view) override { return {}; }
  std::vector<ProcessIdentity> FindProcesses(std::string_view) override { return {}; }
  std::unique_ptr<ProcessLink> Link(const ProcessIdentity&) override {
    return std::make_unique<NoLink>();
  }
};

// A front end that renders nothing and types `typed` into the edit dialog.
class TypingView final : public HeadlessView {
 public:
  std::string typed;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override { return {}; }
  EditDialogAnswer RunEditDialog(const std::string&, const std::string&) override {
    return {true, typed};
  }
  void RunMemoryItemsDialog(MemoryItemsDialogLogic&) override {}
  void ShowMessage(const std::string&) override {}
  CloseAnswer AskSaveBeforeClosing(const std::string&) override { return CloseAnswer::kCancel; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::int32_t maxNameLength = data[0];
  std::uint32_t bits = 0;
  std::memcpy(&bits, data + 1, 4);
  const auto value = static_cast<std::int32_t>(bits);
  const std::string rest(reinterpret_cast<const char*>(data + 5), size - 5);
  const std::size_t zero = rest.find('\0');
  const std::string name = rest.substr(0, zero);
  const std::string typed = zero == std::string::npos ? std::string() : rest.substr(zero + 1);

  NoGame game;
  TypingView view;
  App app(view, game, "/nonexistent");
  StartSession(app);
  app.sourceState.sourceMode = SourceMode::kFile;
  app.fileParameterTable.maxNameLength = maxNameLength;
  const ParameterEntry entry{name, "", value, 36};
  ShowListRows(app, {{entry, FormatListRow(entry, maxNameLength)}});
  const std::string row = app.listRows[0].text;

  const ParameterEntry parsed = ParseListRow(app, 0, true);
  if (parsed.value != value) Fail("the value does not read back", row);
  if (parsed.location != 36) Fail("the location does not read back", row);
  if (parsed.name != name.substr(0, name.find(' '))) Fail("the name does not read back", row);

  view.typed = typed;
  OnListDoubleClicked(app, {0});
  const std::int32_t wanted = DecimalTextToInt(typed);
  if (wanted == value) {
    if (app.sourceState.editConfirmed != 0 || !app.pendingEdits.empty() || app.listRows[0].text != row) {
      Fail("an unchanged value changed something", row);
    }
  } else {
    if (app.sourceState.editConfirmed != 1 || app.pendingEdits.size() != 1) {
      Fail("a changed value is not pending once", row);
    }
    if (app.pendingEdits[0].value != wanted || app.pendingEdits[0].location != 36) {
      Fail("the pending edit is not the typed value at the row's location", row);
    }
    if (app.listRows[0].text != FormatListRow({name, "", wanted, 36}, maxNameLength)) {
      Fail("the row does not show the typed value", row);
    }
    if (ParseListRow(app, 0, true).value != wanted) Fail("the edited row does not read back", row);
    // Editing again keeps one pending edit for the location.
    OnListDoubleClicked(app, {0});
    if (app.pendingEdits.size() != 1) Fail("two pending edits for one location", row);
  }
  return 0;
}
