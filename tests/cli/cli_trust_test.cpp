// The built command line as scripts use it: what it leaves untouched, which
// numbers and files it refuses, and how it says so.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "cli/cli_fixture.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick::testing {
namespace {

namespace fs = std::filesystem;

// The conversion goes through GBK, so the text given to it must be one GBK can hold; if the
// GBK-to-UTF-16 step yields nothing, the result is an empty string.
std::u16string Utf8ToUtf16ForTest(const std::string& utf8) {
  const std::optional<std::u16string> wide = GbkToUtf16(Utf8ToGbkLossy(utf8));
  return wide.value_or(u"");
}

// Every file under a folder, by path: its bytes and modification time.
struct FileState {
  // The file's whole contents, read through ReadFileBytes.
  std::string bytes;
  // Compared along with the bytes, so that a rewrite with unchanged bytes still shows once
  // AgeEveryFile has moved every time far back.
  fs::file_time_type modified;
  // The defaulted comparison takes both members, so two snapshots match only when every file has
  // the same bytes and the same time.
  friend bool operator==(const FileState&, const FileState&) = default;
};
using FolderState = std::map<std::string, FileState>;

// Only regular files are recorded, keyed by their generic path, so a new empty folder would not
// change the snapshot. The path is converted back to GBK for ReadFileBytes, in the same way the
// other helpers here pass paths.
FolderState Snapshot(const fs::path& root) {
  FolderState state;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().generic_string();
    state[path] = {ReadFileBytes(Utf8ToGbkLossy(path)), fs::last_write_time(entry.path())};
  }
  return state;
}

// Sets every file's modification time well into the past, so that a rewrite
// with the same bytes shows.
void AgeEveryFile(const fs::path& root) {
  // 24 * 400 hours is 400 days. A file written during the test gets the current time, which cannot
  // match this one.
  const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), past);
  }
}

class CliTrustTest : public CliTest {
 protected:
  // Each test starts from a fresh synthetic image; `file` is the path in the form the command line
  // is given.
  CliTrustTest() { file = WriteGameFile("AdjustParam.dat", SyntheticParameterImage()); }

  std::string file;
};

TEST_F(CliTrustTest, ReadingVerbsAndDryRunsWriteNoFileAnywhere) {
  // LP1 sits at offset 8, so this copy differs from `file` in LP1 alone, with the value 5.
  const std::string other = WriteGameFile("other.dat", WithInt32At(SyntheticParameterImage(), 8, 5));
  const std::string set = WriteGameFile("set.txt", "LP1=7\nLP[2]=9\n");
  const std::vector<std::vector<std::string>> commands = {
      {"list", file},
      {"list", file, "--csv"},
      {"list", file, "--json"},
      {"get", file, "LP1", "LP[3]"},
      {"diff", file, other},
      {"diff", file},  // no stock image: fails, and still writes nothing
      {"export", file},
      {"export", file, "--changed-from", other},
      {"set", file, "LP1=5", "--dry-run"},
      {"apply", file, set, "--dry-run"},
      {"restore", file, "LP1", "--dry-run"},
  };
  // Without a settings file (none may be created), and with one holding no
  // remembered folder (it may not be written).
  for (const bool withSettings : {false, true}) {
    // The catalogue is written before the aging and the snapshot, so on the second pass it is part
    // of `before`, and any rewrite of it by a command shows.
    if (withSettings) WriteCatalogue("LP1=行军速度");
    const fs::path root = NativePath(folder.path());
    // This must come before the snapshot. Otherwise a file written with identical bytes within the
    // same clock tick could go unseen.
    AgeEveryFile(root);
    const FolderState before = Snapshot(root);
    for (const std::vector<std::string>& command : commands) {
      const CliRun run = Run(command);
      // Exit codes 0 to 2 are all accepted, because what is checked here is the folder, and `diff`
      // with no stock image is expected to fail.
      EXPECT_LE(run.exitCode, 2) << command[0] << " " << run.err;
      EXPECT_EQ(Snapshot(root), before) << command[0] << " " << command.back() << " with settings "
                                        << withSettings;
    }
  }
}

