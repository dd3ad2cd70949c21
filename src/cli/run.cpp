/*
 * Builds the command line with CLI11 and runs the one command it names. Each command's callback
 * only stores a closure in `run`, which is called after parsing has succeeded and --ini has been
 * checked, so every option, wherever it stands, is known by then. The same commands are added
 * twice, on the program and under "live", filling one shared Arguments and telling the verbs their
 * source. UnknownCommand reports a misspelt command before parsing, and after the command runs the
 * state of standard output can still turn success into an output failure.
 */
#include "cli/run.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <sstream>

#include "cli/exit_codes.hpp"
#include "cli/messages.hpp"
#include "cli/verbs.hpp"
#include "shell/about.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick::cli {
namespace {

constexpr const char* kFooter = R"(Keys:
  LP1..LP6, LP[1]..LP[467]   a parameter by its catalogue key (in a shell, quote
                             the brackets: 'LP[3]'); ASCII case is ignored
  LP1-6, LP[3-9]             a range of keys (also LP1-LP6, LP[3]-LP[9])
  NAME                       the parameter with this catalogue name, if only one has it
  @OFFSET                    the parameter at this file offset, or in live mode at this
                             game address (decimal, or hexadecimal after 0x)
  PATTERN                    every parameter whose key or name matches a shell pattern
                             (*, ?, [a-z], [!0-9]; quote it): '*速度*', 'LP?'. A text
                             that is also a key or range above (LP[1-9]) is that.
  Live mode lists LP6 and LP[1]..LP[467] only.
Values: whole numbers from -2147483648 to 2147483647, decimal with an optional sign
  (-12, +7) or hexadecimal after 0x (0x1F); any other text (1.5, 12abc, a number out
  of range) is an error that names it, and nothing is written.
Parameter sets (export, apply): text, one KEY=VALUE a line, "#" starts a comment;
  export writes UTF-8, apply also reads UTF-16 with a byte order mark and GBK.
Names and comments come from --ini PATH, or else from the settings file{settings}
Exit codes:
  0  done
  1  usage: the command line is wrong; or standard output could not be written
     (a full disk, a closed output; a reader that goes away is not an error); or
     diff --exit-code found differences
  2  input or I/O failure: a file not openable, a value not written, a bad key,
     value or line
  3  the game is not running, or not accessible, or it exited during live repair)";

// What the command line gave, for the command it names.
struct Arguments {
  std::string file;
  // OTHER of diff, or --changed-from of export; empty when not given.
  std::string other;
  bool stock = false;
  bool json = false;
  bool csv = false;
  std::optional<std::string> match;
  bool changed = false;
  bool value = false;
  bool exitCode = false;
  bool dryRun = false;
  bool force = false;
  bool strict = false;
  bool all = false;
  bool once = false;
  bool follow = false;
  // The KEY arguments, or the KEY=VALUE arguments of set.
  std::vector<std::string> keys;
  std::string setPath;
  // 0 means --interval was not given; the range check keeps a given one at 1 or more.
  int interval = 0;
  // The memory items stay text as given; ItemsVerb gets each only when its option appeared.
  std::string troopCap;
  std::string correction;
  std::string rate;
};

// The number of single-character edits that turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Levenshtein distance kept in one row: row[j] is the distance from the first i characters of
  // `a` to the first j of `b`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` keeps the previous row's value at j-1, which the inner loop overwrites before it
    // is needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // Deletion, insertion, or substitution (free when the characters match); "lits" against
      // "list" costs two substitutions, so 2.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Why the command named by the arguments is not one of `parent`'s, with the
