/*
 * Runs the parameter-set commands: exporting the listed rows as a set file, importing one, and
 * comparing the list with another parameter file or with the known stock image. Import and both
 * comparisons plan a SetPreview of changes against ListedParameters, after choosing and reading a
 * file for the first two. The preview dialog then lets the user choose, and TakeSetChanges applies
 * the chosen changes as pending edits in one undo step. Each command refuses while the list has no
 * rows, and a cancelled dialog ends it with Done and no change.
 */
#include "paramset/set_commands.hpp"

#include <algorithm>
#include <map>

#include "listedit/edit_commands.hpp"
#include "listedit/edit_history.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/parameter_file.hpp"
#include "paramset/parameter_keys.hpp"
#include "paramset/set_text.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

std::string Count(std::size_t n) { return FormatDecimal(static_cast<std::int64_t>(n)); }

SetChange ChangeOf(const KeyedParameter& p, std::int32_t wanted) {
  return {p.row, p.key, p.name, p.value, wanted};
}

// The lines of `utf8`, without their line ends, as ParseParameterSet
// numbers them (line N is element N - 1).
std::vector<std::string_view> LinesOf(std::string_view utf8) {
  // A UTF-8 byte order mark is skipped. Each \n ends a line and a \r before it is dropped; text
  // after the last \n makes a last line, while a final \n adds no empty one. Empty text gives no
  // lines.
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!utf8.empty()) {
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
  }
  return lines;
}

// The path the user chose in a dialog, as the core holds it; nullopt (and
// the failure in `failed`) when the core cannot hold it exactly.
std::optional<std::string> ChosenPath(const std::string& systemPath, Outcome* failed) {
  std::optional<std::string> path = PathFromSystem(systemPath);
  // The failure shows the path converted lossily to GBK.
  if (!path) {
    *failed = Outcome::Failed(TextId::kMsgPathNotGbk, {Utf8ToGbkLossy(systemPath)},
                              Status::InvalidArgument(Text(TextId::kReasonPathNotConvertible)));
  }
  return path;
}

// Runs the open-file dialog with `request` and reads the chosen file into
// `bytes`, its path (the core's) into `path`; how the command ends instead,
// when the dialog was cancelled or the file cannot be read (`cannotRead`
// names it then).
std::optional<Outcome> ChooseAndRead(App& app, const OpenFileRequest& request, TextId cannotRead,
                                     std::string* path, std::string* bytes) {
  const std::optional<std::string> chosen = app.view.RunOpenFileDialog(request);
  // nullopt from this function means go on. Any Outcome it returns, including Done for a cancelled
  // dialog, is what the caller returns at once.
  if (!chosen) return Outcome::Done();
  Outcome failed;
  const std::optional<std::string> held = ChosenPath(*chosen, &failed);
  if (!held) return failed;
  *path = *held;
  if (const Status read = ReadWholeFile(*path, bytes); !read.ok()) {
    return Outcome::Failed(cannotRead, {*path}, read, true);
  }
  return std::nullopt;
}

// Shows `preview` and takes what the user chose; nothing when cancelled.
Outcome PreviewAndTake(App& app, const SetPreview& preview) {
  const PreviewAnswer answer = app.view.RunSetPreviewDialog(preview);
  if (!answer.confirmed) return Outcome::Done();
  const int taken = TakeSetChanges(app, preview, answer.chosen);
  // The status line is set only when some change was taken; a confirmed preview with nothing taken
  // leaves it as it was.
  if (taken > 0) app.lastSaveResult = FormatText(TextId::kStatusTaken, {Count(taken)});
  return Outcome::Done();
}

}  // namespace

ExportedSet ExportedSetText(const App& app, ExportChoice choice) {
  // The set starts with the header line. count counts only the lines after it, so 0 means no
  // parameter passed the filter.
  ExportedSet set{std::string(kParameterSetHeader), 0};
  for (const KeyedParameter& p : ListedParameters(app)) {
    const ListRow& row = app.listRows[static_cast<std::size_t>(p.row)];
    // The two filters go by the row's flags; any other choice exports every listed parameter.
    if (choice == ExportChoice::kDifferFromStock && !row.differsFromStock) continue;
    if (choice == ExportChoice::kPending && !row.pending) continue;
    set.utf8 += ParameterSetLine(p.key, p.value, GbkToUtf8Lossy(p.name));
    ++set.count;
  }
  return set;
}