// LP4 sits at offset 20, since LP1 is at 8 and LP2 at 12, four bytes per key (8 + 4·3). A refused
// value must leave the image's own 127 there.
TEST_F(CliTrustTest, AValueIsAWholeSigned32BitNumberInDecimalOrHexOrAnError) {
  struct Case {
    std::string typed;
    std::optional<std::int32_t> saved;  // nullopt: refused
  };
  // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int. The cases show that hex is read as a signed value and not as a bit pattern: "0x80000000"
  // is refused, while "-0x10" gives -16. Spaces, full-width digits, a bare sign and a bare "0x"
  // are all refused.
  const Case cases[] = {
      {"12", 12},
      {"+42", 42},
      {"-7", -7},
      {"0x10", 16},
      {"0X1f", 31},
      {"-0x10", -16},
      {"0x7FFFFFFF", 2147483647},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"0", 0},
      {"1.5", std::nullopt},
      {"12abc", std::nullopt},
      {"99999999999", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"0x80000000", std::nullopt},
      {"0x", std::nullopt},
      {"0x1g", std::nullopt},
      {"１２", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
  };
  for (const Case& c : cases) {
    // The image is rewritten before each case, so that a value saved by one case cannot pass for
    // the 127 expected after a refusal in the next.
    WriteGameFile("AdjustParam.dat", SyntheticParameterImage());
    const CliRun run = Run({"set", file, "LP4=" + c.typed});
    EXPECT_EQ(run.exitCode, c.saved ? 0 : 2) << "'" << c.typed << "': " << run.err;
    EXPECT_EQ(Int32At(ReadGameFile(file), 20), c.saved.value_or(127)) << "'" << c.typed << "'";
    if (!c.saved) {
      // The message repeats the argument exactly as typed, followed by a colon. For the empty case
      // that is "LP4=: ".
      EXPECT_NE(run.err.find("LP4=" + c.typed + ": "), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("is not a whole number"), std::string::npos) << run.err;
    }
  }
}

