// A parameter set from anyone, as "导入参数集…" takes it: whatever the bytes,
// the preview names only real lines and listed rows, each parameter changes
// at most once and only to another value, and taking every change then
// undoing it gives back exactly the rows shown before.
//
// Input: the set file's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "controller/commands.hpp"
#include "listedit/edit_history.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/parameter_file.hpp"
#include "paramset/set_commands.hpp"
#include "paramset/set_text.hpp"
#include "process/process_memory.hpp"
#include "shell/number_text.hpp"

namespace {

using namespace tarnwick;

// Prints what broke and aborts, so libFuzzer records the input as a crash.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Finds no game process and links to none, so every input runs against the file's parameters
// alone.
class NoGame final : public ProcessMemory {
 public:
  ProcessIdentity FindProcess(std::string_view) override { return {}; }
  std::vector<ProcessIdentity> FindProcesses(std::string_view) override { return {}; }
  std::unique_ptr<ProcessLink> Link(const ProcessIdentity&) override { return nullptr; }
};

// Answers every dialog as cancelled and drops every message, so no input can wait on a person.
class QuietView final : public HeadlessView {
 public:
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override { return {}; }
  EditDialogAnswer RunEditDialog(const std::string&, const std::string&) override { return {}; }
  void RunMemoryItemsDialog(MemoryItemsDialogLogic&) override {}
  void ShowMessage(const std::string&) override {}
  CloseAnswer AskSaveBeforeClosing(const std::string&) override { return CloseAnswer::kCancel; }
};

// Every parameter of the file layout, listed as a file lists it, with a
// name of its own for LP[1] so that a name can be a key.
void ListEveryParameter(App& app) {
  const ParameterLayout& layout = app.gameTarget.layouts.front();
  ParameterTable table;
  for (int i = 1; i <= layout.singleCount; ++i) {
    // Singles hold positive values, 10 per index (LP3 holds 30), so none equals a pair's value.
    table.singles.push_back({"LP" + std::to_string(i), "", i * 10, SingleLocation(layout, i)});
  }
  for (int j = 1; j <= layout.pairCount; ++j) {
    // Pair j holds -j, e.g. the fifth is LP[5] with -5, at the location the layout gives it.
    table.pairs.push_back({j == 1 ? "Attack" : "LP[" + std::to_string(j) + "]", "", -j,
                           PairValueLocation(layout, j)});
  }
  table.maxNameLength = 8;
  app.sourceState.sourceMode = SourceMode::kFile;
  app.fileParameterTable = std::move(table);
  ShowListRows(app, ListRowsOf(app.fileParameterTable, SourceMode::kFile));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  // A refused text must carry its reason in `why`; with nothing decoded there is no plan to check.
  const std::optional<std::string> utf8 = DecodeSetText(bytes, &why);
  if (!utf8) {
    if (why.empty()) Fail("a set refused without a reason");
    return 0;
  }

  static NoGame game;
  static QuietView view;
  // The app is built and filled once per process and reused by every later input, so each input
  // must leave it as it found it.
  static App& app = [] () -> App& {
    auto* made = new App(view, game, "/nonexistent");
    StartSession(*made);
    ListEveryParameter(*made);
    return *made;
  }();
  // Each input starts from an empty edit history and records the rows it sees before planning.
  ClearEditHistory(app);
  const std::vector<ListRow> before = app.listRows;
  if (!app.pendingEdits.empty()) Fail("an earlier input left edits pending");

  const ImportPlan plan = PlanSetImport(app, *utf8);
  // A text with no newline has 1 line and each newline adds one, so a problem's line must fall in
  // 1..lines.
  const std::size_t lines = static_cast<std::size_t>(std::count(utf8->begin(), utf8->end(), '\n')) + 1;
  int lastLine = 0;
  for (const SetProblem& problem : plan.preview.problems) {
    if (problem.line < 1 || static_cast<std::size_t>(problem.line) > lines) Fail("a problem on no line");
    // Problems may share a line but must never go back to an earlier one.
    if (problem.line < lastLine) Fail("problems out of line order");
    if (problem.reason.empty()) Fail("a problem without a reason");
    lastLine = problem.line;
  }
  std::set<int> rows;
  int lastRow = -1;
  for (const SetChange& change : plan.preview.changes) {
    if (change.row < 0 || static_cast<std::size_t>(change.row) >= before.size()) Fail("a change of no row");
    // The set catches a repeated row and lastRow a smaller one, so rows must rise strictly.
    if (!rows.insert(change.row).second) Fail("a row changed twice");
    if (change.row < lastRow) Fail("changes out of row order");
    lastRow = change.row;
    // Each change must start from the value shown before and go to a different one.
    if (change.now != before[static_cast<std::size_t>(change.row)].entry.value) Fail("a wrong value now");
    if (change.wanted == change.now) Fail("a change to the value shown");
  }

  // Chooses every change at once by passing each preview index from 0 up.
  std::vector<int> all;
  for (std::size_t i = 0; i < plan.preview.changes.size(); ++i) all.push_back(static_cast<int>(i));
  const int taken = TakeSetChanges(app, plan.preview, all);
  if (taken != static_cast<int>(all.size())) Fail("not every chosen change was taken");
  for (const SetChange& change : plan.preview.changes) {
    if (app.listRows[static_cast<std::size_t>(change.row)].entry.value != change.wanted) {
      Fail("a taken change is not shown");
    }
  }
  if (app.pendingEdits.size() != plan.preview.changes.size()) Fail("pending edits are not the changes");
  // One undo must reverse every taken change together, leaving each row's value and text as before
  // and no edit pending.
  if (taken > 0) RunCommand(app, Command::kUndo);
  for (std::size_t row = 0; row < before.size(); ++row) {
    if (app.listRows[row].entry != before[row].entry || app.listRows[row].text != before[row].text) {
      Fail("undo did not give back the rows shown before");
    }
  }
  if (!app.pendingEdits.empty()) Fail("undo left edits pending");
  return 0;
}