// nearest of its commands suggested; empty when the arguments name one (or
// none, which the parser then reports).
std::string UnknownCommand(CLI::App& parent, const std::vector<std::string>& arguments, std::size_t from,
                           const std::string& prefix) {
  for (std::size_t i = from; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // --ini always takes a value, so the word after it is skipped without asking the parser.
    if (word == "--ini") {
      ++i;
      continue;
    }
    if (word.starts_with("-")) {
      // An option's value (--pid 812) is no command name.
      if (word.find('=') == std::string::npos) {
        const CLI::Option* option = parent.get_option_no_throw(word);
        // An option that takes a value also owns the next word; a flag (type size 0) or an unknown
        // option does not.
        if (option != nullptr && option->get_type_size_max() > 0) ++i;
      }
      continue;
    }
    std::vector<std::string> names;
    for (const CLI::App* command : parent.get_subcommands({})) names.push_back(command->get_name());
    for (const std::string& name : names) {
      if (name == word) {
        CLI::App* sub = parent.get_subcommand(name);
        // A known command with commands of its own ("live") is searched further, from the next
        // word, with its name added to the prefix; any other known command ends the search.
        return sub->get_subcommands({}).empty() ? std::string()
                                                 : UnknownCommand(*sub, arguments, i + 1, prefix + name + " ");
      }
    }
    std::string nearest;
    // Only names one or two edits away are suggested: "lst" is one from "list"; a word three or
    // more away gets none.
    std::size_t best = 3;  // farther than two edits is no suggestion
    for (const std::string& name : names) {
      const std::size_t distance = EditDistance(word, name);
      // Strictly less, so on a tie the first command in the parser's order is suggested.
      if (distance < best) {
        best = distance;
        nearest = name;
      }
    }
    std::string why = "unknown command \"" + prefix + word + "\"";
    if (!nearest.empty()) why += "; did you mean \"" + prefix + nearest + "\"?";
    return why + " (" + std::string(kProgramName) + " " + prefix + "--help lists the commands)";
  }
  // Only options, or no words at all: the parser reports the missing command itself.
  return std::string();
}