ImportPlan PlanSetImport(const App& app, std::string_view utf8) {
  ImportPlan plan;
  const std::vector<KeyedParameter> parameters = ListedParameters(app);
  const ParsedSet set = ParseParameterSet(utf8);
  const std::vector<std::string_view> lines = LinesOf(utf8);
  // Problems quote the line as written, converted to GBK; a line number outside the text, such as
  // 0, gives an empty quote.
  auto lineText = [&lines](int number) {
    return number >= 1 && static_cast<std::size_t>(number) <= lines.size()
               ? Utf8ToGbkLossy(lines[static_cast<std::size_t>(number) - 1])
               : std::string();
  };
  plan.assignments = static_cast<int>(set.assignments.size());
  std::vector<SetProblem>& problems = plan.preview.problems;
  for (const InputError& error : set.errors) {
    problems.push_back({error.line, lineText(error.line),
                        Text(TextId::kReasonSetNotAssignment)});
  }
  // The value each parameter was first given, and on which line.
  struct Given {
    std::int32_t value;
    int line;
    bool conflicted = false;
  };
  std::map<std::size_t, Given> given;
  for (const Assignment& assignment : set.assignments) {
    const std::string text = lineText(assignment.line);
    const KeyMatch match = ResolveKey(app, parameters, assignment.key);
    if (!match.error.empty()) {
      // A key error skips the value check, so each assignment gives at most one problem here;
      // notHeldHere picks the message for a key this source does not list.
      const TextId reason = match.notHeldHere ? TextId::kReasonSetNotHeldByGame : TextId::kReasonSetUnknownKey;
      problems.push_back({assignment.line, text, FormatText(reason, {Utf8ToGbkLossy(assignment.key)})});
      continue;
    }
    const ValueText value = ParseValueText(assignment.value);
    if (!value.value) {
      problems.push_back({assignment.line, text,
                          FormatText(TextId::kReasonSetBadValue, {Utf8ToGbkLossy(assignment.value)})});
      continue;
    }
    for (std::size_t i : match.indexes) {
      const auto [at, added] = given.try_emplace(i, Given{*value.value, assignment.line});
      // A repeat with the same value is no problem. A differing one marks the parameter conflicted
      // and names the line and value given first.
      if (added || at->second.value == *value.value) continue;
      at->second.conflicted = true;
      problems.push_back({assignment.line, text,
                          FormatText(TextId::kReasonSetConflict,
                                     {parameters[i].key, FormatDecimal(at->second.line),
                                      FormatDecimal(at->second.value)})});
    }
  }
  // Row order, as the list and the set show them.
  for (const auto& [i, g] : given) {
    // The map is ordered by parameter index, which is row order. A conflicted parameter yields no
    // change at all, not even its first value, and one already holding the wanted value is left
    // out.
    if (!g.conflicted && parameters[i].value != g.value) {
      plan.preview.changes.push_back(ChangeOf(parameters[i], g.value));
    }
  }
  // Stable, so problems on the same line keep the order they were found in.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const SetProblem& a, const SetProblem& b) { return a.line < b.line; });
  plan.preview.wantedColumn = Text(TextId::kPreviewColumnNew);
  return plan;
}

SetPreview PlanImageCompare(const App& app, std::string_view image) {
  SetPreview preview;
  for (const KeyedParameter& p : ListedParameters(app)) {
    // ValueInImage reads a short image's missing bytes as 0, which CompareWithFile rules out
    // beforehand.
    const std::int32_t other = ValueInImage(app, image, p);
    if (other != p.value) preview.changes.push_back(ChangeOf(p, other));
  }
  preview.wantedColumn = Text(TextId::kPreviewColumnInFile);
  return preview;
}

int TakeSetChanges(App& app, const SetPreview& preview, const std::vector<int>& chosen) {
  const std::int32_t maxNameLength = ActiveMaxNameLength(app);
  // A negative length ends it before anything changes.
  if (maxNameLength < 0) return 0;
  // The changes of one import or comparison are one step, undone together.
  EditStep step;
  int taken = 0;
  for (int index : chosen) {
    // Chosen indexes outside the preview, and changes whose row the list no longer has, are
    // skipped without counting.
    if (index < 0 || static_cast<std::size_t>(index) >= preview.changes.size()) continue;
    const SetChange& change = preview.changes[static_cast<std::size_t>(index)];
    if (change.row < 0 || static_cast<std::size_t>(change.row) >= app.listRows.size()) continue;
    ParameterEntry entry = EntryForRow(app, change.row);
    // A row that already holds the wanted value is neither edited nor counted.
    if (entry.value == change.wanted) continue;
    entry.value = change.wanted;
    ApplyPendingEditInStep(app, change.row, entry, maxNameLength, step);
    ++taken;
  }
  // With nothing taken, no step is recorded and Save keeps its state.
  if (taken == 0) return 0;
  RecordEditStep(app, std::move(step));
  SetCommandEnabled(app, Command::kSave, true);
  return taken;
}

