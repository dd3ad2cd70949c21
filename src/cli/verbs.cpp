/*
 * Carries out each command-line verb by opening a Session on the file or the running game, then
 * driving its App through the same controller commands and dialog logic a window uses. Reading
 * verbs take the listed parameters, filter or compare them, and print text, CSV, set lines or JSON
 * on the streams. Writing verbs plan edits, type each value into the edit dialog's path, then pass
 * the App's pending edits to CommitPendingEdits, which saves them or only shows them. Input errors
 * are collected and reported together before anything is written. Each verb returns the exit code
 * left on its Session's View.
 */
#include "cli/verbs.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/console.hpp"
#include "cli/exit_codes.hpp"
#include "cli/interrupt.hpp"
#include "cli/messages.hpp"
#include "paramset/set_text.hpp"
#include "controller/commands.hpp"
#include "listedit/list_filter.hpp"
#include "memitems/memory_items.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/integer_box.hpp"
#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick::cli {
namespace {

using Json = nlohmann::ordered_json;

std::string Utf8(std::string_view gbk) { return GbkToUtf8Lossy(gbk); }

std::string DumpJson(const Json& json) {
  // Indents by two and keeps non-ASCII text as UTF-8. Invalid UTF-8, which lossy GBK conversion
  // could still leave, is replaced rather than making dump throw.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Fails with "未找到原版参数文件：…", the window's own text for a restore
// without a verified stock image.
int NoStockImage(Session& session) {
  // Returns whatever exit code the View holds after the message, so callers can return it
  // directly.
  session.view().ShowMessage(Text(TextId::kMsgNoStockImage));
  return session.exitCode();
}

// The values to compare with, by key: another file's, or the stock image's.
// The other file is only read (it may be read-only, or another player's),
// never opened as the program opens the file it edits. nullopt when the
// values cannot be had (reported on `session`'s View).
std::optional<std::map<std::string, std::int32_t>> ValuesAgainst(Session& session,
                                                                  const Against& against) {
  std::string image;
  if (against.file) {
    const std::optional<std::string> path = PathFromSystem(*against.file);
    // A path that cannot be converted to the system's form fails as an invalid argument. It is
    // then named by the given text converted lossily to GBK.
    const Status read = path ? ReadWholeFile(*path, &image)
                             : Status::InvalidArgument(Text(TextId::kReasonPathNotConvertible));
    if (!read.ok()) {
      session.view().ReportOutcome(Outcome::Failed(
          TextId::kMsgCannotOpenFile, {path.value_or(Utf8ToGbkLossy(*against.file))}, read, true));
      return std::nullopt;
    }
  } else if (const std::optional<std::string> stock = FindStockImage(session.app())) {
    image = *stock;
  } else {
    NoStockImage(session);
    return std::nullopt;
  }
  std::map<std::string, std::int32_t> values;
  for (const KeyedParameter& p : ListedParameters(session.app())) {
    // Every listed parameter is read from the other image at its own location, so the map has
    // exactly the loaded source's keys.
    values[p.key] = ValueInImage(session.app(), image, p);
  }
  return values;
}

// A field of the tab-separated text output: a TAB, line end or backslash in
// it is written as \t, \n, \r or \\, so that every line keeps its columns.
std::string TextField(std::string_view text) {
  std::string field;
  field.reserve(text.size());
  for (char c : text) {
    // A name holding a TAB is written with a backslash and t, so a text list line always keeps its
    // six columns.
    switch (c) {
      case '\t': field += "\\t"; break;
      case '\n': field += "\\n"; break;
      case '\r': field += "\\r"; break;
      case '\\': field += "\\\\"; break;
      default: field += c;
    }
  }
  return field;
}

// The UTF-8 byte order mark that CSV output starts with: Excel takes a CSV
// file without it for the system's code page and garbles the names.
constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

std::string CsvField(std::string_view text) {
  // A field with no comma, quote or line break is written bare. Otherwise it is quoted with each
  // quote doubled: a"b,c becomes "a""b,c".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// "KEY<TAB>NAME<TAB>BEFORE<TAB>AFTER": a change, or a difference.
std::string ChangeLine(const KeyedParameter& p, std::int32_t before, std::int32_t after) {
  // Only the name is escaped; the key is written as it is.
  return p.key + "\t" + TextField(Utf8(p.name)) + "\t" + FormatDecimal(before) + "\t" + FormatDecimal(after) + "\n";
}

void ReportInputErrors(CliStreams& streams, std::string_view what, std::vector<InputError> errors) {
  std::stable_sort(errors.begin(), errors.end(),
                   [](const InputError& a, const InputError& b) { return a.line < b.line; });
  streams.Err(ErrorLine(std::string(what) + "; nothing was written:"));
  for (const InputError& error : errors) streams.Err("  " + error.text + "\n");
}

const char* SourceName(const App& app) {
  return app.sourceState.sourceMode == SourceMode::kLive ? "live" : "file";
}

// Saves the pending edits through "保存修改", or with `dryRun` only shows
// them. Prints each value written (or, dry, to be written) on stdout as a
// change from its value in `before`, and names on stderr every one that was
// not written. With `json` stdout gets one object instead:
// {"source", "dryRun", "changes": [{"key", "name", "before", "after"}],
//  "notWritten": [{"key", "name", "value"}]}.
int CommitPendingEdits(const CliContext& context, Session& session,
                       const std::vector<KeyedParameter>& before, const WriteOptions& options) {
  const bool dryRun = options.dryRun;
  // A copy, not a reference: after the save command, pendingEdits holds only what was not written,
  // and this copy keeps the full list to compare with it.
  const std::vector<ParameterEntry> pending = session.app().pendingEdits;
  // Searches `before` linearly. It returns null for a location no listed parameter holds, and
  // change then skips that edit.
  auto parameterAt = [&](std::int32_t location) -> const KeyedParameter* {
    for (const KeyedParameter& p : before) {
      if (p.location == location) return &p;
    }
    return nullptr;
  };
  Json changes = Json::array();
  Json notWrittenJson = Json::array();
  // The before value comes from `before`, read ahead of the edits, and the after value from the
  // edit. Text mode prints the line at once; JSON mode gathers it for printJson.
  auto change = [&](const ParameterEntry& edit) {
    const KeyedParameter* p = parameterAt(edit.location);
    if (!p) return;
    if (!options.json) {
      context.streams.Out(ChangeLine(*p, p->value, edit.value));
      return;
    }
    Json item;
    item["key"] = p->key;
    item["name"] = Utf8(p->name);
    item["before"] = p->value;
    item["after"] = edit.value;
    changes.push_back(std::move(item));
  };
  // Called once at whichever exit is taken, so JSON mode always prints exactly one object; text
  // mode prints nothing here.
  auto printJson = [&]() {
    if (!options.json) return;
    Json root;
    root["source"] = SourceName(session.app());
    root["dryRun"] = dryRun;
    root["changes"] = std::move(changes);
    root["notWritten"] = std::move(notWrittenJson);
    context.streams.Out(DumpJson(root));
  };
  // With nothing pending, JSON mode still prints the object, with empty arrays, and the exit code
  // stays as the View has it.
  if (pending.empty()) {
    context.streams.Err(ErrorLine("nothing to change: every value is already as asked"));
    printJson();
    return session.exitCode();
  }
  // A value past the end of a short file would grow it with zeros before it.
  if (const std::optional<std::int64_t> length = session.ShortFileLength(); length && !options.force) {
    std::vector<InputError> beyond;
    for (const ParameterEntry& edit : pending) {
      // Each value takes 4 bytes. With a 100-byte file, location 96 fits (96 + 4 ≤ 100) but 97
      // does not. The sum is done in 64 bits.
      if (std::int64_t{edit.location} + 4 <= *length) continue;
      const KeyedParameter* p = parameterAt(edit.location);
      beyond.push_back({0, (p ? p->key : FormatDecimal(edit.location)) + " lies past the end of the file (" +
                               FormatDecimal(*length) + " bytes); --force writes it, growing the file"});
    }
    if (!beyond.empty()) {
      // One edit past the end refuses the whole commit, so nothing is saved and the exit code
      // becomes kExitInput.
      ReportInputErrors(context.streams, "cannot write past the end of a short file", std::move(beyond));
      session.view().RaiseExitCode(kExitInput);
      return session.exitCode();
    }
  }
  if (dryRun) {
    // A dry run shows every pending edit and never runs the save command.
    for (const ParameterEntry& edit : pending) change(edit);
    printJson();
    context.streams.Err(ErrorLine("dry run: nothing was written"));
    return session.exitCode();
  }
  // The outcome is not checked here. After kSave, pendingEdits holds only the edits that were not
  // written, and that leftover list is what tells success from failure.
  RunCommand(session.app(), Command::kSave);
  const std::vector<ParameterEntry>& notWritten = session.app().pendingEdits;
  // An edit counts as written when no leftover edit has its location.
  auto written = [&](const ParameterEntry& edit) {
    return std::none_of(notWritten.begin(), notWritten.end(),
                        [&](const ParameterEntry& e) { return e.location == edit.location; });
  };
  for (const ParameterEntry& edit : pending) {
    if (written(edit)) change(edit);
  }
  for (const ParameterEntry& edit : notWritten) {
    const KeyedParameter* p = parameterAt(edit.location);
    context.streams.Err(ErrorLine("not written: " + (p ? p->key + " (" + Utf8(p->name) + ")" : std::string("?")) +
                                  " = " + FormatDecimal(edit.value)));
    // A leftover edit at no listed location is named with ? on stderr and left out of the JSON.
    if (p) {
      Json item;
      item["key"] = p->key;
      item["name"] = Utf8(p->name);
      item["value"] = edit.value;
      notWrittenJson.push_back(std::move(item));
    }
  }
  printJson();
  // Any unwritten edit sets the exit code to kExitInput, even though the others were saved.
  if (!notWritten.empty()) session.view().RaiseExitCode(kExitInput);
  return session.exitCode();
}

// Makes the planned edits as the edit dialog makes them: the parameter's row
// double-clicked, its value typed and confirmed.
void MakeEdits(Session& session, const std::vector<KeyedParameter>& parameters,
               const std::vector<PlannedEdit>& edits) {
  for (const PlannedEdit& edit : edits) {
    // The value is queued on the View before the double-click, so the edit dialog that the
    // double-click opens takes it as typed. The row comes from the parameter index that the plan
    // chose.
    session.view().TypeValue(FormatDecimal(edit.value));
    OnListDoubleClicked(session.app(), {parameters[edit.parameter].row});
  }
}

int EditAndCommit(const CliContext& context, Session& session, const std::vector<KeyedParameter>& parameters,
                  const std::vector<Assignment>& assignments, std::vector<InputError> inputErrors,
                  std::string_view what, const WriteOptions& options) {
  EditPlan plan = PlanEdits(session.app(), parameters, assignments);
  // Errors from the arguments or set file are joined with the plan's errors, so one run names
  // every bad input. Nothing is edited while any error exists.
  inputErrors.insert(inputErrors.end(), plan.errors.begin(), plan.errors.end());
  if (!inputErrors.empty()) {
    ReportInputErrors(context.streams, what, std::move(inputErrors));
    session.view().RaiseExitCode(kExitInput);
    return session.exitCode();
  }
  MakeEdits(session, parameters, plan.edits);
  return CommitPendingEdits(context, session, parameters, options);
}

std::optional<std::string> ReadSetText(const std::string& path, std::string* why) {
  std::string text;
  // "-" reads the set from standard input instead of a file.
  if (path == "-") {
    if (!ReadStandardInput(&text, why)) {
      *why = "cannot read the parameter set from standard input: " + *why;
      return std::nullopt;
    }
    return text;
  }
  namespace fs = std::filesystem;
  const fs::path native(std::u8string(path.begin(), path.end()));
  std::error_code error;
  // The error_code form reports a missing path instead of throwing. Folders and other non-regular
  // files are refused before any open is tried.
  const fs::file_status status = fs::status(native, error);
  if (error) {
    *why = "cannot open the parameter set " + path + ": " + error.message();
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    *why = "cannot read the parameter set " + path + ": " +
           (fs::is_directory(status) ? "it is a folder" : "it is not a regular file");
    return std::nullopt;
  }
  // Binary mode keeps the bytes unchanged, so DecodeSetText sees the text's own encoding and line
  // ends.
  std::ifstream in(native, std::ios::binary);
  if (!in) {
    *why = "cannot open the parameter set " + path;
    return std::nullopt;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only bad() marks a failed read here; reaching the end of the file is not an error.
  if (in.bad()) {
    *why = "cannot read the parameter set " + path;
    return std::nullopt;
  }
  return text;
}

}  // namespace

int ListVerb(const CliContext& context, const Source& source, ListFormat format,
             const ListChoice& choice) {
  Session session(context, Access::kRead);
  if (!session.Load(source)) return session.exitCode();
  // The stock image is looked for even without `changed`, to fill the stock column. Without one,
  // that column is empty in text and CSV and null in JSON.
  const std::optional<std::string> image = FindStockImage(session.app());
  // `changed` compares against the stock image, so without one the listing is refused with the
  // window's message.
  if (choice.changed && !image) return NoStockImage(session);
  // The window's own filter: its find text and "只看修改".
  session.app().listFilter.findText = choice.match.value_or(std::string());
  session.app().listFilter.onlyChanged = choice.changed;
  const App& app = session.app();
  const SourceMode mode = app.sourceState.sourceMode;
  std::vector<KeyedParameter> parameters;
  for (KeyedParameter& p : ListedParameters(app)) {
    // ListRowPassesFilter applies the two filter fields set just above, row by row. The list is a
    // temporary, so its entries can be moved out.
    if (ListRowPassesFilter(app, p.row)) parameters.push_back(std::move(p));
  }
  auto stockOf = [&](const KeyedParameter& p) {
    return image ? std::optional<std::int32_t>(ValueInImage(app, *image, p)) : std::nullopt;
  };
  // A live location is an address in the game and a file location an offset in the file; only the
  // CSV header and JSON key name which.
  const char* locationField = mode == SourceMode::kLive ? "address" : "offset";
  std::string out;
  switch (format) {
    case ListFormat::kText:
      for (const KeyedParameter& p : parameters) {
        const std::optional<std::int32_t> stock = stockOf(p);
        out += p.key + "\t" + LocationText(mode, p.location) + "\t" + FormatDecimal(p.value) + "\t" +
               (stock ? FormatDecimal(*stock) : std::string()) + "\t" + TextField(Utf8(p.name)) + "\t" +
               TextField(Utf8(p.comment)) + "\n";
      }
      break;
    case ListFormat::kCsv:
      // Only CSV gets the byte order mark and a header line; the text format has neither.
      out = std::string(kCsvByteOrderMark) + "key," + locationField + ",value,stock,name,comment\n";
      for (const KeyedParameter& p : parameters) {
        const std::optional<std::int32_t> stock = stockOf(p);
        out += CsvField(p.key) + "," + LocationText(mode, p.location) + "," + FormatDecimal(p.value) + "," +
               (stock ? FormatDecimal(*stock) : std::string()) + "," + CsvField(Utf8(p.name)) + "," +
               CsvField(Utf8(p.comment)) + "\n";
      }
      break;
    case ListFormat::kJson: {
      Json list = Json::array();
      for (const KeyedParameter& p : parameters) {
        const std::optional<std::int32_t> stock = stockOf(p);
        Json item;
        item["key"] = p.key;
        // Written unsigned, so an address above 0x7FFFFFFF stays positive in JSON.
        item[locationField] = static_cast<std::uint32_t>(p.location);
        item["value"] = p.value;
        item["stock"] = stock ? Json(*stock) : Json(nullptr);
        item["name"] = Utf8(p.name);
        item["comment"] = Utf8(p.comment);
        list.push_back(std::move(item));
      }
      Json root;
      root["source"] = SourceName(app);
      root["parameters"] = std::move(list);
      out = DumpJson(root);
      break;
    }
  }
  context.streams.Out(out);
  return session.exitCode();
}

int GetVerb(const CliContext& context, const Source& source, const std::vector<std::string>& keys,
            GetFormat format) {
  Session session(context, Access::kRead);
  if (!session.Load(source)) return session.exitCode();
  const std::vector<KeyedParameter> parameters = ListedParameters(session.app());
  std::string out;
  Json chosen = Json::array();
  std::vector<InputError> errors;
  for (const std::string& key : keys) {
    // A key may match several parameters, and each match is output in the order the keys were
    // given. Any key error suppresses all output, though the other keys matched.
    const KeyMatch match = ResolveKey(session.app(), parameters, key);
    if (!match.error.empty()) errors.push_back({0, match.error});
    for (std::size_t i : match.indexes) {
      const KeyedParameter& p = parameters[i];
      switch (format) {
        case GetFormat::kSet:
          out += ParameterSetLine(p.key, p.value, Utf8(p.name));
          break;
        case GetFormat::kValue:
          out += FormatDecimal(p.value) + "\n";
          break;
        case GetFormat::kJson: {
          Json item;
          item["key"] = p.key;
          item["value"] = p.value;
          item["name"] = Utf8(p.name);
          chosen.push_back(std::move(item));
          break;
        }
      }
    }
  }
  if (!errors.empty()) {
    for (const InputError& error : errors) context.streams.Err(ErrorLine(error.text));
    session.view().RaiseExitCode(kExitInput);
    return session.exitCode();
  }
  // JSON replaces the lines gathered above with one object holding every matched parameter.
  if (format == GetFormat::kJson) {
    Json root;
    root["source"] = SourceName(session.app());
    root["parameters"] = std::move(chosen);
    out = DumpJson(root);
  }
  context.streams.Out(out);
  return session.exitCode();
}

int SetVerb(const CliContext& context, const Source& source,
            const std::vector<std::string>& assignments, const WriteOptions& options) {
  std::vector<Assignment> wanted;
  std::vector<InputError> errors;
  for (const std::string& argument : assignments) {
    // The split is at the first '=', so a value may contain '=': a=b=c asks to set key a to b=c.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      errors.push_back({0, argument + ": not KEY=VALUE"});
      continue;
    }
    wanted.push_back({argument, argument.substr(0, equals), argument.substr(equals + 1), 0});
  }
  // A dry run opens the source only for reading.
  Session session(context, options.dryRun ? Access::kRead : Access::kWrite);
  if (!session.Load(source)) return session.exitCode();
  // Malformed arguments found above are reported only once the source has loaded, together with
  // the plan's errors. A failed load reports only the load.
  return EditAndCommit(context, session, ListedParameters(session.app()), wanted, std::move(errors),
                       "cannot set these values", options);
}

int DiffVerb(const CliContext& context, const Source& source, const Against& against, bool json,
             bool exitCode) {
  Session session(context, Access::kRead);
  if (!session.Load(source)) return session.exitCode();
  const std::optional<std::map<std::string, std::int32_t>> others =
      ValuesAgainst(session, against);
  if (!others) return session.exitCode();
  std::string out;
  Json differences = Json::array();
  for (const KeyedParameter& p : ListedParameters(session.app())) {
    const auto other = others->find(p.key);
    // Keys missing from the other values are skipped, and so are equal values. Each line shows the
    // source's value, then the other's.
    if (other == others->end() || other->second == p.value) continue;
    out += ChangeLine(p, p.value, other->second);
    Json item;
    item["key"] = p.key;
    item["name"] = Utf8(p.name);
    item["value"] = p.value;
    item["other"] = other->second;
    differences.push_back(std::move(item));
  }
  if (json) {
    Json root;
    root["against"] = against.file ? *against.file : std::string("stock");
    const bool differ = !differences.empty();
    root["differences"] = std::move(differences);
    out = DumpJson(root);
    context.streams.Out(out);
    // With `exitCode` and at least one difference, a run that otherwise ended kExitDone returns
    // kExitDiffers; any other code on the View is returned instead.
    return exitCode && differ && session.exitCode() == kExitDone ? kExitDiffers : session.exitCode();
  }
  context.streams.Out(out);
  // Text mode decides by whether any difference line was written.
  return exitCode && !out.empty() && session.exitCode() == kExitDone ? kExitDiffers : session.exitCode();
}

int ExportVerb(const CliContext& context, const Source& source, const Against& changedFrom, bool json) {
  Session session(context, Access::kRead);
  if (!session.Load(source)) return session.exitCode();
  std::optional<std::map<std::string, std::int32_t>> others;
  // With neither a file nor the stock image to compare with, every listed parameter is exported.
  if (changedFrom.file || changedFrom.stock) {
    others = ValuesAgainst(session, changedFrom);
    if (!others) return session.exitCode();
  }
  // Text output begins with the set header; JSON replaces the whole text.
  std::string out(kParameterSetHeader);
  Json exported = Json::array();
  for (const KeyedParameter& p : ListedParameters(session.app())) {
    if (others) {
      const auto other = others->find(p.key);
      // A parameter missing from the compared values is kept, so only values equal to the other's
      // are dropped.
      if (other != others->end() && other->second == p.value) continue;
    }
    out += ParameterSetLine(p.key, p.value, Utf8(p.name));
    Json item;
    item["key"] = p.key;
    item["value"] = p.value;
    item["name"] = Utf8(p.name);
    exported.push_back(std::move(item));
  }
  if (json) {
    Json root;
    root["source"] = SourceName(session.app());
    root["parameters"] = std::move(exported);
    out = DumpJson(root);
  }
  context.streams.Out(out);
  return session.exitCode();
}

int ApplyVerb(const CliContext& context, const Source& source, const std::string& setPath,
              const WriteOptions& options) {
  std::string why;
  // The set is read and decoded before any Session is made, so an unreadable set fails with
  // kExitInput without touching the file or the game.
  const std::optional<std::string> text = ReadSetText(setPath, &why);
  if (!text) {
    context.streams.Err(ErrorLine(why));
    return kExitInput;
  }
  const std::optional<std::string> utf8 = DecodeSetText(*text, &why);
  if (!utf8) {
    context.streams.Err(ErrorLine("cannot read the parameter set " + setPath + ": " + why));
    return kExitInput;
  }
  // Bad lines are not reported here; they go to EditAndCommit, which reports them with the plan's
  // errors and writes nothing.
  ParsedSet set = ParseParameterSet(*utf8);
  Session session(context, options.dryRun ? Access::kRead : Access::kWrite);
  if (!session.Load(source)) return session.exitCode();
  const std::vector<KeyedParameter> parameters = ListedParameters(session.app());
  // In file mode, or with `strict`, no assignment is dropped here.
  if (source.live && !options.strict) {
    // A set exported from a file holds the singles the game does not list
    // (LP1..LP5); they are skipped, named once.
    std::vector<Assignment> held;
    std::string skipped;
    for (Assignment& assignment : set.assignments) {
      // Only keys marked as not held by the live game are dropped; every other assignment stays
      // for the plan to check.
      if (ResolveKey(session.app(), parameters, assignment.key).notHeldHere) {
        skipped += (skipped.empty() ? "" : ", ") + assignment.key;
      } else {
        held.push_back(std::move(assignment));
      }
    }
    set.assignments = std::move(held);
    if (!skipped.empty()) {
      context.streams.Err(ErrorLine("warning: skipped what the running game does not hold: " + skipped +
                                    " (--strict refuses the set instead)"));
    }
  }
  return EditAndCommit(context, session, parameters, set.assignments, std::move(set.errors),
                       "the parameter set has bad lines", options);
}

int RestoreVerb(const CliContext& context, const Source& source,
                const std::vector<std::string>& keys, bool all, const WriteOptions& options) {
  Session session(context, options.dryRun ? Access::kRead : Access::kWrite);
  if (!session.Load(source)) return session.exitCode();
  const std::vector<KeyedParameter> parameters = ListedParameters(session.app());
  std::vector<int> rows;
  std::vector<InputError> errors;
  for (const std::string& key : keys) {
    const KeyMatch match = ResolveKey(session.app(), parameters, key);
    if (!match.error.empty()) errors.push_back({0, match.error});
    // Rows come from each key's matches and, with `all`, every listed row.
    for (std::size_t i : match.indexes) rows.push_back(parameters[i].row);
  }
  if (all) {
    for (const KeyedParameter& p : parameters) rows.push_back(p.row);
  }
  if (!errors.empty()) {
    ReportInputErrors(context.streams, "cannot restore these parameters", std::move(errors));
    session.view().RaiseExitCode(kExitInput);
    return session.exitCode();
  }
  std::sort(rows.begin(), rows.end());
  // Sorting, then removing duplicates, passes each row once, even when a key and `all` name the
  // same one.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // The restored values are then committed like any other edits. A failed restore returns the
  // View's code without committing.
  if (!RunCommand(session.app(), Command::kRestoreStock, rows).done()) return session.exitCode();
  return CommitPendingEdits(context, session, parameters, options);
}

namespace {

// Streams that say nothing, for looking for the game quietly.
class SilentStreams final : public CliStreams {
 public:
  void Out(std::string_view) override {}
  void Err(std::string_view) override {}
};

// How often --follow looks for the game again.
constexpr int kFollowPollMs = 1000;

// How one attachment's repair ended.
enum class RepairEnd { kInterrupted, kGameGone, kFailed };

}  // namespace

int RepairVerb(const CliContext& context, std::optional<int> intervalMs, bool once, bool follow) {
  InterruptWatch watch;
  // Repairs the game of one attach until interrupted or the game has gone.
  auto repairOneGame = [&](Session& session) {
    // kCoordinateRepair must succeed before any tick. The period is `intervalMs` when given, else
    // the View's repairPeriod.
    if (!RunCommand(session.app(), Command::kCoordinateRepair).done()) return RepairEnd::kFailed;
    const int interval = intervalMs.value_or(session.view().repairPeriod());
    std::optional<bool> examining;
    auto tick = [&]() {
      const RepairReport report = OnRepairTick(session.app());
      // A tick that finds the game gone returns false. Otherwise it names each repaired record
      // with the axes that were fixed.
      if (report.gameGone) return false;
      for (const RepairReport::Record& record : report.repaired) {
        const char* axes = record.firstAxis && record.secondAxis ? "first and second axes"
                           : record.firstAxis                    ? "first axis"
                                                                 : "second axis";
        context.streams.Out("record " + std::to_string(record.index) + ": " + axes + " repaired\n");
      }
      // Said once when the records cannot be examined, and again whenever that changes.
      if (examining ? *examining != report.examined : !report.examined) {
        context.streams.Err(ErrorLine(
            report.examined ? "examining the battlefield records"
                            : "the battlefield records were not examined: the game is not in a battle, "
                              "or its record table cannot be reached"));
        examining = report.examined;
      }
      return true;
    };
    // With `once`, a single tick runs, and a tick that finds the game present counts as
    // kInterrupted so the run ends normally.
    if (once) return tick() ? RepairEnd::kInterrupted : RepairEnd::kGameGone;
    do {
      if (!tick()) return RepairEnd::kGameGone;
    } while (!watch.WaitFor(interval));
    return RepairEnd::kInterrupted;
  };

  bool first = true;
  while (true) {
    if (!first) {
      // --follow: wait quietly for a game to attach to again.
      context.streams.Err(ErrorLine("waiting for the game to start again (Ctrl+C ends)"));
      SilentStreams silent;
      bool found = false;
      do {
        // The probe's context leaves out the process id, so it is zero and the probe always looks
        // for the game by name. Its silent streams keep failed attempts from printing once a
        // second.
        Session probe(CliContext{silent, context.memory, context.programDirectory, context.settingsPath,
                                 context.stockImage},
                      Access::kRead);
        found = probe.Load(Source{true, std::string()});
      } while (!found && !watch.WaitFor(kFollowPollMs));
      // An interrupt while waiting ends the run with kExitDone.
      if (!found) return kExitDone;
    }
    // Once a probe has attached, a fresh Session attaches again with the real streams and the
    // given process id.
    Session session(context, Access::kRead);
    if (!session.Load(Source{true, std::string()})) return session.exitCode();
    if (!first) context.streams.Err(ErrorLine("attached to the game again"));
    first = false;
    switch (repairOneGame(session)) {
      case RepairEnd::kInterrupted:
        return session.exitCode();
      case RepairEnd::kFailed:
        return session.exitCode();
      case RepairEnd::kGameGone:
        if (follow) {
          context.streams.Err(ErrorLine("the game has exited"));
          continue;
        }
        context.streams.Err(ErrorLine("the game has exited; the repair stopped (--follow waits for it)"));
        // Without `follow`, the game exiting ends the run with kExitGame.
        return kExitGame;
    }
  }
}

int ItemsVerb(const CliContext& context, const MemoryItemsRequest& request) {
  // What each box holds once typed into: a whole number the box can hold,
  // as the box itself shows it. Nothing is clamped or cut: a value the box
  // cannot hold is refused.
  std::vector<InputError> errors;
  auto typed = [&](const std::optional<std::string>& text, const char* option,
                   IntegerBoxRange range) -> std::optional<std::string> {
    if (!text) return std::nullopt;
    // Every option is parsed and range-checked before any Session exists, so bad input fails with
    // kExitInput without attaching. With a range of 0 to 100, 101 is refused and the bounds are
    // named.
    const ValueText value = ParseValueText(*text);
    if (!value.value) {
      errors.push_back({0, std::string(option) + ": " + value.error});
      return std::nullopt;
    }
    if (*value.value < range.min || *value.value > range.max) {
      errors.push_back({0, std::string(option) + ": " + *text + " does not fit the box (" +
                               FormatDecimal(range.min) + " to " + FormatDecimal(range.max) + ")"});
      return std::nullopt;
    }
    // The accepted value is formatted again and normalised as the box would show it.
    return NormaliseIntegerBox(FormatDecimal(*value.value), range);
  };
  const std::optional<std::string> troopCap = typed(request.troopCap, "--troop-cap", kTroopCapBox);
  const std::optional<std::string> correction =
      typed(request.troopCapCorrection, "--correction", kTroopCapCorrectionBox);
  const std::optional<std::string> rate = typed(request.woundedRate, "--rate", kWoundedRateBox);
  if (!errors.empty()) {
    for (const InputError& error : errors) context.streams.Err(ErrorLine(error.text));
    return kExitInput;
  }

  Session session(context, Access::kRead);
  if (!session.Load(Source{true, std::string()})) return session.exitCode();
  std::optional<MemoryItemsBoxes> held;
  session.view().RunMemoryItemsWith([&](MemoryItemsDialogLogic& logic) {
    // OnCreated reads the game's current values as the dialog does on opening; only the boxes that
    // were asked for are replaced.
    MemoryItemsBoxes boxes = logic.OnCreated();
    if (troopCap || correction || rate) {
      MemoryItemsBoxes apply = boxes;
      if (troopCap) apply.troopCap = *troopCap;
      if (correction) apply.troopCapCorrection = *correction;
      if (rate) apply.woundedRate = *rate;
      if (request.dryRun) {
        // A dry run shows the merged boxes without writing anything.
        boxes = apply;
      } else {
        // Only the values asked for are written: writing the rate back as
        // shown would re-encode what the game holds.
        logic.OnApplyChosen(apply, {troopCap.has_value(), correction.has_value(), rate.has_value()});
        // What the game holds now, read as the dialog reads it when it opens.
        boxes = logic.OnCreated();
      }
    }
    held = boxes;
  });
  // `held` is set only when the callback given above has run, so without it nothing is printed.
  if (!RunCommand(session.app(), Command::kMemoryItems).done() || !held) return session.exitCode();
  std::string out = ParameterSetLine("troop-cap", DecimalTextToInt(held->troopCap), Utf8(Text(TextId::kLabelTroopCap)));
  out += ParameterSetLine("correction", DecimalTextToInt(held->troopCapCorrection),
                          Utf8(Text(TextId::kLabelTroopCapCorrection)));
  // A box normalised to 0 is empty, as the dialog shows it; the line says 0.
  const std::string rateText = held->woundedRate.empty() ? "0" : held->woundedRate;
  out += "rate=" + rateText + "  # " + Utf8(Text(TextId::kLabelWoundedRate)) + " (%)\n";
  if (request.json) {
    Json root;
    root["troopCap"] = DecimalTextToInt(held->troopCap);
    root["correction"] = DecimalTextToInt(held->troopCapCorrection);
    // The rate as the box shows it, a number of percent; a text a number
    // cannot hold stays text rather than being rounded into another value.
    const Json rateNumber = Json::parse(rateText, nullptr, false);
    root["rate"] = rateNumber.is_number() ? rateNumber : Json(rateText);
    // True only when a dry run also asked for a change; a plain read reports false.
    root["dryRun"] = request.dryRun && (troopCap || correction || rate);
    out = DumpJson(root);
  }
  context.streams.Out(out);
  if (request.dryRun && (troopCap || correction || rate)) {
    context.streams.Err(ErrorLine("dry run: nothing was written"));
  }
  return session.exitCode();
}

}  // namespace tarnwick::cli