TEST_F(CliTrustTest, ABadNumberInASetNamesItsLineAndNothingIsWritten) {
  const std::string set = WriteGameFile("set.txt", "LP1=5\nLP2=0x20\nLP3=1.5\nLP4=12abc\n");
  const CliRun run = Run({"apply", file, set});
  EXPECT_EQ(run.exitCode, 2);
  // Both bad lines are reported, not only the first one.
  EXPECT_NE(run.err.find("line 3: LP3=1.5: \"1.5\" is not a whole number"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 4: LP4=12abc: \"12abc\" is not a whole number"), std::string::npos)
      << run.err;
  // The valid hex line is not named.
  EXPECT_EQ(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
}

TEST_F(CliTrustTest, AFolderOrAMissingFileAsTheSetIsAClearError) {
  MakeDirectory(folder.File("game/sets"));
  // GamePath("sets") names the folder that MakeDirectory just created under the fixture's folder.
  const CliRun folderSet = Run({"apply", file, GamePath("sets")});
  EXPECT_EQ(folderSet.exitCode, 2) << folderSet.err;
  EXPECT_NE(folderSet.err.find("cannot read the parameter set " + GamePath("sets") + ": it is a folder"),
            std::string::npos)
      << folderSet.err;
  const CliRun missing = Run({"apply", file, GamePath("none.txt")});
  EXPECT_EQ(missing.exitCode, 2) << missing.err;
  // A missing file gets a different message from a folder, so a script can tell the two cases
  // apart.
  EXPECT_NE(missing.err.find("cannot open the parameter set"), std::string::npos) << missing.err;
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
}

TEST_F(CliTrustTest, AShortFileIsSaidToBeShortAndNotGrownUnlessForced) {
  // The cut keeps only the first 100 of the 3768 bytes the full image holds.
  const std::string shortImage = SyntheticParameterImage().substr(0, 100);
  WriteGameFile("AdjustParam.dat", shortImage);
  const CliRun listed = Run({"list", file});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.err, "tarnwick-cli: warning: " + file + " is short: 100 of 3768 bytes; the missing values read 0\n");
  // LP[467] is the last pair, at 36 + 8·466 = 3764, which is well past byte 100; list reads it as
  // 0 instead of failing.
  EXPECT_NE(listed.out.find("\nLP[467]\t3764\t0\t"), std::string::npos) << "missing values read 0";

  // LP1 at offset 8 lies inside the 100 bytes, but it shares the command with a key that lies past
  // the end.
  const CliRun past = Run({"set", file, "LP1=5", "LP[467]=9"});
  EXPECT_EQ(past.exitCode, 2);
  EXPECT_NE(past.err.find("LP[467] lies past the end of the file (100 bytes); --force writes it"),
            std::string::npos)
      << past.err;
  // Not even the in-range LP1 was written: the refusal covers the whole command.
  EXPECT_EQ(ReadGameFile(file), shortImage);

  const CliRun within = Run({"set", file, "LP1=5"});
  EXPECT_EQ(within.exitCode, 0) << within.err;
  // Writing a key inside the short file does not grow the file.
  EXPECT_EQ(ReadGameFile(file).size(), 100u);
  EXPECT_EQ(Int32At(ReadGameFile(file), 8), 5);

  const CliRun forced = Run({"set", file, "LP[467]=9", "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  // --force grows the file to the full 3768 bytes, which is LP[467]'s offset 3764 plus its four
  // bytes.
  EXPECT_EQ(ReadGameFile(file).size(), 3768u);
  EXPECT_EQ(Int32At(ReadGameFile(file), 3764), 9);
}

TEST_F(CliTrustTest, AReadOnlyFileIsListedAndNotWrittenWithTheReasonSaid) {
  const fs::path native = NativePath(Utf8ToGbkLossy(file));
  // Only read permissions are left, with no write permission for anyone.
  fs::permissions(native, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const CliRun listed = Run({"list", file});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  const CliRun set = Run({"set", file, "LP1=5"});
  EXPECT_EQ(set.exitCode, 2);
  EXPECT_NE(set.err.find("the parameter file is read-only; the changes were not saved"), std::string::npos)
      << set.err;
  // The message names each key that was not saved.
  EXPECT_NE(set.err.find("not written: LP1"), std::string::npos) << set.err;
  EXPECT_EQ(ReadGameFile(file), SyntheticParameterImage());
  // Write permission is given back to the owner. Since the checks above are EXPECTs and not
  // ASSERTs, this line runs even when one of them fails.
  fs::permissions(native, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(CliTrustTest, SetsAreReadInUtf8Utf16OrGbkAndOtherwiseTheLineIsNamed) {
  WriteCatalogue("LP1=行军速度");
  struct Case {
    std::string name;
    std::string bytes;
    bool read;
  };
  // The name 行军速度 is resolved through the catalogue to LP1 (offset 8), and LP[1] is at offset 36.
  // The comment line and the CRLF line ends must be read in every encoding.
  const std::string text = "# 参数\r\n行军速度=33\r\nLP[1]=44\r\n";
  std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
  // Each UTF-16 code unit is split into its two bytes, low byte first for LE and high byte first
  // for BE, after the byte order mark that matches. For example, 'L' (0x004C) becomes 4C 00 in LE
  // and 00 4C in BE.
  for (char16_t c : Utf8ToUtf16ForTest(text)) {
    utf16le += static_cast<char>(c & 0xFF);
    utf16le += static_cast<char>(c >> 8);
    utf16be += static_cast<char>(c >> 8);
    utf16be += static_cast<char>(c & 0xFF);
  }
  const Case cases[] = {
      {"utf-8", text, true},
      {"utf-8 with its mark", "\xEF\xBB\xBF" + text, true},
      {"utf-16le", utf16le, true},
      {"utf-16be", utf16be, true},
      {"gbk", Gbk(text), true},
      {"neither", "LP1=1\nLP2=2\n\x80\xFF\xFE=3\n", false},
  };
  for (const Case& c : cases) {
    WriteGameFile("AdjustParam.dat", SyntheticParameterImage());
    const std::string set = WriteGameFile("set.txt", c.bytes);
    const CliRun run = Run({"apply", file, set});
    EXPECT_EQ(run.exitCode, c.read ? 0 : 2) << c.name << ": " << run.err;
    const std::string after = ReadGameFile(file);
    // 20 is LP1's value in the synthetic image; a set that was not read leaves it there, along
    // with LP[1]'s stock value.
    EXPECT_EQ(Int32At(after, 8), c.read ? 33 : 20) << c.name;
    EXPECT_EQ(Int32At(after, 36), c.read ? 44 : SyntheticPairValue(1)) << c.name;
    if (!c.read) {
      EXPECT_NE(run.err.find("line 3: the set is neither UTF-8 nor GBK"), std::string::npos) << run.err;
    }
  }
}

TEST_F(CliTrustTest, TabsAndBackslashesInNamesKeepTheColumns) {
  // In the catalogue, " // " separates the name from the comment. Here the name holds a tab, and
  // the comment holds a backslash and a tab.
  WriteCatalogue("LP1=速\t度 // a\\b\tc");
  const CliRun run = Run({"list", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Tabs come out as \t and backslashes as \\, so the row keeps its six tab-separated columns,
  // with the stock column empty.
  EXPECT_EQ(SplitLines(run.out)[0], "LP1\t8\t20\t\t速\\t度\ta\\\\b\\tc");
  const CliRun set = Run({"set", file, "LP1=1", "--dry-run"});
  // The dry-run change line has four columns: key, escaped name, the value before and the value
  // after.
  EXPECT_EQ(set.out, "LP1\t速\\t度\t20\t1\n");
}

TEST_F(CliTrustTest, DiffExitCodeSaysWhetherTheFilesDiffer) {
  const std::string same = WriteGameFile("same.dat", SyntheticParameterImage());
  const std::string other = WriteGameFile("other.dat", WithInt32At(SyntheticParameterImage(), 8, 5));
  // With --exit-code, equal files give 0 and differing files give 1, also when the output is JSON.
  EXPECT_EQ(Run({"diff", file, same, "--exit-code"}).exitCode, 0);
  EXPECT_EQ(Run({"diff", file, other, "--exit-code"}).exitCode, 1);
  EXPECT_EQ(Run({"diff", file, other, "--exit-code", "--json"}).exitCode, 1);
  // Without the flag, a difference is not an error and the exit code is 0.
  EXPECT_EQ(Run({"diff", file, other}).exitCode, 0);
  // A file that cannot be read gives 2, so it cannot be mistaken for "differs".
  EXPECT_EQ(Run({"diff", file, GamePath("none.dat"), "--exit-code"}).exitCode, 2);
}

TEST_F(CliTrustTest, TextCsvAndJsonHaveTheSameColumnsInTheSameOrder) {
  WriteCatalogue("LP1=行军速度 // 格数");
  const CliRun text = Run({"list", file});
  const CliRun csv = Run({"list", file, "--csv"});
  const CliRun json = Run({"list", file, "--json"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_EQ(SplitLines(text.out)[0], "LP1\t8\t20\t\t行军速度\t格数");
  // A byte order mark first, for Excel.
  EXPECT_EQ(SplitLines(csv.out)[0], "\xEF\xBB\xBFkey,offset,value,stock,name,comment");
  EXPECT_EQ(SplitLines(csv.out)[1], "LP1,8,20,,行军速度,格数");
  // ordered_json keeps the keys in the order they were printed, while plain nlohmann::json would
  // sort them. The field order can only be checked this way.
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json.out);
  std::vector<std::string> fields;
  for (const auto& [field, value] : parsed["parameters"][0].items()) fields.push_back(field);
  EXPECT_EQ(fields, (std::vector<std::string>{"key", "offset", "value", "stock", "name", "comment"}));
}

TEST_F(CliTrustTest, AnUnknownCommandSuggestsTheNearest) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{"lsit", file}, "tarnwick-cli: unknown command \"lsit\"; did you mean \"list\"?"},
      {{"expotr", file}, "did you mean \"export\"?"},
      {{"live", "reapir"}, "unknown command \"live reapir\"; did you mean \"live repair\"?"},
      {{"frobnicate"}, "tarnwick-cli: unknown command \"frobnicate\" (tarnwick-cli --help lists the commands)"},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.arguments);
    // Unknown commands exit with 1, not with the 2 used for bad values.
    EXPECT_EQ(run.exitCode, 1) << c.arguments[0];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST_F(CliTrustTest, PatternsSelectByKeyOrNameAndGetValuePrintsBareNumbers) {
  WriteCatalogue("LP1=行军速度\nLP2=攻击速度\nLP[1]=兵粮");
  // The pattern matches names: both names containing 速度 are selected, while 兵粮 is not. Each line
  // has the form KEY=value  # name.
  const CliRun byName = Run({"get", file, "*速度*"});
  ASSERT_EQ(byName.exitCode, 0) << byName.err;
  EXPECT_EQ(byName.out, "LP1=20  # 行军速度\nLP2=" + std::to_string(Int32At(SyntheticParameterImage(), 12)) +
                            "  # 攻击速度\n");
  // The key is matched without regard to case, and ? stands for one character. Six keys match, and
  // --value prints only their numbers, one per line.
  const CliRun byKey = Run({"get", file, "lp?", "--value"});
  ASSERT_EQ(byKey.exitCode, 0) << byKey.err;
  EXPECT_EQ(SplitLines(byKey.out).size(), 6u);
  EXPECT_EQ(SplitLines(byKey.out)[0], "20");
  const CliRun oneValue = Run({"get", file, "LP[1]", "--value"});
  EXPECT_EQ(oneValue.out, std::to_string(SyntheticPairValue(1)) + "\n");
  // A bracket class with ! excludes the characters 1 to 4 after LP, so two keys match, with LP5
  // first.
  const CliRun classes = Run({"get", file, "LP[!1-4]", "--json"});
  ASSERT_EQ(classes.exitCode, 0) << classes.err;
  const nlohmann::json parsed = nlohmann::json::parse(classes.out);
  ASSERT_EQ(parsed["parameters"].size(), 2u);
  EXPECT_EQ(parsed["parameters"][0]["key"], "LP5");
  const CliRun none = Run({"get", file, "*nothing*"});
  // A pattern that matches nothing exits with 2 and repeats the pattern in the message.
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("no parameter's key or name matches the pattern \"*nothing*\""), std::string::npos);
}

TEST_F(CliTrustTest, VerbsThatWritePrintTheirChangesAsJson) {
  WriteCatalogue("LP1=行军速度");
  // 0x10 in the set is saved as 16, the same value the set command below types in decimal.
  const std::string set = WriteGameFile("set.txt", "LP1=7\nLP2=0x10\n");
  const std::int32_t lp2 = Int32At(SyntheticParameterImage(), 12);
  struct Case {
    std::vector<std::string> arguments;
    bool dryRun;
    std::int32_t lp1After;  // LP1 in the file afterwards
  };
  const Case cases[] = {
      {{"set", file, "LP1=7", "LP2=16", "--dry-run", "--json"}, true, 20},
      {{"apply", file, set, "--json"}, false, 7},
  };
  for (const Case& c : cases) {
    // Failures are labelled with the verb of the case.
    SCOPED_TRACE(c.arguments[0]);
    const CliRun run = Run(c.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(parsed["source"], "file");
    EXPECT_EQ(parsed["dryRun"], c.dryRun);
    ASSERT_EQ(parsed["changes"].size(), 2u);
    // The text's columns, in the text's order.
    std::vector<std::string> fields;
    for (const auto& [field, value] : parsed["changes"][0].items()) fields.push_back(field);
    EXPECT_EQ(fields, (std::vector<std::string>{"key", "name", "before", "after"}));
    EXPECT_EQ(parsed["changes"][0]["name"], "行军速度");
    EXPECT_EQ(parsed["changes"][0]["before"], 20);
    EXPECT_EQ(parsed["changes"][0]["after"], 7);
    EXPECT_EQ(parsed["changes"][1]["key"], "LP2");
    EXPECT_EQ(parsed["changes"][1]["before"], lp2);
    EXPECT_EQ(parsed["changes"][1]["after"], 16);
    // Every change was written, so the list of keys not written is present and empty.
    EXPECT_TRUE(parsed["notWritten"].empty());
    EXPECT_EQ(Int32At(ReadGameFile(file), 8), c.lp1After);
  }
  // Nothing left to change is an empty list, not text a parser chokes on.
  const CliRun again = Run({"set", file, "LP1=7", "--json"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(nlohmann::json::parse(again.out)["changes"].empty());

  // Compared with an untouched copy of the image, only LP1 and LP2 differ after the apply.
  const CliRun exported = Run({"export", file, "--changed-from", WriteGameFile("old.dat", SyntheticParameterImage()),
                               "--json"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const nlohmann::json parameters = nlohmann::json::parse(exported.out)["parameters"];
  ASSERT_EQ(parameters.size(), 2u);
  // Each exported entry holds the key, the value and the name; the comparison does not depend on
  // key order.
  EXPECT_EQ(parameters[0], (nlohmann::json{{"key", "LP1"}, {"value", 7}, {"name", "行军速度"}}));
  EXPECT_EQ(parameters[1]["key"], "LP2");
}

}  // namespace
}  // namespace tarnwick::testing
