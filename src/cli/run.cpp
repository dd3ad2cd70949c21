#include "cli/run.hpp"

#include <CLI/CLI.hpp>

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
  Live mode lists LP6 and LP[1]..LP[467] only.
Values: decimal integers, read as the edit dialog reads them (the leading integer;
  full-width digits count; digits beyond 32 bits wrap). A text without a leading
  number is an error.
Parameter sets (export, apply): UTF-8 text, one KEY=VALUE a line, "#" starts a comment.
Names and comments come from --ini PATH, or else from the settings file{settings}
Exit codes:
  0  done
  1  usage: the command line is wrong
  2  input or I/O failure: a file not openable, a value not written, a bad key,
     value or line
  3  the game is not running, or not accessible)";

// What the command line gave, for the command it names.
struct Arguments {
  std::string file;
  std::string other;
  bool stock = false;
  bool json = false;
  bool csv = false;
  bool dryRun = false;
  bool all = false;
  bool once = false;
  std::vector<std::string> keys;
  std::string setPath;
  int interval = 0;
  std::string troopCap;
  std::string correction;
  std::string rate;
};

// kFooter with the settings file that the program looks for, and whether it
// is missing, in place of "{settings}".
std::string Footer(const std::string& programDirectory) {
  std::string footer = kFooter;
  const std::string marker = "{settings}";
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
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  app.set_version_flag("--version", VersionText(kProgramName));
  const std::string footer = Footer(context.programDirectory);
  app.footer(footer);
  std::string ini;
  app.add_option("--ini", ini, "the settings file San12.ini to take names and comments from")
      ->type_name("PATH");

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
  auto againstOptions = [&](CLI::App* command, const char* otherName, const char* otherHelp) {
    CLI::Option* other = command->add_option(otherName, a.other, otherHelp);
    command->add_flag("--stock", a.stock, "compare with the verified stock values")->excludes(other);
  };

  // A command with a one-line description for the list of commands, and
  // `details` at the top of its own --help footer.
  auto command = [&](CLI::App* parent, const char* name, const char* summary, const std::string& details) {
    CLI::App* added = parent->add_subcommand(name, summary);
    added->footer(details + "\n\n" + footer);
    return added;
  };

  // The commands on a source; `live` is the source for the "live" group.
  auto addSourceCommands = [&](CLI::App* parent, bool live) {
    auto source = [&a, live]() { return Source{live, a.file}; };
    auto sourceName = live ? "the running game" : "FILE";

    CLI::App* list = command(
        parent, "list", "print every parameter",
        std::string("Prints every parameter of ") + sourceName +
            ", one a line: key, location (file\noffset, or game address), value, stock value "
            "(empty when no verified stock image\nis known), name and comment, tab-separated.\n"
            "--csv: the columns key,name,comment,offset,value,stock (address for offset in\n"
            "live mode), with a header line. --json: {\"source\": \"file\" or \"live\",\n"
            "\"parameters\": [{\"key\", \"name\", \"comment\", \"offset\" or \"address\", \"value\",\n"
            "\"stock\" (null when unknown)}]}. Names and fields stay as they are across versions.");
    if (!live) fileArgument(list);
    CLI::Option* json = list->add_flag("--json", a.json, "as JSON");
    list->add_flag("--csv", a.csv, "as CSV with a header line")->excludes(json);
    list->callback([&, source]() {
      run = [&, source]() {
        return ListVerb(context, source(), a.json ? ListFormat::kJson : a.csv ? ListFormat::kCsv : ListFormat::kText);
      };
    });

    CLI::App* get = command(parent, "get", "print parameters",
                            "Prints the chosen parameters as a parameter set: KEY=VALUE  # name");
    if (!live) fileArgument(get);
    keysArgument(get, true);
    get->callback([&, source]() { run = [&, source]() { return GetVerb(context, source(), a.keys); }; });

    CLI::App* set = command(
        parent, "set", "give parameters new values and save them",
        "Gives the parameters new values and saves them as \"保存修改\" does (into a file after\n"
        "its one-time backup AdjustParam.dat.bak, and nothing without it). Prints each value\n"
        "written (key, name, old value, new value, tab-separated) and names on stderr every\n"
        "value that was not written.");
    if (!live) fileArgument(set);
    set->add_option("KEY=VALUE", a.keys, "the new values")->required();
    dryRunFlag(set);
    set->callback([&, source]() {
      run = [&, source]() { return SetVerb(context, source(), a.keys, a.dryRun); };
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
    diff->callback([&, source]() {
      run = [&, source]() {
        Against against;
        if (!a.other.empty()) against.file = a.other;
        return DiffVerb(context, source(), against, a.json);
      };
    });

    CLI::App* exportCommand = command(
        parent, "export", "print a parameter set to share",
        "Prints a parameter set: every parameter, or only those that differ from another file\n"
        "or from the stock values. apply reads it back.");
    if (!live) fileArgument(exportCommand);
    CLI::Option* changedFrom =
        exportCommand->add_option("--changed-from", a.other, "only parameters that differ from this file")
            ->type_name("OTHER");
    exportCommand->add_flag("--stock", a.stock, "only parameters that differ from the stock values")
        ->excludes(changedFrom);
    exportCommand->callback([&, source]() {
      run = [&, source]() {
        Against against;
        if (!a.other.empty()) against.file = a.other;
        against.stock = a.stock;
        return ExportVerb(context, source(), against);
      };
    });

    CLI::App* apply = command(
        parent, "apply", "save the values of a parameter set",
        "Checks every line of the parameter set SET first. If any line is bad, names each bad\n"
        "line (number, text and why), writes nothing and exits with 2; otherwise saves the\n"
        "values as set does.");
    if (!live) fileArgument(apply);
    apply->add_option("SET", a.setPath, "the parameter set; - reads it from standard input")->required();
    dryRunFlag(apply);
    apply->callback([&, source]() {
      run = [&, source]() { return ApplyVerb(context, source(), a.setPath, a.dryRun); };
    });

    CLI::App* restore = command(
        parent, "restore", "give parameters their stock values and save them",
        "Gives the chosen parameters their verified stock values, as \"恢复原版数据\" does, and\n"
        "saves them as set does; without a verified stock image it changes nothing.");
    if (!live) fileArgument(restore);
    CLI::Option* keys = keysArgument(restore, false);
    restore->add_flag("--all", a.all, "every parameter")->excludes(keys);
    dryRunFlag(restore);
    restore->callback([&, source, restore]() {
      if (a.keys.empty() && !a.all) throw CLI::ValidationError(restore->get_name(), "give KEY... or --all");
      run = [&, source]() { return RestoreVerb(context, source(), a.keys, a.all, a.dryRun); };
    });
  };

  addSourceCommands(&app, false);

  CLI::App* live = command(&app, "live", "the same on the running game, and its repair and memory items",
                           "Works on the running game, San12.exe, found by its name, as \"Attch to "
                           "San12\" does.");
  live->require_subcommand(1);
  addSourceCommands(live, true);

  CLI::App* repair = command(
      live, "repair", "run the battlefield coordinate repair",
      "Runs the battlefield coordinate repair (\"修复战场坐标\") until interrupted (Ctrl+C),\n"
      "printing a line for each record repaired: record N: first axis repaired.");
  repair->add_option("--interval", a.interval, "milliseconds between two repairs (default 1000)")
      ->check(CLI::Range(1, 86400000))
      ->type_name("MS");
  repair->add_flag("--once", a.once, "repair once and exit");
  repair->callback([&]() {
    run = [&]() {
      return RepairVerb(context, a.interval > 0 ? std::optional<int>(a.interval) : std::nullopt, a.once);
    };
  });

  CLI::App* items = command(
      live, "items", "print or change the troop cap, its correction and the wounded-soldier rate",
      "Prints the memory items of \"内存项目\": the troop cap, the troop-cap correction and the\n"
      "wounded-soldier rate in percent. With options, applies them as the dialog's \"应用修改\"\n"
      "does (each value limited to its box's range) and prints what the game then holds.");
  CLI::Option* troopCap = items->add_option("--troop-cap", a.troopCap, "the troop cap (16-bit)")->type_name("N");
  CLI::Option* correction =
      items->add_option("--correction", a.correction, "the troop-cap correction (32-bit)")->type_name("N");
  CLI::Option* rate =
      items->add_option("--rate", a.rate, "the wounded-soldier rate, in whole percent")->type_name("PERCENT");
  dryRunFlag(items);
  items->callback([&]() {
    run = [&, troopCap, correction, rate]() {
      MemoryItemsRequest request;
      request.dryRun = a.dryRun;
      if (troopCap->count()) request.troopCap = a.troopCap;
      if (correction->count()) request.troopCapCorrection = a.correction;
      if (rate->count()) request.woundedRate = a.rate;
      return ItemsVerb(context, request);
    };
  });

  // Every command takes the options of the commands it is under (--ini)
  // wherever they stand on the line.
  for (CLI::App* command : app.get_subcommands({})) {
    command->fallthrough();
    for (CLI::App* sub : command->get_subcommands({})) sub->fallthrough();
  }

  std::vector<const char*> argv{kProgramName.data()};
  std::vector<std::string> copies(arguments.begin(), arguments.end());
  for (const std::string& argument : copies) argv.push_back(argument.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    std::ostringstream out, err;
    const int code = app.exit(error, out, err);
    context.streams.Out(out.str());
    context.streams.Err(err.str());
    return code == 0 ? kExitDone : kExitUsage;
  }

  if (!ini.empty()) {
    const std::optional<std::string> path = Utf8ToGbk(ini);
    if (!path) {
      context.streams.Err(TerminalMessage(FormatText(TextId::kMsgPathNotGbk, {Utf8ToGbkLossy(ini)})));
      return kExitInput;
    }
    if (!FileExists(*path)) {
      context.streams.Err(ErrorLine("no settings file at " + ini));
      return kExitInput;
    }
    context.settingsPath = *path;
  }
  return run ? run() : kExitUsage;
}

}  // namespace tarnwick::cli
