// The built command line against the stand-in game running as San12.exe,
// the game's own name. Every live command reaches the stand-in its test
// started, by its process id (--pid), whatever else runs as San12.exe; the
// command line's search by name is tested where no other San12.exe runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/cli_fixture.hpp"
#include "process/process_memory.hpp"
#include "support/parameter_image.hpp"
#include "support/standin_process.hpp"
#include "support/this_process.hpp"

namespace tarnwick::testing {
namespace {

// Records start at addresses().table, kRecordStride bytes apart. kFirstAxisX is the offset the
// repair reports as the first axis, and 0x44, used below, is the offset of the second.
constexpr TargetAddress kRecordStride = 0x658;
constexpr TargetAddress kFirstAxisX = 0x40;

class CliLiveTest : public CliTest {
 protected:
  // Runs the command line; a live command goes to the stand-in this test
  // started, once it runs.
  CliRun Run(std::vector<std::string> arguments, std::string input = std::string()) {
    // The --pid goes right after "live", before the subcommand. Before StartGame, or for a command
    // that is not live, the arguments pass unchanged, which is how the tests without game_ reach
    // the search by name.
    if (game_ && !arguments.empty() && arguments[0] == "live") {
      arguments.insert(arguments.begin() + 1, {"--pid", std::to_string(game_->id())});
    }
    return CliTest::Run(arguments, std::move(input));
  }

  void StartGame() {
    game_ = std::make_unique<StandinProcess>();
    ASSERT_TRUE(game_->running()) << game_->error();
    const std::optional<StandinAddresses> addresses = game_->Addresses();
    ASSERT_TRUE(addresses.has_value()) << game_->error();
    addresses_ = *addresses;
  }

  StandinProcess& game() { return *game_; }
  const StandinAddresses& addresses() const { return addresses_; }

  std::int32_t PeekInt32(TargetAddress address) {
    const std::optional<std::string> bytes = game_->Peek(address, 4);
    EXPECT_TRUE(bytes.has_value()) << game_->error();
    return bytes ? Int32At(*bytes, 0) : 0;
  }

 private:
  std::unique_ptr<StandinProcess> game_;
  StandinAddresses addresses_;
};

TEST_F(CliLiveTest, WithoutTheGameLiveCommandsExitWith3) {
  if (const std::string reason = OtherGamesRunning(); !reason.empty()) GTEST_SKIP() << reason;
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"live", "list"}, {"live", "set", "LP6=1"}, {"live", "items"}}) {
    const CliRun run = Run(command);
    EXPECT_EQ(run.exitCode, 3) << command[1];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarnwick-cli: 游戏尚未运行 (the game is not running)\n") << command[1];
  }
}

TEST_F(CliLiveTest, WithoutPidLiveCommandsFindTheOneGameByName) {
  if (const std::string reason = OtherGamesRunning(); !reason.empty()) GTEST_SKIP() << reason;
  StandinProcess game;
  ASSERT_TRUE(game.running()) << game.error();
  const CliRun listed = CliTest::Run({"live", "get", "LP[2]"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "LP[2]=" + std::to_string(SyntheticPairValue(2)) + "  # LP[2]\n");
  ASSERT_EQ(CliTest::Run({"live", "set", "LP[2]=-4321"}).exitCode, 0);
  EXPECT_EQ(Int32At(game.Peek(0x035F9BD4 + 44, 4).value_or(std::string(4, '\0')), 0), -4321);
}

// An id whose process has exited gets the same exit code 3 and message as no game at all, whether
// --pid comes before or after the subcommand.
TEST_F(CliLiveTest, AChosenProcessThatIsNotRunningIsAGameThatIsNotRunning) {
  StartGame();
  const std::string ended = std::to_string(game().id());
  ASSERT_TRUE(game().Exit());
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"live", "--pid", ended, "list"}, {"live", "set", "LP6=1", "--pid", ended}}) {
    const CliRun run = CliTest::Run(command);
    EXPECT_EQ(run.exitCode, 3) << command[1];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tarnwick-cli: 游戏尚未运行 (the game is not running)\n") << command[1];
  }
  // An id of 0, or one that is not a number, exits with 1, the same as the usage error below.
  EXPECT_EQ(CliTest::Run({"live", "--pid", "0", "list"}).exitCode, 1);
  EXPECT_EQ(CliTest::Run({"live", "--pid", "x", "list"}).exitCode, 1);
  // The game's next run has another id: following one id is a usage error.
  const CliRun follow = CliTest::Run({"live", "--pid", ended, "repair", "--follow"});
  EXPECT_EQ(follow.exitCode, 1);
  EXPECT_NE(follow.err.find("it cannot follow --pid"), std::string::npos) << follow.err;
}

