// Live mode driven through its handlers against a fake game: attaching,
// the live list, saving into the game, detaching, and the repair switch.
#include <gtest/gtest.h>

#include "gamelink/coordinate_repair.hpp"
#include "gamelink/source_commands.hpp"
#include "listedit/edit_commands.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/file_commands.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/sha256.hpp"
#include "shell/system_texts.hpp"
#include "support/gbk_literal.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::FakeProcessMemory;
using testing::PageProtection;
using testing::Gbk;
using testing::SyntheticPairValue;
using testing::SyntheticParameterImage;

// The reason the fake game gives for a write it was told to refuse.
const std::string kFakeUnreachableReason = "fake: a page of the range cannot be reached";

// Fixture for live-mode tests against the fake game; a helper must start the game before Attach
// can find it.
class LiveModeTest : public testing::LiveFixture {
 protected:
  // The catalogue must be written before Attach, because the attach reads it. It names single 6,
  // gives pair 1 a name and comment, and gives pair 467 a long GBK name.
  void AttachToSynthetic() {
    WriteCatalogue("LP6=" + Gbk("第六 // 六号说明") + "\r\nLP[1]=Attack // " + Gbk("一号") +
                   "\r\nLP[467]=" + Gbk("最后一个参数") + "\r\n");
    StartGame(SyntheticParameterImage());
    Attach();
  }

  // Queues the confirmed answer before the double click that asks for it; the edit stays pending
  // until a save.
  void EditRow(int row, const std::string& text) {
    view.Select({row});
    view.editAnswers.push_back(Confirm(text));
    DoubleClick();
  }
};

// An attach with no game running shows one message and leaves no source, no rows and no process
// id. Open stays enabled and detach stays disabled.
TEST_F(LiveModeTest, AttachingWithoutTheGameSaysSoAndChangesNothing) {
  Attach();
  EXPECT_EQ(view.messages, std::vector<std::string>{Gbk("游戏尚未运行")});
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_EQ(app.gameTarget.processId, 0);
  EXPECT_TRUE(view.IsEnabled(Command::kOpen));
  EXPECT_FALSE(view.IsEnabled(Command::kDetach));

  // With the game running, a later attach succeeds.
  StartGame(SyntheticParameterImage());
  Attach();
  EXPECT_EQ(view.rows.size(), 468u);
}

TEST_F(LiveModeTest, AttachingLists468ValuesAtTheirAddresses) {
  AttachToSynthetic();
  EXPECT_TRUE(view.messages.empty());
  ASSERT_EQ(view.rows.size(), 468u);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kLive);
  EXPECT_EQ(app.gameTarget.processId, kGameId);
  EXPECT_EQ(app.gameTarget.processStartTime, kGameStart);
  // The name column width is the longest name in bytes: six GBK characters of two bytes each give
  // 12.
  const std::int32_t width = app.liveParameterTable.maxNameLength;
  EXPECT_EQ(width, 12);  // Gbk("最后一个参数")
  // Rows store the game address of their value. Single 6 lies 28 (0x1C) bytes into the image at
  // 0x035F9BD4, which is 0x035F9BF0.
  EXPECT_EQ(view.rows[0].stored, 0x035F9BF0);
  EXPECT_EQ(view.rows[0].text, FormatListRow({Gbk("第六"), "", 1500, 0}, width));
  EXPECT_EQ(view.rows[1].stored, 0x035F9BF0 + 8);
  EXPECT_EQ(view.rows[1].text, FormatListRow({"Attack", "", 750, 0}, width));
  // Pair j's value lies at image offset 36 + 8(j − 1), which is 0x035F9BF0 + 8j. For pair 467 that
  // is +3736.
  EXPECT_EQ(view.rows[467].stored, 0x035F9BF0 + 3736);
  EXPECT_EQ(view.rows[467].text, FormatListRow({Gbk("最后一个参数"), "", 15, 0}, width));
  for (int j = 1; j <= 467; ++j) {
    EXPECT_EQ(view.rows[j].stored, 0x035F9BF0 + 8 * j) << "pair " << j;
    EXPECT_EQ(app.liveParameterTable.pairs[j - 1].value, SyntheticPairValue(j)) << "pair " << j;
  }
  // Singles 1..5 are neither read nor listed.
  ASSERT_EQ(app.liveParameterTable.singles.size(), 6u);
  // Unread singles stay default-constructed entries, while the table still holds six of them.
  EXPECT_EQ(app.liveParameterTable.singles[0], ParameterEntry());
  EXPECT_FALSE(view.IsEnabled(Command::kOpen));
  EXPECT_TRUE(view.IsEnabled(Command::kDetach));
  EXPECT_TRUE(view.IsEnabled(Command::kAttach));
  // Save stays disabled until an edit is pending.
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  // One read for the whole table.
  ASSERT_EQ(game().log().size(), 1u);
  EXPECT_EQ(game().log()[0].address, 0x035F9BF0u);
  // A single read covers single 6 through the last pair's value: 3768 − 28 = 3740 bytes.
  EXPECT_EQ(game().log()[0].size, 3740u);
}