Outcome ExportParameterSet(App& app) {
  if (app.listRows.empty()) return Outcome::Refused();
  // The dialog is told whether a stock image is known and whether edits are pending.
  const ExportChoiceRequest request{app.knownStockImage.has_value(), !app.pendingEdits.empty()};
  const std::optional<ExportChoice> choice = app.view.RunExportChoiceDialog(request);
  if (!choice) return Outcome::Done();
  const ExportedSet set = ExportedSetText(app, *choice);
  // An empty selection shows a message and writes no file.
  if (set.count == 0) {
    app.view.ShowMessage(Text(TextId::kMsgNothingToExport));
    return Outcome::Done();
  }
  const SaveFileRequest save{Text(TextId::kSetFilterDescription), Text(TextId::kSetFilterPattern),
                             app.openFileDialog.initialDirectory, Text(TextId::kSetDefaultFileName)};
  const std::optional<std::string> chosen = app.view.RunSaveFileDialog(save);
  if (!chosen) return Outcome::Done();
  Outcome failed;
  const std::optional<std::string> path = ChosenPath(*chosen, &failed);
  if (!path) return failed;
  const Status written = ReplaceFileContents(*path, set.utf8);
  if (!written.ok()) return Outcome::Failed(TextId::kMsgCannotWriteSet, {*path}, written, true);
  app.lastSaveResult = FormatText(TextId::kStatusExported, {Count(set.count), *path});
  return Outcome::Done();
}

Outcome ImportParameterSet(App& app) {
  if (app.listRows.empty()) return Outcome::Refused();
  std::string path, bytes;
  const OpenFileRequest request{Text(TextId::kSetFilterDescription), Text(TextId::kSetFilterPattern),
                                app.openFileDialog.initialDirectory};
  if (std::optional<Outcome> stop = ChooseAndRead(app, request, TextId::kMsgCannotReadSet, &path, &bytes)) {
    return *stop;
  }
  std::string why;
  const std::optional<std::string> utf8 = DecodeSetText(bytes, &why);
  if (!utf8) {
    return Outcome::Failed(TextId::kMsgSetNotDecodable, {path}, Status::InvalidArgument(why), true);
  }
  ImportPlan plan = PlanSetImport(app, *utf8);
  // With nothing to preview, the message tells a set without any assignment apart from one whose
  // assignments change nothing. A set with only unparsable lines still has problems and reaches
  // the preview.
  if (plan.preview.problems.empty() && plan.preview.changes.empty()) {
    app.view.ShowMessage(FormatText(plan.assignments == 0 ? TextId::kMsgSetEmpty : TextId::kMsgSetNothingNew,
                                    {path}));
    return Outcome::Done();
  }
  plan.preview.caption = FormatText(TextId::kPreviewImportCaption, {path});
  return PreviewAndTake(app, plan.preview);
}

Outcome CompareWithFile(App& app) {
  if (app.listRows.empty()) return Outcome::Refused();
  // The other file is only read: it may be read-only, or another player's.
  std::string path, image;
  // The dialog uses the parameter-file filter, not the set one.
  const OpenFileRequest request{app.openFileDialog.filterDescription, app.openFileDialog.filterPattern,
                                app.openFileDialog.initialDirectory};
  if (std::optional<Outcome> stop = ChooseAndRead(app, request, TextId::kMsgCannotOpenFile, &path, &image)) {
    return *stop;
  }
  // A file that ends before the table does would offer every value past
  // its end as 0: it is no parameter file to take values from.
  const std::int64_t extent = ParameterTableExtent(app.gameTarget.layouts.front());
  // A file shorter than the first layout's table extent is refused, with its size and the extent
  // in the message.
  if (static_cast<std::int64_t>(image.size()) < extent) {
    return Outcome::Failed(TextId::kMsgCompareFileTooShort,
                           {path, FormatDecimal(static_cast<std::int64_t>(image.size())), FormatDecimal(extent)});
  }
  SetPreview preview = PlanImageCompare(app, image);
  if (preview.changes.empty()) {
    app.view.ShowMessage(FormatText(TextId::kMsgNoDifferenceFile, {path}));
    return Outcome::Done();
  }
  preview.caption = FormatText(TextId::kPreviewCompareFileCaption, {path});
  return PreviewAndTake(app, preview);
}

Outcome CompareWithStock(App& app) {
  // Without a known stock image there is nothing to compare, so the command refuses.
  if (app.listRows.empty() || !app.knownStockImage) return Outcome::Refused();
  SetPreview preview = PlanImageCompare(app, *app.knownStockImage);
  if (preview.changes.empty()) {
    app.view.ShowMessage(Text(TextId::kMsgNoDifferenceStock));
    return Outcome::Done();
  }
  preview.caption = Text(TextId::kPreviewCompareStockCaption);
  // The column heading set by PlanImageCompare is replaced, as the wanted values here are the
  // stock ones.
  preview.wantedColumn = Text(TextId::kPreviewColumnStock);
  return PreviewAndTake(app, preview);
}

}  // namespace tarnwick