TEST_F(CliLiveTest, WithSeveralGamesAndNoPidItNamesThemAndTouchesNone) {
  StandinProcess first;
  StandinProcess second;
  ASSERT_TRUE(first.running()) << first.error();
  ASSERT_TRUE(second.running()) << second.error();
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"live", "list"}, {"live", "set", "LP[2]=-4321"}, {"live", "items", "--troop-cap", "5"}}) {
    const CliRun run = CliTest::Run(command);
    EXPECT_EQ(run.exitCode, 3) << command[1];
    EXPECT_EQ(run.out, "") << command[1];
    for (const StandinProcess* game : {&first, &second}) {
      EXPECT_NE(run.err.find(" " + std::to_string(game->id())), std::string::npos) << run.err;
    }
    EXPECT_NE(run.err.find("processes named San12.exe are running (process ids "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("; choose the game with --pid ID\n"), std::string::npos) << run.err;
  }
  for (StandinProcess* game : {&first, &second}) {
    EXPECT_EQ(game->Command("changes"), "ok 0");
  }
  // Chosen, one of them is the game.
  const CliRun chosen = CliTest::Run({"live", "--pid", std::to_string(second.id()), "set", "LP[2]=-4321"});
  EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_EQ(first.Command("changes"), "ok 0");
  EXPECT_EQ(Int32At(second.Peek(0x035F9BD4 + 44, 4).value_or(std::string(4, '\0')), 0), -4321);
}