TEST_F(LiveModeTest, HoverShowsTheLiveComments) {
  AttachToSynthetic();
  view.mouseOverList = true;
  view.Select({0});
  // The hover tick shows the comment of the selected row; the mouse must be over the list.
  Tick(TimerId::kHover);
  EXPECT_EQ(view.hoverCaption, Gbk("六号说明"));
  view.Select({1});
  Tick(TimerId::kHover);
  EXPECT_EQ(view.hoverCaption, Gbk("一号"));
  // Index 468 is one past the last row and gives no comment.
  EXPECT_EQ(HoverComment(app, 468), "");
}

// A second attach while attached reads nothing and keeps the list.
TEST_F(LiveModeTest, ASecondAttachOrAnAttachBesideAFileDoesNothing) {
  AttachToSynthetic();
  game().ClearLog();
  Attach();
  EXPECT_TRUE(game().log().empty());
  EXPECT_EQ(view.rows.size(), 468u);
  EXPECT_TRUE(view.messages.empty());

  Run(Command::kDetach);
  // The open command answered with no file.
  view.openFileAnswers.push_back(std::nullopt);
  Run(Command::kOpen);
  // After that open the source mode is kFile, and an attach from there lists nothing.
  Attach();
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
  EXPECT_TRUE(view.rows.empty());
}

// Another process under the game's name, listed first, whose table holds
// other values: what a test meets beside a player's running game.
class ChosenGameTest : public LiveModeTest {
 protected:
  // Id of the process that shares the game's name and is listed before it.
  static constexpr std::int32_t kOtherId = 17;

  // Maps the other process at the same image address, with every byte XOR 0x5A, so its values
  // differ from the synthetic ones and a read from the wrong process shows.
  void StartOtherGameFirst() {
    std::string image = SyntheticParameterImage();
    for (char& byte : image) byte = static_cast<char>(byte ^ 0x5A);
    game().AddProcess("San12.exe", kOtherId, 1);
    game().Map(kOtherId, kImageAddress, image.size(), PageProtection::kReadWrite);
    game().Poke(kOtherId, kImageAddress, image);
  }

  // Counts the logged transfers that went to process `id`.
  std::size_t TransfersTo(std::int32_t id) const {
    std::size_t count = 0;
    for (const auto& transfer : fake().log()) count += transfer.process.id == id ? 1 : 0;
    return count;
  }

  // game() is non-const, so the const helpers reach the log through a const_cast.
  const FakeProcessMemory& fake() const { return const_cast<ChosenGameTest*>(this)->game(); }
};

// Name lookup picks the first process listed. Setting chosenProcessId makes the next attach and
// the save reach only that process.
TEST_F(ChosenGameTest, AttachingReachesOnlyTheChosenProcessWhateverRunsUnderTheGamesName) {
  StartOtherGameFirst();
  AttachToSynthetic();  // found by name: the other one, listed first
  ASSERT_EQ(app.gameTarget.processId, kOtherId);
  Run(Command::kDetach);
  game().ClearLog();
  view.messages.clear();

  app.gameTarget.chosenProcessId = kGameId;
  Attach();
  EXPECT_TRUE(view.messages.empty());
  ASSERT_EQ(view.rows.size(), 468u);
  EXPECT_EQ(app.gameTarget.processId, kGameId);
  EXPECT_EQ(app.liveParameterTable.pairs[0].value, SyntheticPairValue(1));
  EditRow(1, "-4321");
  Run(Command::kSave);
  // kAnchor + 8 is pair 1's value, the word shown on row 1.
  EXPECT_EQ(PeekInt32(kAnchor + 8), -4321);
  EXPECT_EQ(TransfersTo(kOtherId), 0u);
}

// A chosen id with no process behind it reports the game as not running, with no fallback to name
// lookup and no transfer to the other process.
TEST_F(ChosenGameTest, AChosenProcessThatDoesNotRunIsAGameThatIsNotRunning) {
  StartOtherGameFirst();
  app.gameTarget.chosenProcessId = 999;
  Attach();
  EXPECT_EQ(view.messages, std::vector<std::string>{Gbk("游戏尚未运行")});
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(TransfersTo(kOtherId), 0u);
}

