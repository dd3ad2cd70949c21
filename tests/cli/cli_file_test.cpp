// The built command line on parameter files in a temporary directory: each
// command's output and exit code, and what it leaves in the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_fixture.hpp"
#include "shell/build_info.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "controller/commands.hpp"
#include "support/app_fixture.hpp"
#include "support/fake_view.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick::testing {
namespace {

// Two parameters share the name 攻击力; the others are unique or unnamed.
constexpr std::string_view kCatalogue =
    "LP1=行军速度 // 每回合移动的格数\n"
    "LP2=攻击力\n"
    "LP[1]=攻击力\n"
    "LP[2]=兵粮消耗//每日";

// Decimal text of a value as the program prints it, for building expected lines around
// SyntheticPairValue.
std::string Value(std::int32_t value) { return std::to_string(value); }

class CliFileTest : public CliTest {
 protected:
  // Each test starts from the catalogue above in San12.ini and the synthetic image as
  // game/AdjustParam.dat; `file` is its UTF-8 path as passed on the command line.
  CliFileTest() {
    WriteCatalogue(kCatalogue);
    file = WriteGameFile("AdjustParam.dat", SyntheticParameterImage());
  }

  std::string file;
};

// The image holds 6 LP keys and 467 pairs, 473 lines in all. LP values start at offset 8, four
// bytes apart, so LP6 is at 28. Pair values start at 36, eight bytes apart, so LP[467] is at 36 +
// 8 × 466 = 3764. The columns are key, offset, value, stock, name, comment; an uncatalogued key
// shows itself as the name.
TEST_F(CliFileTest, ListPrintsEveryParameterWithItsNameFromTheCatalogueBesideTheProgram) {
  const CliRun run = Run({"list", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), 473u);
  // No verified stock image is known, so the stock column stays empty.
  EXPECT_EQ(lines[0], "LP1\t8\t20\t\t行军速度\t每回合移动的格数");
  EXPECT_EQ(lines[5], "LP6\t28\t1500\t\tLP6\t");
  EXPECT_EQ(lines[7], "LP[2]\t44\t" + Value(SyntheticPairValue(2)) + "\t\t兵粮消耗\t每日");
  EXPECT_EQ(lines[472], "LP[467]\t3764\t" + Value(SyntheticPairValue(467)) + "\t\tLP[467]\t");
}

TEST_F(CliFileTest, ListAsCsvAndAsJson) {
  const CliRun csv = Run({"list", file, "--csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const std::vector<std::string> rows = SplitLines(csv.out);
  // One header row more than the 473 parameters; the header starts with the UTF-8 byte order mark.
  ASSERT_EQ(rows.size(), 474u);
  EXPECT_EQ(rows[0], "\xEF\xBB\xBFkey,offset,value,stock,name,comment");
  EXPECT_EQ(rows[1], "LP1,8,20,,行军速度,每回合移动的格数");

  const CliRun json = Run({"list", file, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // The JSON names its source, a file here, and keeps the parameters in list order, so index 7 is
  // LP[2] as in the text output.
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["source"], "file");
  ASSERT_EQ(parsed["parameters"].size(), 473u);
  const nlohmann::json& pair2 = parsed["parameters"][7];
  EXPECT_EQ(pair2["key"], "LP[2]");
  EXPECT_EQ(pair2["name"], "兵粮消耗");
  EXPECT_EQ(pair2["comment"], "每日");
  EXPECT_EQ(pair2["offset"], 44);
  EXPECT_EQ(pair2["value"], SyntheticPairValue(2));
  EXPECT_TRUE(pair2["stock"].is_null());

  // The two formats exclude each other; asking for both is a usage error.
  EXPECT_EQ(Run({"list", file, "--csv", "--json"}).exitCode, 1);
}

TEST_F(CliFileTest, ListMatchTakesTheFindBoxsText) {
  struct Case {
    std::string text;
    std::vector<std::string> keys;
  };
  // Each text is matched against names, comments and keys; a key matches in either case and with
  // or without its brackets, and a bare number finds the key with that number.
  const Case cases[] = {
      {"攻击", {"LP2", "LP[1]"}},        // names
      {"每日", {"LP[2]"}},                // a comment
      {"lp[2]", {"LP[2]"}},               // a key, either case
      {"lp467", {"LP[467]"}},             // a key without brackets
      {"467", {"LP[467]"}},               // a key's number
      {"nothing like it", {}},
  };
  for (const Case& c : cases) {
    const CliRun run = Run({"list", file, "--match", c.text});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> keys;
    // Only the key column, everything before the first tab, is compared.
    for (const std::string& line : SplitLines(run.out)) keys.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(keys, c.keys) << c.text;
  }
  // --match combines with --csv: the header and the one matching row.
  const CliRun csv = Run({"list", file, "--match", "每日", "--csv"});
  EXPECT_EQ(csv.out, "\xEF\xBB\xBFkey,offset,value,stock,name,comment\nLP[2],44," +
                         Value(SyntheticPairValue(2)) + ",,兵粮消耗,每日\n");
}

TEST_F(CliFileTest, ListChangedWithoutAVerifiedImageFails) {
  const CliRun run = Run({"list", file, "--changed"});
  // --changed compares against stock values, so without a verified image it exits 2 and prints
  // nothing to standard output.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("tarnwick-cli: 未找到原版参数文件", 0), 0u) << run.err;
}

TEST_F(CliFileTest, GetTakesKeysRangesNamesAndOffsets) {
  // get prints KEY=VALUE lines with the name after '  # ', in the order the arguments give them
  // (兵粮消耗 before 行军速度 below).
  const std::string pair1 = "LP[1]=" + Value(SyntheticPairValue(1)) + "  # 攻击力\n";
  const std::string pair2 = "LP[2]=" + Value(SyntheticPairValue(2)) + "  # 兵粮消耗\n";
  struct Case {
    std::vector<std::string> keys;
    std::string out;
  };
  // @0x24 is 36, LP[1]'s value offset, and @44 is LP[2]'s; ranges work with or without the
  // repeated prefix, inside or outside the brackets.
  const Case cases[] = {
      {{"LP1"}, "LP1=20  # 行军速度\n"},
      {{"lp[1]"}, pair1},
      {{"LP5-6"}, "LP5=0  # LP5\nLP6=1500  # LP6\n"},
      {{"LP5-LP6"}, "LP5=0  # LP5\nLP6=1500  # LP6\n"},
      {{"LP[1-2]"}, pair1 + pair2},
      {{"LP[1]-LP[2]"}, pair1 + pair2},
      {{"兵粮消耗", "行军速度"}, pair2 + "LP1=20  # 行军速度\n"},
      {{"@44"}, pair2},
      {{"@0x24"}, pair1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"get", file};
    arguments.insert(arguments.end(), c.keys.begin(), c.keys.end());
    const CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << c.keys[0] << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.keys[0];
  }
}

TEST_F(CliFileTest, KeysThatNameNoParameterExitWith2AndSayWhy) {
  struct Case {
    std::string key;
    std::string says;
  };
  // Each failure names its cause: a name two parameters share, a key past the last LP or pair, a
  // reversed range, an offset that holds no value (40 lies between the pair values at 36 and 44),
  // a malformed location, an unknown name.
  const Case cases[] = {
      {"攻击力", "the name \"攻击力\" is ambiguous: LP2, LP[1] have it"},
      {"LP7", "LP7 is not a parameter key: the keys are LP1..LP6"},
      {"LP[468]", "LP[468] is not a parameter key: the keys are LP[1]..LP[467]"},
      {"LP[5-3]", "a range that ends before it starts"},
      {"@40", "no parameter lies at @40"},
      {"@zz", "@zz is not a location"},
      {"速度", "no parameter is named \"速度\""},
  };
  for (const Case& c : cases) {
    const CliRun run = Run({"get", file, c.key});
    EXPECT_EQ(run.exitCode, 2) << c.key;
    EXPECT_EQ(run.out, "") << c.key;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.key << ": " << run.err;
  }
}

TEST_F(CliFileTest, SetThenDiffShowsExactlyTheChange) {
  const std::string original = SyntheticParameterImage();
  const std::string copy = WriteGameFile("original.dat", original);
  // Assignments take a key or a catalogue name; set echoes key, name, old and new value in
  // argument order.
  const CliRun set = Run({"set", file, "LP[2]=-5", "行军速度=7"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "LP[2]\t兵粮消耗\t" + Value(SyntheticPairValue(2)) + "\t-5\nLP1\t行军速度\t20\t7\n");
  EXPECT_EQ(set.err, "");
  // Saved as "保存修改" saves: only the two values change, after a backup.
  EXPECT_EQ(ReadGameFile(file), WithInt32At(WithInt32At(original, 8, 7), 44, -5));
  EXPECT_EQ(ReadGameFile(GamePath("AdjustParam.dat.bak")), original);

  const CliRun diff = Run({"diff", file, copy});
  ASSERT_EQ(diff.exitCode, 0) << diff.err;
  // diff lists in parameter order, not argument order: this file's value, then the other's.
  EXPECT_EQ(diff.out, "LP1\t行军速度\t7\t20\nLP[2]\t兵粮消耗\t-5\t" + Value(SyntheticPairValue(2)) + "\n");

  const CliRun json = Run({"diff", file, copy, "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  ASSERT_EQ(parsed["differences"].size(), 2u);
  EXPECT_EQ(parsed["differences"][1]["key"], "LP[2]");
  EXPECT_EQ(parsed["differences"][1]["value"], -5);
  // In JSON, value is this file's and other is the compared file's.
  EXPECT_EQ(parsed["differences"][1]["other"], SyntheticPairValue(2));
}

// The other file of a diff is only read: a read-only file (for a user other
// than root) or a short one is compared as the list would show it, and
// neither it nor the program's settings change.
TEST_F(CliFileTest, DiffOnlyReadsTheOtherFile) {
  namespace fs = std::filesystem;
  // The other file is the image's first 40 bytes, in a subfolder.
  MakeDirectory(JoinPath(folder.File("game"), "friends"));
  const std::string other =
      WriteGameFile("friends/AdjustParam.dat", SyntheticParameterImage().substr(0, 40));
  ASSERT_EQ(Run({"get", file, "LP1"}).exitCode, 0);  // remembers the game folder
  // The settings are read after that first run, so any later write to them by diff would show.
  const std::string settings = ReadFileBytes(folder.File("San12.ini"));
  const fs::path otherNative = NativePath(Utf8ToGbkLossy(other));
  fs::permissions(otherNative, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const CliRun diff = Run({"diff", file, other});
  // Owner write is given back before any assertion can end the test, so the file is writable again
  // even when one fails.
  fs::permissions(otherNative, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(diff.exitCode, 0) << diff.err;
  // Pair 1's value (offset 36) is the last the 40 bytes hold; from pair 2 on
  // the other file shows zeros.
  const std::vector<std::string> lines = SplitLines(diff.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "LP[2]\t兵粮消耗\t" + Value(SyntheticPairValue(2)) + "\t0");
  EXPECT_EQ(ReadGameFile(other), SyntheticParameterImage().substr(0, 40));
  EXPECT_EQ(ReadFileBytes(folder.File("San12.ini")), settings);
}

TEST_F(CliFileTest, SetDryRunWritesNothing) {
  // --dry-run still prints the change it would make (LP3 from 3768 to 1) but writes neither the
  // file nor a backup.
  const CliRun run = Run({"set", file, "LP3=1", "--dry-run"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "LP3\tLP3\t3768\t1\n");
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
  EXPECT_FALSE(std::filesystem::exists(NativePath(folder.File("game/AdjustParam.dat.bak"))));
}

TEST_F(CliFileTest, ValuesAreWholeNumbersNeverGuessedFromText) {
  struct Case {
    std::string typed;
    int exitCode;
    std::int32_t saved;  // when written
  };
  // Only a complete decimal integer within 32 bits is taken; anything else exits 2 and leaves LP4
  // (offset 20) at the image's 127. The lowest value is spelled -2147483647 - 1 because 2147483648
  // alone does not fit an int.
  const Case cases[] = {
      {"１２", 2, 0},           // full-width digits
      {" +42xyz", 2, 0},        // a leading integer only
      {"4294967297", 2, 0},     // beyond 32 bits
      {"-2147483648", 0, -2147483647 - 1},
      {"abc", 2, 0},
      {"", 2, 0},
      {"-", 2, 0},
      {"x12", 2, 0},
  };
  for (const Case& c : cases) {
    // The file is rewritten before each case, so a successful case leaves nothing for the next one
    // to see.
    WriteGameFile("AdjustParam.dat", SyntheticParameterImage());
    const CliRun run = Run({"set", file, "LP4=" + c.typed});
    EXPECT_EQ(run.exitCode, c.exitCode) << "'" << c.typed << "': " << run.err;
    const std::int32_t expected = c.exitCode == 0 ? c.saved : 127;
    EXPECT_EQ(Int32At(ReadGameFile(file), 20), expected) << "'" << c.typed << "'";
    if (c.exitCode != 0) {
      EXPECT_NE(run.err.find("is not a whole number"), std::string::npos) << run.err;
    }
  }
}

TEST_F(CliFileTest, WithoutABackupNothingIsWrittenAndEveryValueIsNamed) {
  // A folder where the backup must go: the backup cannot be made.
  MakeDirectory(folder.File("game/AdjustParam.dat.bak"));
  // With the backup impossible, set exits 2, names every value it did not write with its key and
  // name, and leaves the file untouched.
  const CliRun run = Run({"set", file, "LP1=1", "LP[2]=2"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("tarnwick-cli: 无法创建备份文件AdjustParam.dat.bak，修改未保存 (cannot create the "
                         "backup AdjustParam.dat.bak; the changes were not saved)"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("not written: LP1 (行军速度) = 1"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("not written: LP[2] (兵粮消耗) = 2"), std::string::npos) << run.err;
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
}

TEST_F(CliFileTest, ExportThenApplyOnACopyGivesTheSourcesValuesByteForByte) {
  std::string source = SyntheticParameterImage();
  // Five values become -7 times their offset: LP1 (8, so -56), LP6 (28), LP[1] (36), LP[122] (1004
  // = 36 + 8 × 121) and LP[467] (3764).
  for (std::size_t offset : {8u, 28u, 36u, 1000u + 4u, 3764u}) {
    source = WithInt32At(source, offset, -static_cast<std::int32_t>(offset) * 7);
  }
  const std::string sourcePath = WriteGameFile("source.dat", source);
  const CliRun exported = Run({"export", sourcePath});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const std::vector<std::string> lines = SplitLines(exported.out);
  // A header line and one line per parameter: 1 + 473.
  ASSERT_EQ(lines.size(), 474u);
  EXPECT_EQ(lines[0], "# Tarnwick parameter set");
  EXPECT_EQ(lines[1], "LP1=-56  # 行军速度");
  const std::string set = WriteGameFile("shared.txt", exported.out);

  const CliRun applied = Run({"apply", file, set});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  // apply prints one line per value it changes: the five above.
  EXPECT_EQ(SplitLines(applied.out).size(), 5u);
  EXPECT_EQ(ReadGameFile(file), source);

  // Only what differs, from another file.
  const CliRun changed = Run({"export", sourcePath, "--changed-from", GamePath("AdjustParam.dat.bak")});
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  EXPECT_EQ(SplitLines(changed.out).size(), 6u);
}

// A window's parameter sets and the command line's are one format: a set
// that "导出参数集…" writes, apply takes, and one that export writes,
// "导入参数集…" takes; either way the values arrive byte for byte.
TEST_F(CliFileTest, SetsOfTheWindowsAndOfTheCommandLineTravelBothWays) {
  std::string source = SyntheticParameterImage();
  // The same five offsets as above, here at -11 times each offset.
  for (std::size_t offset : {8u, 28u, 36u, 1000u + 4u, 3764u}) {
    source = WithInt32At(source, offset, -static_cast<std::int32_t>(offset) * 11);
  }
  const std::string sourcePath = WriteGameFile("source.dat", source);
  // A window on the same program folder (its catalogue), driven as the
  // windows drive the core.
  FakeView view;
  UntouchedProcessMemory memory;
  App app(view, memory, folder.path());
  StartSession(app);
  // Answers are queued on the FakeView before the command whose dialog takes them.
  auto open = [&](const std::string& utf8Path) {
    view.openFileAnswers.push_back(*PathFromSystem(utf8Path));
    ASSERT_TRUE(RunCommand(app, Command::kOpen).done());
  };

  // The window's set, applied by the command line.
  open(sourcePath);
  const std::string windowSet = GamePath("window.txt");
  // The export dialog answers "all" and the save dialog gives the path, so the window writes every
  // parameter.
  view.exportChoiceAnswers.push_back(ExportChoice::kAll);
  view.saveFileAnswers.push_back(*PathFromSystem(windowSet));
  ASSERT_TRUE(RunCommand(app, Command::kExportSet).done());
  const CliRun applied = Run({"apply", file, windowSet});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_EQ(ReadGameFile(file), source);
  const CliRun exported = Run({"export", sourcePath});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // Byte-equal to the command line's export of the same file: both sides write one format.
  EXPECT_EQ(ReadGameFile(windowSet), exported.out) << "the same text, line for line";

  // The command line's set, imported and saved by the window.
  const std::string other = WriteGameFile("other.dat", SyntheticParameterImage());
  const std::string cliSet = WriteGameFile("cli.txt", exported.out);
  // The window leaves the first file before opening the other.
  ASSERT_TRUE(RunCommand(app, Command::kDetach).done());
  open(other);
  view.openFileAnswers.push_back(*PathFromSystem(cliSet));
  // The import preview confirms every change; 保存修改 then writes them.
  view.previewAnswers.push_back(ConfirmAll);
  ASSERT_TRUE(RunCommand(app, Command::kImportSet).done());
  ASSERT_TRUE(RunCommand(app, Command::kSave).done());
  EXPECT_EQ(ReadGameFile(other), source);
  EndSession(app);
}

TEST_F(CliFileTest, ApplyReadsASetFromStandardInput) {
  // The input starts with a UTF-8 byte order mark and has CRLF lines, a comment and a blank line;
  // apply takes it, and LP[1]'s value at offset 36 becomes 9.
  const CliRun run = Run({"apply", file, "-"}, "\xEF\xBB\xBF# shared\r\nLP[1]=9  # 攻击力\r\n\r\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Int32At(ReadGameFile(file), 36), 9);
}

TEST_F(CliFileTest, ABadLineInApplyChangesNoByteAndNamesTheLine) {
  const std::string set = WriteGameFile(
      "bad.txt", "LP1=5\nLP[2]=many\nLP3 7\nLP[999]=3\nLP1=6  # again\n# a comment\nLP[1]=1\n");
  const CliRun run = Run({"apply", file, set});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> lines = SplitLines(run.err);
  ASSERT_EQ(lines.size(), 5u) << run.err;
  EXPECT_EQ(lines[0], "tarnwick-cli: the parameter set has bad lines; nothing was written:");
  EXPECT_EQ(lines[1], "  line 2: LP[2]=many: \"many\" is not a whole number from -2147483648 to 2147483647 (decimal with an optional sign, or hexadecimal after 0x)");
  EXPECT_EQ(lines[2], "  line 3: LP3 7: not KEY=VALUE");
  EXPECT_EQ(lines[3], "  line 4: LP[999]=3: LP[999] is not a parameter key: the keys are LP[1]..LP[467]");
  EXPECT_EQ(lines[4], "  line 5: LP1=6  # again: LP1 is given 5 already (line 1: LP1=5)");
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
  EXPECT_FALSE(std::filesystem::exists(NativePath(folder.File("game/AdjustParam.dat.bak"))));
}

TEST_F(CliFileTest, StockValuesWithoutAVerifiedImageFailWithTheWindowsText) {
  const std::string says =
      "tarnwick-cli: 未找到原版参数文件：请先打开一次未修改过的AdjustParam.dat (no stock parameter "
      "file is known: open an unmodified AdjustParam.dat once first)\n";
  // Each of these needs stock values (diff with one file, --stock, restore); all fail alike with
  // exit 2 and the same bilingual message.
  const std::vector<std::vector<std::string>> commands = {
      {"diff", file}, {"diff", file, "--stock"}, {"export", file, "--stock"},
      {"restore", file, "--all"}, {"restore", file, "LP1"}};
  for (const std::vector<std::string>& command : commands) {
    const CliRun run = Run(command);
    EXPECT_EQ(run.exitCode, 2) << command[0];
    EXPECT_EQ(run.out, "") << command[0];
    EXPECT_EQ(run.err, says) << command[0];
  }
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
}

TEST_F(CliFileTest, AFileThatCannotBeOpenedExitsWith2) {
  // A missing file exits 2 with the Chinese message followed by its English gloss.
  const CliRun run = Run({"list", GamePath("missing.dat")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("tarnwick-cli: 无法打开文件：", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("(cannot open the file)"), std::string::npos) << run.err;
}

TEST_F(CliFileTest, IniNamesAnotherSettingsFile) {
  // A settings file given with --ini supplies the catalogue, here naming LP1 别名; --ini is taken
  // before the command too, and a missing one exits 2.
  WriteFileBytes(folder.File("other.ini"), Gbk("[AdjustParam命名]\r\nLP1=别名\r\n"));
  const CliRun run = Run({"get", file, "别名", "--ini", GbkToUtf8Lossy(folder.File("other.ini"))});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "LP1=20  # 别名\n");
  const CliRun missing = Run({"--ini", GamePath("none.ini"), "list", file});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("no settings file at"), std::string::npos) << missing.err;
}

TEST_F(CliFileTest, UsageErrorsExitWith1) {
  // Malformed invocations exit 1, apart from the 2 of bad input. They include no command, an
  // unknown command or option, missing arguments, conflicting options and a zero interval.
  const std::vector<std::vector<std::string>> commands = {
      {},
      {"frobnicate"},
      {"list"},
      {"set", file},
      {"restore", file},
      {"restore", file, "LP1", "--all"},
      {"diff", file, file, "--stock"},
      {"export", file, "--stock", "--changed-from", file},
      {"live"},
      {"live", "repair", "--interval", "0"},
      {"list", file, "--bogus"},
  };
  for (const std::vector<std::string>& command : commands) {
    const CliRun run = Run(command);
    EXPECT_EQ(run.exitCode, 1) << (command.empty() ? "(none)" : command[0]) << ": " << run.err;
    // Usage errors print nothing on standard output but always something on standard error.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

TEST_F(CliFileTest, EveryCommandHasHelpAndTheProgramAVersion) {
  const std::vector<std::vector<std::string>> commands = {
      {}, {"list"}, {"get"}, {"set"}, {"diff"}, {"export"}, {"apply"}, {"restore"}, {"live"},
      {"live", "list"}, {"live", "set"}, {"live", "repair"}, {"live", "items"}};
  // Each command and subcommand, with --help, exits 0 and prints its own usage line and the exit
  // code table, which includes code 3 for a game that is not running or not accessible.
  for (std::vector<std::string> command : commands) {
    std::string usage = "Usage: tarnwick-cli";
    for (const std::string& word : command) usage += " " + word;
    command.push_back("--help");
    const CliRun run = Run(command);
    EXPECT_EQ(run.exitCode, 0) << usage;
    EXPECT_NE(run.out.find(usage + " "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3  the game is not running, or not accessible"), std::string::npos);
  }
  const CliRun version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version on the first line, as help2man and scripts read it; the
  // commit when the build knew it; the licence.
  const std::string commit(BuildCommit());
  EXPECT_EQ(version.out, "tarnwick-cli " TARNWICK_EXPECTED_VERSION "\n" +
                             (commit.empty() ? "" : "commit " + commit + "\n") +
                             "Copyright (c) 2026 The Tarnwick developers\n"
                             "Released under the MIT License.\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace tarnwick::testing