// The test program's own id: the command finds no table at 0x035F9BF0 in it and exits with 3.
TEST_F(CliLiveTest, AProcessWithoutTheGamesTableIsSaidNotToBeTheGame) {
  // This test program: a process that holds nothing at the game's addresses.
  const std::string self = std::to_string(ThisProcessId());
  const CliRun run = CliTest::Run({"live", "--pid", self, "list"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("tarnwick-cli: process " + self +
                         " has no parameter table where the game keeps it (0x035F9BF0): it is not "
                         "the game, or not a version of it that this program knows\n"),
            std::string::npos)
      << run.err;
}

// The catalogue names LP6 and LP[1], and the other keys fall back to themselves. The 468 lines are
// LP6 and the 467 pairs. Pairs start at image+36, 8 bytes apart, so LP[467] is at 36 + 466 × 8 =
// 3764, which is 0x035FAA88 from 0x035F9BD4.
TEST_F(CliLiveTest, LiveListReadsTheGamesValuesAtTheirAddresses) {
  WriteCatalogue("LP6=最后一项 // 单独的一项\nLP[1]=第一对");
  StartGame();
  const CliRun run = Run({"live", "list"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), 468u);
  EXPECT_EQ(lines[0], "LP6\t0x035F9BF0\t" + std::to_string(PeekInt32(addresses().image + 28)) +
                          "\t\t最后一项\t单独的一项");
  EXPECT_EQ(lines[1], "LP[1]\t0x035F9BF8\t" + std::to_string(PeekInt32(addresses().image + 36)) +
                          "\t\t第一对\t");
  EXPECT_EQ(lines[467], "LP[467]\t0x035FAA88\t" + std::to_string(PeekInt32(addresses().image + 3764)) +
                            "\t\tLP[467]\t");
}

TEST_F(CliLiveTest, LiveSetIsSeenInTheGamesMemory) {
  StartGame();
  const std::int32_t single6 = PeekInt32(addresses().image + 28);
  const std::int32_t pair2 = PeekInt32(addresses().image + 44);
  // @0x035F9BF0 names LP6 by its address in the game (image+28). The output lists LP[2] first, in
  // the order given, with the old value, then the new.
  const CliRun run = Run({"live", "set", "LP[2]=-4321", "@0x035F9BF0=77"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // In the order they were edited, as "保存修改" writes them.
  EXPECT_EQ(run.out, "LP[2]\tLP[2]\t" + std::to_string(pair2) + "\t-4321\nLP6\tLP6\t" +
                         std::to_string(single6) + "\t77\n");
  EXPECT_EQ(PeekInt32(addresses().image + 44), -4321);
  EXPECT_EQ(PeekInt32(addresses().image + 28), 77);

  // The singles 1 to 5 are not in the game's live table: nothing is written.
  const CliRun refused = Run({"live", "set", "LP1=5", "LP[3]=5"});
  // Because LP1 is refused, the whole set is refused with exit code 2: LP[3], at image+52, stays
  // unwritten even though it alone was valid.
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("LP1 is not among the parameters of the running game"), std::string::npos)
      << refused.err;
  EXPECT_NE(PeekInt32(addresses().image + 52), 5);
  // An unknown name is told the game's own keys.
  const CliRun unknown = Run({"live", "get", "速度"});
  // 速度 is neither a key nor a catalogue name here, so the error lists the keys the game holds.
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("(a key is LP6 and LP[1]..LP[467], a catalogue name or @OFFSET)"),
            std::string::npos)
      << unknown.err;
}

TEST_F(CliLiveTest, LiveExportDiffAndApplyWorkOnTheGame) {
  StartGame();
  // The game holds the synthetic image; a file with the same values.
  const std::string file = WriteGameFile("AdjustParam.dat", SyntheticParameterImage());
  // The export has 469 lines: a header, LP6 and the 467 pairs. Saved as game.txt, it keeps the
  // game's state from before the edit below.
  const CliRun exported = Run({"live", "export"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(SplitLines(exported.out).size(), 469u);  // the header, LP6 and the pairs
  const std::string set = WriteGameFile("game.txt", exported.out);

  ASSERT_EQ(Run({"live", "set", "LP[5]=-9"}).exitCode, 0);
  // diff shows the game's -9 against the file's stock value for LP[5], which sits at image+36+8×4.
  const CliRun diff = Run({"live", "diff", file});
  ASSERT_EQ(diff.exitCode, 0) << diff.err;
  EXPECT_EQ(diff.out, "LP[5]\tLP[5]\t-9\t" + std::to_string(SyntheticPairValue(5)) + "\n");

  // Applying the saved export undoes the edit and reports it the same way, after which diff finds
  // nothing.
  const CliRun applied = Run({"live", "apply", set});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_EQ(applied.out, "LP[5]\tLP[5]\t-9\t" + std::to_string(SyntheticPairValue(5)) + "\n");
  EXPECT_EQ(PeekInt32(addresses().image + 36 + 8 * 4), SyntheticPairValue(5));
  EXPECT_EQ(Run({"live", "diff", file}).out, "");
}

TEST_F(CliLiveTest, LiveRepairOnceRepairsADriftedRecord) {
  StartGame();
  // Record 9's first axis is set to 1000, and the repair makes it equal to record 0's value there.
  // A second --once run finds nothing to repair and prints nothing.
  const TargetAddress record9 = addresses().table + 9 * kRecordStride;
  const std::int32_t reference = PeekInt32(addresses().table + kFirstAxisX);
  ASSERT_TRUE(game().Poke(record9 + kFirstAxisX, std::string("\xE8\x03\x00\x00", 4)));  // 1000

  const CliRun run = Run({"live", "repair", "--once"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "record 9: first axis repaired\n");
  EXPECT_EQ(PeekInt32(record9 + kFirstAxisX), reference);

  const CliRun again = Run({"live", "repair", "--once"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "");
}

TEST_F(CliLiveTest, LiveItemsShowsAndAppliesTheMemoryItems) {
  StartGame();
  const CliRun shown = Run({"live", "items"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "troop-cap=15000  # 带兵最大上限\ncorrection=100  # 带兵上限修正\n"
            "rate=24.99999995925  # 伤兵生成率 (%)\n");
  // The JSON shows the cap given, the correction and rate as read, and dryRun true.
  const CliRun json = Run({"live", "items", "--json", "--troop-cap", "7", "--dry-run"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(nlohmann::ordered_json::parse(json.out),
            (nlohmann::ordered_json{{"troopCap", 7}, {"correction", 100}, {"rate", 24.99999995925}, {"dryRun", true}}));

  const CliRun dry = Run({"live", "items", "--troop-cap", "5", "--dry-run"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(SplitLines(dry.out)[0], "troop-cap=5  # 带兵最大上限");
  EXPECT_EQ(game().Peek(0x51F1DC, 2), std::string("\x98\x3A", 2));  // 15000, as it was
  const CliRun dryZero = Run({"live", "items", "--rate", "0", "--dry-run"});
  ASSERT_EQ(dryZero.exitCode, 0) << dryZero.err;
  EXPECT_EQ(SplitLines(dryZero.out).at(2), "rate=0  # 伤兵生成率 (%)");

  // The troop cap's box holds at most 32767, and a rate is whole percent:
  // what a box cannot hold is refused, and nothing is written.
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--troop-cap", "40000", "--correction", "-7"},
        std::vector<std::string>{"--rate", "12.5", "--correction", "-7"},
        std::vector<std::string>{"--rate", "99999"}}) {
    // Each set holds a value its box cannot hold, and the error names that flag. When a valid
    // correction comes with it, the correction is refused too, so neither the cap nor the
    // correction changes.
    std::vector<std::string> arguments{"live", "items"};
    arguments.insert(arguments.end(), refused.begin(), refused.end());
    const CliRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << refused[1];
    EXPECT_NE(run.err.find(refused[0] + ": "), std::string::npos) << run.err;
    EXPECT_EQ(game().Peek(0x51F1DC, 2), std::string("\x98\x3A", 2));
    EXPECT_EQ(PeekInt32(0x51F1CC), 100);
  }

  // Only the values given are written: the rate's three sites keep their
  // bytes (written back, the rate would be encoded anew).
  const std::optional<std::string> rateSites = game().Peek(0x47924A, 0x479258 - 0x47924A + 1);
  const CliRun capOnly = Run({"live", "items", "--troop-cap", "5"});
  ASSERT_EQ(capOnly.exitCode, 0) << capOnly.err;
  EXPECT_EQ(game().Peek(0x51F1DC, 2), std::string("\x05\x00", 2));
  EXPECT_EQ(PeekInt32(0x51F1CC), 100);
  EXPECT_EQ(game().Peek(0x47924A, 0x479258 - 0x47924A + 1), rateSites);

  // 32767, the most the cap's box holds, goes to all four two-byte sites as FF 7F. A rate of 100
  // reads back as 99.99999997672 and leaves 2147483647 at 0x479250.
  const CliRun applied = Run({"live", "items", "--troop-cap", "32767", "--correction", "-7", "--rate", "100"});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_EQ(applied.out,
            "troop-cap=32767  # 带兵最大上限\ncorrection=-7  # 带兵上限修正\n"
            "rate=99.99999997672  # 伤兵生成率 (%)\n");
  for (TargetAddress address : {0x51F1DCu, 0x51F1E3u, 0x51ECCCu, 0x51ECD3u}) {
    EXPECT_EQ(game().Peek(address, 2), std::string("\xFF\x7F", 2)) << address;
  }
  EXPECT_EQ(PeekInt32(0x51F1CC), -7);
  EXPECT_EQ(PeekInt32(0x479250), 2147483647);

  // A rate that is not a number is refused with exit code 2, and the rate written before stays.
  const CliRun bad = Run({"live", "items", "--rate", "lots"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--rate: \"lots\" is not a whole number"), std::string::npos) << bad.err;
  EXPECT_EQ(PeekInt32(0x479250), 2147483647);
}

TEST_F(CliLiveTest, ASetExportedFromAFileAppliesToTheGameSkippingWhatItDoesNotHold) {
  StartGame();
  // LP1 and LP2 are singles the live table lacks. With --strict the whole set is refused with exit
  // code 2 and LP6 keeps its value. Without it, they are skipped with a warning, and LP6 and LP[1]
  // are written.
  const std::string set = WriteGameFile("set.txt", "LP1=5\nLP2=6\nLP6=77\nLP[1]=88\n");
  const CliRun strict = Run({"live", "apply", set, "--strict"});
  EXPECT_EQ(strict.exitCode, 2);
  EXPECT_NE(strict.err.find("LP1 is not among the parameters of the running game"), std::string::npos)
      << strict.err;
  EXPECT_NE(PeekInt32(addresses().image + 28), 77);

  const CliRun applied = Run({"live", "apply", set});
  ASSERT_EQ(applied.exitCode, 0) << applied.err;
  EXPECT_EQ(applied.err,
            "tarnwick-cli: warning: skipped what the running game does not hold: LP1, LP2 (--strict refuses "
            "the set instead)\n");
  EXPECT_EQ(PeekInt32(addresses().image + 28), 77);
  EXPECT_EQ(PeekInt32(addresses().image + 36), 88);
}

TEST_F(CliLiveTest, LiveRepairStopsWith3WhenTheGameExits) {
  StartGame();
  const std::string drifted("\xE8\x03\x00\x00", 4);  // 1000, far from 5000000
  // The fixture's copy runs as a child so it can keep repairing. The first repaired drift shows it
  // is ticking before the game exits.
  ChildProcess repair(program,
                      {"live", "--pid", std::to_string(game().id()), "repair", "--interval", "20"});
  ASSERT_EQ(repair.problem(), "");
  // Once a drift is repaired the repair is surely running.
  ASSERT_TRUE(game().Poke(addresses().table + 9 * kRecordStride + 0x44, drifted));
  EXPECT_EQ(repair.ReadOutputLine(), "record 9: second axis repaired");
  ASSERT_TRUE(game().Exit());
  const CliRun run = repair.Finish();
  // The game's exit ends the repair with exit code 3 and a message, and the repair does not report
  // the records as left unexamined.
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("tarnwick-cli: the game has exited; the repair stopped"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("battlefield records were not examined"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tarnwick::testing