// A chosen id is attached even when the process's name differs from the game's.
TEST_F(ChosenGameTest, AChosenProcessIsAttachedUnderAnyName) {
  game().AddProcess("Game-copy.exe", 88, 5);
  game().Map(88, kImageAddress, 3768, PageProtection::kReadWrite);
  game().Poke(88, kImageAddress, SyntheticParameterImage());
  app.gameTarget.chosenProcessId = 88;
  Attach();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.rows.size(), 468u);
  EXPECT_EQ(app.gameTarget.processId, 88);
}

// With the table's pages unmapped, the attach reports one message with the read-failure prefix and
// leaves no source.
TEST_F(LiveModeTest, UnreadableGameMemoryIsReportedAndLeavesNoSource) {
  StartGame(SyntheticParameterImage());
  game().Unmap(kGameId, kImageAddress, 3768);
  Attach();
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string prefix = Gbk("无法读取游戏内存：");
  EXPECT_EQ(view.messages[0].substr(0, prefix.size()), prefix);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(view.IsEnabled(Command::kOpen));
  EXPECT_FALSE(view.IsEnabled(Command::kDetach));
}

// An access-denied failure gives a message that mentions insufficient permission.
TEST_F(LiveModeTest, RefusedAccessSaysWhatToDo) {
  StartGame(SyntheticParameterImage());
  game().FailEveryTransfer(Status::Code::kAccessDenied);
  Attach();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find(Gbk("权限不足")), std::string::npos) << view.messages[0];
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
}

TEST_F(LiveModeTest, SavingWritesEachPendingValueAtItsAddressAndNothingElse) {
  AttachToSynthetic();
  EditRow(0, "-1");
  EditRow(467, "31337");
  // Edits reach the game only on save.
  EXPECT_EQ(PeekInt32(0x035F9BF0), 1500);  // nothing written before saving
  const std::string settingsBefore = testing::ReadFileBytes(SettingsFile());
  game().ClearLog();
  Run(Command::kSave);
  EXPECT_EQ(PeekInt32(0x035F9BF0), -1);
  EXPECT_EQ(PeekInt32(0x035F9BF0 + 3736), 31337);
  // Exactly two 4-byte writes, in row order, and nothing else.
  ASSERT_EQ(game().log().size(), 2u);
  EXPECT_EQ(game().log()[0].address, 0x035F9BF0u);
  EXPECT_EQ(game().log()[0].size, 4u);
  EXPECT_EQ(game().log()[1].address, 0x035F9BF0u + 3736);
  // The 28 bytes before single 6 stay as they were.
  EXPECT_EQ(game().Peek(kGameId, kImageAddress, 3768).substr(0, 28),
            SyntheticParameterImage().substr(0, 28));
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  // No file is touched in live mode: no backup beside the program, and the
  // settings file as it was.
  EXPECT_FALSE(FileExists(programDirectory.File("AdjustParam.dat.bak")));
  EXPECT_EQ(testing::ReadFileBytes(SettingsFile()), settingsBefore);
  EXPECT_TRUE(view.messages.empty());
}

// The second of three writes fails. The first and third land, and 1000 is pair 2's unchanged
// synthetic value.
TEST_F(LiveModeTest, AValueThatCannotBeWrittenStaysPending) {
  AttachToSynthetic();
  EditRow(1, "11");
  EditRow(2, "22");
  EditRow(3, "33");
  game().FailNthWrite(2);
  Run(Command::kSave);
  EXPECT_EQ(PeekInt32(0x035F9BF0 + 8), 11);
  EXPECT_EQ(PeekInt32(0x035F9BF0 + 16), 1000);
  EXPECT_EQ(PeekInt32(0x035F9BF0 + 24), 33);
  // Only the edit that failed to write stays pending, and save stays enabled for it.
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].value, 22);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
  // With the refused write's reason.
  EXPECT_EQ(view.messages, std::vector<std::string>{WithReason(Gbk("有1项修改未能写入，已保留待保存"),
                                                               kFakeUnreachableReason)});
}