// kFooter with the settings file that the program looks for, and whether it
// is missing, in place of "{settings}".
std::string Footer(const std::string& programDirectory) {
  std::string footer = kFooter;
  const std::string marker = "{settings}";
  // kFooter holds the marker exactly once, so find always succeeds here.
  footer.replace(footer.find(marker), marker.size(), SettingsFileHelp(programDirectory));
  return footer;
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, CliContext context) {
  CLI::App app(
      "Tarnwick on the command line: lists, compares, exports and changes the parameters of\n"
      "AdjustParam.dat, or with \"live\" those of the running San12.exe. Every change is saved\n"
      "as the window's \"保存修改\" saves it, with its one-time backup AdjustParam.dat.bak.",
      std::string(kProgramName));
  // Off, so that an argument starting with "/" (a Linux path, for one) is read as a positional and
  // not as a Windows-style option.
  app.allow_windows_style_options(false);
  // Exactly one command; "live" in turn requires one of its own.
  app.require_subcommand(1);
  app.set_version_flag("--version", VersionText(kProgramName));
  const std::string footer = Footer(context.programDirectory);
  app.footer(footer);
  // Filled by the parser; checked and turned into the settings path only after a successful parse.
  std::string ini;
  app.add_option("--ini", ini, "the settings file San12.ini to take names and comments from")
      ->type_name("PATH");

  // One Arguments serves every command, since a line runs a single command; each command binds
  // only the fields it uses.
  Arguments a;
  // The command to run once the command line is parsed; its exit code.
  std::function<int()> run;

  auto fileArgument = [&](CLI::App* command) {
    command->add_option("FILE", a.file, "the AdjustParam.dat to work on")->required();
  };
  auto keysArgument = [&](CLI::App* command, bool required) {
    CLI::Option* keys = command->add_option("KEY", a.keys, "parameters: keys, ranges, names or @OFFSET");
    if (required) keys->required();
    return keys;
  };
  auto dryRunFlag = [&](CLI::App* command) {
    command->add_flag("--dry-run", a.dryRun, "show what would be written; write nothing");
  };
  // --force is offered only on a file, where a short file can be grown; the game has no file end.
  auto writeFlags = [&](CLI::App* command, bool live) {
    dryRunFlag(command);
    command->add_flag("--json", a.json, "print the changes as JSON");
    if (!live) {
      command->add_flag("--force", a.force,
                        "write values past the end of a file shorter than the table, growing it");
    }
  };
  // Read when a command runs, after parsing has filled the flags.
  auto writeOptions = [&]() { return WriteOptions{a.dryRun, a.force, a.strict, a.json}; };
  // The --json of the commands that write, for their footers.
  const std::string changesJson =
      "--json: {\"source\": \"file\" or \"live\", \"dryRun\", \"changes\": [{\"key\", \"name\",\n"
      "\"before\", \"after\"}], \"notWritten\": [{\"key\", \"name\", \"value\"}]}.";
  auto againstOptions = [&](CLI::App* command, const char* otherName, const char* otherHelp) {
    CLI::Option* other = command->add_option(otherName, a.other, otherHelp);
    // --stock and OTHER cannot both be given; with neither, the verb compares with stock.
    command->add_flag("--stock", a.stock, "compare with the verified stock values")->excludes(other);
  };

  // A command with a one-line description for the list of commands, and
  // `details` at the top of its own --help footer.
  auto command = [&](CLI::App* parent, const char* name, const char* summary, const std::string& details) {
    CLI::App* added = parent->add_subcommand(name, summary);
    // Every command's footer ends with the shared footer of keys, values and exit codes.
    added->footer(details + "\n\n" + footer);
    return added;
  };

  // The commands on a source; `live` is the source for the "live" group.
  auto addSourceCommands = [&](CLI::App* parent, bool live) {
    // `a` is captured by reference, so a.file is read only when the closure runs, after parsing.
    auto source = [&a, live]() { return Source{live, a.file}; };
    auto sourceName = live ? "the running game" : "FILE";

    CLI::App* list = command(
        parent, "list", "print every parameter",
        std::string("Prints every parameter of ") + sourceName +
            ", one a line: key, location (file\noffset, or game address), value, stock value "
            "(empty when no verified stock image\nis known), name and comment, tab-separated; a TAB, "
            "line end or backslash in a\nname or comment is written \\t, \\n, \\r, \\\\.\n"
            "--csv: the same columns key,offset,value,stock,name,comment (address for offset\n"
            "in live mode) with a header line, in UTF-8 with a byte order mark, so that Excel\n"
            "and LibreOffice open it with the Chinese names intact (double-click it, or in\n"
            "LibreOffice choose UTF-8). --json: {\"source\": \"file\" or \"live\", \"parameters\":\n"
            "[{\"key\", \"offset\" or \"address\", \"value\", \"stock\" (null when unknown), \"name\",\n"
            "\"comment\"}]}. Names and fields stay as they are across versions.");
    // In live mode there is no FILE; the source names the game instead.
    if (!live) fileArgument(list);
    CLI::Option* json = list->add_flag("--json", a.json, "as JSON");
    list->add_flag("--csv", a.csv, "as CSV with a header line")->excludes(json);
    list->add_option("--match", a.match, "only the parameters that contain TEXT")->option_text("TEXT");
    list->add_flag("--changed", a.changed, "only the parameters that differ from stock");
    // The callback runs during parsing and only records what to do; `run` is called after --ini
    // has been checked.
    list->callback([&, source]() {
      run = [&, source]() {
        // --json and --csv exclude each other, so at most one of the two formats is chosen;
        // neither gives text.
        return ListVerb(context, source(), a.json ? ListFormat::kJson : a.csv ? ListFormat::kCsv : ListFormat::kText,
                        ListChoice{a.match, a.changed});
      };
    });

    CLI::App* get = command(parent, "get", "print parameters",
                            "Prints the chosen parameters as a parameter set: KEY=VALUE  # name.\n"
                            "--value: only the values, one a line, for scripts. --json: {\"source\",\n"
                            "\"parameters\": [{\"key\", \"value\", \"name\"}]}.");
    if (!live) fileArgument(get);
    keysArgument(get, true);
    CLI::Option* getValue = get->add_flag("--value", a.value, "print only the values, one a line");
    // --value and --json exclude each other; neither gives the KEY=VALUE set.
    get->add_flag("--json", a.json, "as JSON")->excludes(getValue);
    get->callback([&, source]() {
      run = [&, source]() {
        return GetVerb(context, source(), a.keys,
                       a.value ? GetFormat::kValue : a.json ? GetFormat::kJson : GetFormat::kSet);
      };
    });

    CLI::App* set = command(
        parent, "set", "give parameters new values and save them",
        "Gives the parameters new values and saves them as \"保存修改\" does (into a file after\n"
        "its one-time backup AdjustParam.dat.bak, and nothing without it). Prints each value\n"
        "written (key, name, old value, new value, tab-separated) and names on stderr every\n"
        "value that was not written.\n" + changesJson);
    if (!live) fileArgument(set);
    // set's KEY=VALUE words go into a.keys too; SetVerb splits them.
    set->add_option("KEY=VALUE", a.keys, "the new values")->required();
    writeFlags(set, live);
    set->callback([&, source]() {
      run = [&, source]() { return SetVerb(context, source(), a.keys, writeOptions()); };
    });

    CLI::App* diff = command(
        parent, "diff", "print the parameters that differ from another file or from stock",
        "Prints the parameters whose values differ from those of OTHER, or from the stock\n"
        "values (the default): key, name, this value and the other, tab-separated.\n"
        "--json: {\"against\": OTHER or \"stock\", \"differences\": [{\"key\", \"name\", \"value\",\n"
        "\"other\"}]}.");
    if (!live) fileArgument(diff);
    againstOptions(diff, "OTHER", "the AdjustParam.dat to compare with");
    diff->add_flag("--json", a.json, "as JSON");
    diff->add_flag("--exit-code", a.exitCode, "exit with 1 when there are differences, as git diff does");
    diff->callback([&, source]() {
      run = [&, source]() {
        Against against;
        // With no OTHER the file stays unset, which DiffVerb takes as stock, the default.
        if (!a.other.empty()) against.file = a.other;
        return DiffVerb(context, source(), against, a.json, a.exitCode);
      };
    });

    CLI::App* exportCommand = command(
        parent, "export", "print a parameter set to share",
        "Prints a parameter set: every parameter, or only those that differ from another file\n"
        "or from the stock values. apply reads it back. --json: the same parameters as\n"
        "get --json prints them, {\"source\", \"parameters\": [{\"key\", \"value\", \"name\"}]}\n"
        "(apply reads sets only).");
    if (!live) fileArgument(exportCommand);
    CLI::Option* changedFrom =
        exportCommand->add_option("--changed-from", a.other, "only parameters that differ from this file")
            ->type_name("OTHER");
    exportCommand->add_flag("--stock", a.stock, "only parameters that differ from the stock values")
        ->excludes(changedFrom);
    exportCommand->add_flag("--json", a.json, "as JSON");
    exportCommand->callback([&, source]() {
      run = [&, source]() {
        Against against;
        if (!a.other.empty()) against.file = a.other;
        // For export, neither --changed-from nor --stock means every parameter is printed.
        against.stock = a.stock;
        return ExportVerb(context, source(), against, a.json);
      };
    });

    CLI::App* apply = command(
        parent, "apply", "save the values of a parameter set",
        "Checks every line of the parameter set SET first. If any line is bad, names each bad\n"
        "line (number, text and why), writes nothing and exits with 2; otherwise saves the\n"
        "values as set does. Sets are UTF-8, UTF-16 with a byte order mark, or GBK. On the\n"
        "game, the entries it does not hold (LP1..LP5 of a set exported from a file) are\n"
        "skipped with one warning, unless --strict.\n" + changesJson);
    if (!live) fileArgument(apply);
    apply->add_option("SET", a.setPath, "the parameter set; - reads it from standard input")->required();
    writeFlags(apply, live);
    // --strict is offered only on the game, where a set can name entries the game does not hold.
    if (live) {
      apply->add_flag("--strict", a.strict,
                      "refuse a set that names parameters the game does not hold (LP1..LP5) instead of "
                      "skipping them");
    }
    apply->callback([&, source]() {
      run = [&, source]() { return ApplyVerb(context, source(), a.setPath, writeOptions()); };
    });

    CLI::App* restore = command(
        parent, "restore", "give parameters their stock values and save them",
        "Gives the chosen parameters their verified stock values, as \"恢复原版数据\" does, and\n"
        "saves them as set does; without a verified stock image it changes nothing.\n" + changesJson);
    if (!live) fileArgument(restore);
    CLI::Option* keys = keysArgument(restore, false);
    restore->add_flag("--all", a.all, "every parameter")->excludes(keys);
    writeFlags(restore, live);
    // `restore` is captured so that the error can name the command.
    restore->callback([&, source, restore]() {
      // Neither KEY nor --all: the ValidationError is caught as a ParseError below, printed by
      // CLI11 and gives exit code 1.
      if (a.keys.empty() && !a.all) throw CLI::ValidationError(restore->get_name(), "give KEY... or --all");
      run = [&, source]() { return RestoreVerb(context, source(), a.keys, a.all, writeOptions()); };
    });
  };

  addSourceCommands(&app, false);

  CLI::App* live = command(&app, "live", "the same on the running game, and its repair and memory items",
                           "Works on the running game, San12.exe, found by its name, as \"Attch to "
                           "San12\" does,\nor on the process --pid ID.");
  live->require_subcommand(1);
  // 0 means no --pid; PositiveNumber rejects 0 and negative ids, so 0 is never a given id.
  std::int32_t gamePid = 0;
  live->add_option("--pid", gamePid,
                   "the game's process id: needed when several San12.exe run, and then named")
      ->check(CLI::PositiveNumber)
      ->type_name("ID");
  addSourceCommands(live, true);

  CLI::App* repair = command(
      live, "repair", "run the battlefield coordinate repair",
      "Runs the battlefield coordinate repair (\"修复战场坐标\") until interrupted (Ctrl+C),\n"
      "printing a line for each record repaired: record N: first axis repaired. When the\n"
      "game exits or restarts, says so and exits with 3, or with --follow waits for it.");
  // At most 86400000 ms, one day, between two repairs.
  repair->add_option("--interval", a.interval, "milliseconds between two repairs (default 1000)")
      ->check(CLI::Range(1, 86400000))
      ->type_name("MS");
  CLI::Option* once = repair->add_flag("--once", a.once, "repair once and exit");
  repair->add_flag("--follow", a.follow,
                   "when the game exits, wait for it to start again and go on repairing")
      ->excludes(once);
  repair->callback([&]() {
    // The game started again is another process, with another id.
    if (a.follow && gamePid != 0) {
      throw CLI::ValidationError("--follow", "waits for the game's next run, which has another process "
                                             "id; it cannot follow --pid");
    }
    run = [&]() {
      // An interval of 0 means none was given, and RepairVerb gets an empty optional.
      return RepairVerb(context, a.interval > 0 ? std::optional<int>(a.interval) : std::nullopt, a.once,
                        a.follow);
    };
  });

  CLI::App* items = command(
      live, "items", "print or change the troop cap, its correction and the wounded-soldier rate",
      "Prints the memory items of \"内存项目\": the troop cap, the troop-cap correction and the\n"
      "wounded-soldier rate in percent. With options, applies them as the dialog's \"应用修改\"\n"
      "does, writing only the values given (one that its box cannot hold is an error),\n"
      "and prints what the game then holds. --json: {\"troopCap\", \"correction\", \"rate\"\n"
      "(a number of percent), \"dryRun\"}.");
  // Kept as text; count() below tells whether each was given, so even an empty text counts as
  // given.
  CLI::Option* troopCap = items->add_option("--troop-cap", a.troopCap, "the troop cap (16-bit)")->type_name("N");
  CLI::Option* correction =
      items->add_option("--correction", a.correction, "the troop-cap correction (32-bit)")->type_name("N");
  CLI::Option* rate =
      items->add_option("--rate", a.rate, "the wounded-soldier rate, in whole percent")->type_name("PERCENT");
  dryRunFlag(items);
  items->add_flag("--json", a.json, "as JSON");
  items->callback([&]() {
    // The option pointers are captured by value so that count() can be asked when the command
    // runs.
    run = [&, troopCap, correction, rate]() {
      MemoryItemsRequest request;
      request.dryRun = a.dryRun;
      request.json = a.json;
      if (troopCap->count()) request.troopCap = a.troopCap;
      if (correction->count()) request.troopCapCorrection = a.correction;
      if (rate->count()) request.woundedRate = a.rate;
      return ItemsVerb(context, request);
    };
  });

  // Every command takes the options of the commands it is under (--ini)
  // wherever they stand on the line.
  for (CLI::App* command : app.get_subcommands({})) {
    // Options unknown to a command fall through to its parent, so that --ini or --pid after the
    // command name still reach the program or "live".
    command->fallthrough();
    // Two levels are covered: the program's commands and those under them, such as "live list".
    for (CLI::App* sub : command->get_subcommands({})) sub->fallthrough();
  }

  // Checked before parsing so that a misspelt command gets a suggestion instead of the parser's
  // own message.
  if (const std::string unknown = UnknownCommand(app, arguments, 0, ""); !unknown.empty()) {
    context.streams.Err(ErrorLine(unknown));
    return kExitUsage;
  }

  // argv[0] is the program name; the other pointers point into `copies`, which outlive the parse.
  std::vector<const char*> argv{kProgramName.data()};
  std::vector<std::string> copies(arguments.begin(), arguments.end());
  for (const std::string& argument : copies) argv.push_back(argument.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    std::ostringstream out, err;
    // app.exit writes help or version to `out` and errors to `err`; it returns 0 for --help and
    // --version.
    const int code = app.exit(error, out, err);
    context.streams.Out(out.str());
    context.streams.Err(err.str());
    // Every other parse error, whatever code CLI11 gives it, becomes the usage exit code 1.
    return code == 0 ? kExitDone : kExitUsage;
  }

  if (!ini.empty()) {
    const std::optional<std::string> path = PathFromSystem(ini);
    // A path the system cannot convert is reported in the program's own GBK message, glossed for
    // the terminal.
    if (!path) {
      context.streams.Err(TerminalMessage(FormatText(TextId::kMsgPathNotGbk, {Utf8ToGbkLossy(ini)})));
      return kExitInput;
    }
    // A given settings file must exist; a missing one is an input error, not silently the default.
    if (!FileExists(*path)) {
      context.streams.Err(ErrorLine("no settings file at " + ini));
      return kExitInput;
    }
    context.settingsPath = *path;
  }
  context.gamePid = gamePid;
  // `run` is empty only when no command callback stored one; that is a usage failure.
  const int code = run ? run() : kExitUsage;
  std::string why;
  // Checked once after the command, so that a failed write anywhere in its output is reported
  // here.
  switch (context.streams.OutResult(&why)) {
    case CliStreams::OutState::kOk:
    case CliStreams::OutState::kBrokenPipe:  // the reader has all it wanted
      return code;
    case CliStreams::OutState::kFailed:
      break;
  }
  context.streams.Err(ErrorLine("cannot write to standard output: " + why));
  // A command that failed already keeps its own exit code.
  return code != kExitDone ? code : kExitOutput;
}

}  // namespace tarnwick::cli