// For each fault case, an edit counts as pending exactly when its value did not reach the game,
// and the message counts the unwritten ones.
TEST_F(LiveModeTest, AGameThatFailsOrExitsBetweenTwoWritesLosesNoEditAndClaimsNone) {
  // Rows 1..3 (pairs 1..3), each changed; every write fails in turn, or the
  // game exits after it.
  struct Fault {
    const char* what;
    int n;
    bool exits;
  };
  const Fault faults[] = {{"write 1 fails", 1, false}, {"write 2 fails", 2, false},
                          {"write 3 fails", 3, false}, {"exits after write 1", 1, true},
                          {"exits after write 2", 2, true}};
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    // Each case starts a fresh game and attaches anew, after DetachDiscarding at the end of the
    // previous case.
    StartGame(testing::SyntheticParameterImage());
    view.messages.clear();
    Attach();
    const std::int32_t values[] = {-11, -22, -33};
    for (int row = 1; row <= 3; ++row) EditRow(row, std::to_string(values[row - 1]));
    if (fault.exits) {
      game().EndProcessAfterNthWrite(kGameId, fault.n);
    } else {
      game().FailNthWrite(fault.n);
    }
    const Outcome saved = Run(Command::kSave);
    // Faults are cleared before the checks, so PeekInt32 and later cases are not affected.
    game().ClearFaults();
    std::size_t written = 0;
    for (int row = 1; row <= 3; ++row) {
      // Row r's value lies at kAnchor + 8r.
      const TargetAddress address = kAnchor + 8 * static_cast<TargetAddress>(row);
      const std::int32_t now = PeekInt32(address);
      bool pending = false;
      // Pending edits are matched to a row by their location, which is the game address.
      for (const ParameterEntry& edit : app.pendingEdits) pending |= edit.location == static_cast<std::int32_t>(address);
      // Pending exactly when not in the game.
      EXPECT_EQ(pending, now != values[row - 1]) << "row " << row;
      written += pending ? 0 : 1;
    }
    // When the game exits after write n, n writes land. When one write fails, the other two still
    // land.
    const std::size_t expectedWritten = fault.exits ? static_cast<std::size_t>(fault.n)
                                                    : 2u;  // every write but the failing one
    EXPECT_EQ(written, expectedWritten);
    EXPECT_TRUE(saved.failed());
    // The reason: the game has exited, or the refused write's.
    EXPECT_EQ(view.messages.back(),
              WithReason(testing::Gbk("有" + std::to_string(3 - written) + "项修改未能写入，已保留待保存"),
                         fault.exits ? Text(TextId::kReasonProcessGone) : kFakeUnreachableReason));
    DetachDiscarding();
  }
}

// ReplaceGame puts a new process under the same id. The save must make no write (pair 1 keeps
// 750), keep the edit pending and say the game has exited.
TEST_F(LiveModeTest, SavingNeverReachesAProcessThatTookTheGamesId) {
  AttachToSynthetic();
  EditRow(1, "11");
  ReplaceGame(SyntheticParameterImage());
  Run(Command::kSave);
  EXPECT_EQ(PeekInt32(0x035F9BF0 + 8), 750);
  EXPECT_EQ(game().SuccessfulWrites(), 0u);
  EXPECT_EQ(view.messages, std::vector<std::string>{Gbk("有1项修改未能写入，已保留待保存\n游戏进程已退出")});
  EXPECT_EQ(app.pendingEdits.size(), 1u);
}

// Save, memory items, the repair and a repair tick after detach all reuse the one link made by the
// attach; linksMade stays 1.
TEST_F(LiveModeTest, EveryGameAccessAfterTheAttachGoesThroughItsLink) {
  AttachToSynthetic();
  EditRow(1, "11");
  Run(Command::kSave);
  Run(Command::kMemoryItems);
  Run(Command::kCoordinateRepair);
  Tick(TimerId::kRepair);
  Run(Command::kDetach);
  Tick(TimerId::kRepair);
  EXPECT_EQ(PeekInt32(0x035F9BF0 + 8), 11);
  EXPECT_GT(game().log().size(), 4u);
  EXPECT_EQ(game().linksMade(), 1u);
}

TEST_F(LiveModeTest, DetachingDiscardsEditsAndALaterAttachShowsTheGame) {
  AttachToSynthetic();
  EditRow(1, "5");
  DetachDiscarding();
  EXPECT_TRUE(view.rows.empty());
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  // Detaching also clears the edit-confirmation state.
  EXPECT_EQ(app.sourceState.editConfirmed, 0);
  EXPECT_TRUE(app.liveParameterTable.pairs.empty());
  EXPECT_TRUE(view.IsEnabled(Command::kAttach));
  EXPECT_TRUE(view.IsEnabled(Command::kOpen));
  EXPECT_FALSE(view.IsEnabled(Command::kDetach));
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  Attach();
  EXPECT_EQ(view.rows[1].text, FormatListRow({"Attack", "", 750, 0}, app.liveParameterTable.maxNameLength));
}

// In file mode, detach closes the file and empties its table; a second detach leaves the source
// mode at kNone.
TEST_F(LiveModeTest, DetachingAFileClosesItAndDetachingTwiceIsHarmless) {
  OpenFile(WriteParameterFile(SyntheticParameterImage()));
  ASSERT_TRUE(app.openFileSlots.parameterFile.IsOpen());
  Run(Command::kDetach);
  EXPECT_FALSE(app.openFileSlots.parameterFile.IsOpen());
  EXPECT_TRUE(app.fileParameterTable.pairs.empty());
  EXPECT_EQ(app.fileParameterTable.maxNameLength, 0);
  Run(Command::kDetach);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
}

// With no source and with a file, the switch only shows the not-attached message and starts no
// timer. While attached, it toggles the check mark and a 1000 ms timer.
TEST_F(LiveModeTest, TheRepairSwitchWorksOnlyWhileAttached) {
  Run(Command::kCoordinateRepair);  // no source
  OpenFile(WriteParameterFile(SyntheticParameterImage()));
  Run(Command::kCoordinateRepair);  // a file
  EXPECT_EQ(view.messages, (std::vector<std::string>{Text(TextId::kMsgNotAttached),
                                                     Text(TextId::kMsgNotAttached)}));
  EXPECT_FALSE(view.IsRepairChecked());
  EXPECT_EQ(view.TimerPeriod(TimerId::kRepair), 0);

  Run(Command::kDetach);
  AttachToSynthetic();
  Run(Command::kCoordinateRepair);
  EXPECT_TRUE(view.IsRepairChecked());
  EXPECT_EQ(view.TimerPeriod(TimerId::kRepair), 1000);
  Run(Command::kCoordinateRepair);
  EXPECT_FALSE(view.IsRepairChecked());
  EXPECT_EQ(view.TimerPeriod(TimerId::kRepair), 0);
}

// Detach leaves the repair checked and its timer running. Toggling it again is refused until
// another attach.
TEST_F(LiveModeTest, DetachingLeavesTheRepairTicking) {
  AttachToSynthetic();
  Run(Command::kCoordinateRepair);
  Run(Command::kDetach);
  EXPECT_TRUE(view.IsRepairChecked());
  EXPECT_EQ(view.TimerPeriod(TimerId::kRepair), 1000);
  Run(Command::kCoordinateRepair);  // refused until attached again
  EXPECT_TRUE(view.IsRepairChecked());
  EXPECT_EQ(view.messages.back(), Text(TextId::kMsgNotAttached));
}

// The stock image equals the synthetic one, while the game holds 1 for single 6 and 2 for pair 1.
// Row 1 is edited to 99, then rows 0 and 1 are restored to stock.
TEST_F(LiveModeTest, RestoringRows0And1GivesTheirGameAddresses) {
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), SyntheticParameterImage()};
  std::string edited = testing::WithInt32At(SyntheticParameterImage(), 28, 1);  // single 6
  edited = testing::WithInt32At(std::move(edited), 36, 2);                     // pair 1
  StartGame(edited);
  Attach();
  EditRow(1, "99");
  view.Select({0, 1});
  Run(Command::kRestoreStock);
  EXPECT_TRUE(view.messages.empty());
  const std::int32_t width = app.liveParameterTable.maxNameLength;
  EXPECT_EQ(view.rows[0].text, FormatListRow({"LP6", "", 1500, 0}, width));
  EXPECT_EQ(view.rows[1].text, FormatListRow({"LP[1]", "", 750, 0}, width));
  ASSERT_EQ(app.pendingEdits.size(), 2u);
  // Row 1's existing edit keeps its place (0x035F9BD4 + 36 = 0x035F9BF8) with the stock value 750.
  // Row 0's restore comes second.
  EXPECT_EQ(app.pendingEdits[0].location, 36 + 0x035F9BD4);  // the edit's place, now stock
  EXPECT_EQ(app.pendingEdits[0].value, 750);
  EXPECT_EQ(app.pendingEdits[1].location, 0x035F9BF0);
  EXPECT_EQ(app.pendingEdits[1].value, 1500);
  EXPECT_EQ(PeekInt32(0x035F9BF0), 1);  // nothing reaches the game before saving
  Run(Command::kSave);
  EXPECT_EQ(PeekInt32(0x035F9BF0), 1500);
  EXPECT_EQ(PeekInt32(0x035F9BF0 + 8), 750);
}

// A repair tick with the repair switched off stops a running timer.
TEST_F(LiveModeTest, ATickWithTheRepairOffStopsTheTimer) {
  view.SetTimerPeriod(TimerId::kRepair, 1000);
  Tick(TimerId::kRepair);
  EXPECT_EQ(view.TimerPeriod(TimerId::kRepair), 0);
}

}  // namespace
}  // namespace tarnwick
