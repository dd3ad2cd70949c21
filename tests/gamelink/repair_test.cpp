// The coordinate repair's ticks against a fake game holding a battlefield
// table behind the game's pointer chains.
#include "gamelink/coordinate_repair.hpp"

#include <gtest/gtest.h>

#include "shell/system_texts.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::FakeProcessMemory;
using testing::PageProtection;

constexpr TargetAddress kTableRoot = 0x032A9F24;
constexpr TargetAddress kStateRoot = 0x032A9F14;
constexpr TargetAddress kChain = 0x20000000;  // where the chain's links live
constexpr TargetAddress kTable = 0x30000100;  // record 0
constexpr TargetAddress kStride = 0x658;
constexpr int kRecords = 16;

// Offsets of the coordinate words, compared pair first.
constexpr TargetAddress kFirstAxis[] = {0x40, 0x38, 0x5C, 0x64, 0x28};
constexpr TargetAddress kSecondAxis[] = {0x44, 0x3C, 0x60, 0x68, 0x2C};
constexpr TargetAddress kPresence = 0xC;

class RepairTest : public testing::LiveFixture {
 protected:
  void SetUp() override {
    StartGame(testing::SyntheticParameterImage());
    game().Map(kGameId, kTableRoot & ~0xFFFu, 0x1000, PageProtection::kReadWrite);
    game().Map(kGameId, kChain, 0x1000, PageProtection::kReadWrite);
    // 0x032A9F24 -> link1; [link1 + 0x14] -> link2; [link2 + 8] -> link3; [link3 + 4] = table.
    PokeInt32(kTableRoot, kChain);
    PokeInt32(kChain + 0x14, kChain + 0x100);
    PokeInt32(kChain + 0x100 + 0x8, kChain + 0x200);
    // 0x032A9F14 -> state block; [block + 0xB0] = state.
    PokeInt32(kStateRoot, kChain + 0x400);
    SetState(900000);
    UseTableAt(kTable);
    Attach();
    ASSERT_EQ(app.sourceState.sourceMode, SourceMode::kLive);
    Run(Command::kCoordinateRepair);
    game().ClearLog();
  }

  // Puts a battlefield table at `base`, where the chain leads, with every
  // record where record 0 is: nothing to repair.
  void UseTableAt(TargetAddress base) {
    table_ = base;
    game().Map(kGameId, base, kStride * kRecords, PageProtection::kReadWrite);
    PokeInt32(kChain + 0x200 + 0x4, static_cast<std::int32_t>(base));
    for (int r = 0; r < kRecords; ++r) {
      for (int k = 0; k < 5; ++k) {
        SetWord(r, kFirstAxis[k], 5000000 + k);
        SetWord(r, kSecondAxis[k], 7000000 + k);
      }
    }
    SetWord(0, kPresence, 1);
  }

  TargetAddress Record(int r) const { return table_ + kStride * static_cast<TargetAddress>(r); }
  void SetWord(int record, TargetAddress offset, std::int32_t value) {
    PokeInt32(Record(record) + offset, value);
  }
  std::int32_t Word(int record, TargetAddress offset) const { return PeekInt32(Record(record) + offset); }
  void SetState(std::int32_t state) { PokeInt32(kChain + 0x400 + 0xB0, state); }

  TargetAddress table_ = kTable;

  std::size_t SuccessfulWrites() { return game().SuccessfulWrites(); }

  // Ends the game and starts another process under its id, with the same
  // memory: what a system that reuses ids may do.
  void ReplaceGameKeepingItsMemory() {
    const std::string table = game().Peek(kGameId, kTable & ~0xFFFu, 0x7000);
    const std::string chain = game().Peek(kGameId, kChain, 0x1000);
    const std::string roots = game().Peek(kGameId, kTableRoot & ~0xFFFu, 0x1000);
    ReplaceGame(testing::SyntheticParameterImage());
    game().Map(kGameId, kTable & ~0xFFFu, 0x7000, PageProtection::kReadWrite);
    game().Poke(kGameId, kTable & ~0xFFFu, table);
    game().Map(kGameId, kChain, 0x1000, PageProtection::kReadWrite);
    game().Poke(kGameId, kChain, chain);
    game().Map(kGameId, kTableRoot & ~0xFFFu, 0x1000, PageProtection::kReadWrite);
    game().Poke(kGameId, kTableRoot & ~0xFFFu, roots);
  }

  // True if every word of the axis in `record` equals record 0's.
  bool AxisLikeReference(int record, const TargetAddress (&axis)[5]) const {
    for (TargetAddress offset : axis) {
      if (Word(record, offset) != Word(0, offset)) return false;
    }
    return true;
  }
};

TEST_F(RepairTest, TheThresholdIsStrict) {
  struct Case {
    std::int32_t reference;
    std::int32_t record;
    bool repaired;
  };
  const Case cases[] = {
      {5000000, 4000000, false},   // exactly 1,000,000 apart
      {5000000, 3999999, true},    // 1,000,001
      {5000000, 6000000, false},
      {5000000, 6000001, true},
      {-600000, 600000, true},     // negative coordinates
      {2147483647, -2147483647 - 1, true},  // no overflow in the difference
  };
  for (const auto& c : cases) {
    SetWord(0, kFirstAxis[0], c.reference);
    SetWord(8, kFirstAxis[0], c.record);
    SetWord(8, kFirstAxis[1], 123);  // a word of the group that differs
    Tick(TimerId::kRepair);
    EXPECT_EQ(Word(8, kFirstAxis[1]) == Word(0, kFirstAxis[1]), c.repaired)
        << c.reference << " vs " << c.record;
    EXPECT_EQ(AxisLikeReference(8, kFirstAxis), c.repaired) << c.reference << " vs " << c.record;
  }
}

TEST_F(RepairTest, TheAxesAreDecidedIndependently) {
  SetWord(9, kSecondAxis[0], 9000001);  // second axis drifted by 2,000,001
  SetWord(9, kSecondAxis[4], 1);
  SetWord(9, kFirstAxis[2], 42);        // first axis: compared word within range
  Tick(TimerId::kRepair);
  EXPECT_TRUE(AxisLikeReference(9, kSecondAxis));
  EXPECT_EQ(Word(9, kFirstAxis[2]), 42);
  EXPECT_EQ(SuccessfulWrites(), 5u);
}

TEST_F(RepairTest, Records8To13AreRepairedAndNoOthers) {
  for (int r = 1; r < kRecords; ++r) SetWord(r, kFirstAxis[0], -9000000);
  Tick(TimerId::kRepair);
  for (int r = 1; r < kRecords; ++r) {
    const bool checked = r >= 8 && r <= 13;
    EXPECT_EQ(Word(r, kFirstAxis[0]) == Word(0, kFirstAxis[0]), checked) << "record " << r;
  }
  // Record 13 lies 0x5278 bytes after record 0.
  bool wroteRecord13 = false;
  for (const auto& transfer : game().log()) {
    if (transfer.kind != FakeProcessMemory::TransferKind::kWrite) continue;
    EXPECT_GE(transfer.address, Record(8));
    EXPECT_LT(transfer.address, Record(14));
    wroteRecord13 |= transfer.address == kTable + 0x5278 + kFirstAxis[0];
  }
  EXPECT_TRUE(wroteRecord13);
  EXPECT_EQ(SuccessfulWrites(), 6u * 5u);
  EXPECT_EQ(app.unitBaseHex, "30000100");  // upper-case, no leading zeros
}

TEST_F(RepairTest, TheTickSaysWhichRecordsItRepaired) {
  SetWord(9, kFirstAxis[0], 0);
  SetWord(12, kSecondAxis[0], 0);
  SetWord(12, kFirstAxis[0], -3000000);
  const RepairReport report = OnRepairTick(app);
  EXPECT_TRUE(report.examined);
  ASSERT_EQ(report.repaired.size(), 2u);
  EXPECT_EQ(report.repaired[0].index, 9);
  EXPECT_TRUE(report.repaired[0].firstAxis);
  EXPECT_FALSE(report.repaired[0].secondAxis);
  EXPECT_EQ(report.repaired[1].index, 12);
  EXPECT_TRUE(report.repaired[1].firstAxis);
  EXPECT_TRUE(report.repaired[1].secondAxis);
  // Nothing left to repair: examined, nothing repaired.
  const RepairReport again = OnRepairTick(app);
  EXPECT_TRUE(again.examined);
  EXPECT_TRUE(again.repaired.empty());
  // Outside a battle the records are not examined.
  SetState(1);
  EXPECT_FALSE(OnRepairTick(app).examined);
}

TEST_F(RepairTest, AGameThatExitsOrFailsMidTickIsLeftWithWholeWordsAndNothingSaid) {
  // Records 8 and 11 drifted on both axes: 20 writes in a tick. Each write
  // fails in turn, or the game exits after it.
  for (int n = 1; n <= 20; n += 3) {
    for (bool exits : {false, true}) {
      SCOPED_TRACE("write " + std::to_string(n) + (exits ? ": the game exits after it" : " fails"));
      UseTableAt(kTable);
      for (int record : {8, 11}) {
        for (int k = 0; k < 5; ++k) {
          SetWord(record, kFirstAxis[k], -k);
          SetWord(record, kSecondAxis[k], -10 - k);
        }
      }
      game().ClearLog();
      if (exits) {
        game().EndProcessAfterNthWrite(kGameId, n);
      } else {
        game().FailNthWrite(n);
      }
      const RepairReport report = OnRepairTick(app);
      game().ClearFaults();
      EXPECT_TRUE(view.messages.empty()) << "a tick never shows a message";
      // Every word is the record's own or record 0's, never anything else.
      for (int record : {8, 11}) {
        for (int k = 0; k < 5; ++k) {
          const std::int32_t x = Word(record, kFirstAxis[k]);
          const std::int32_t y = Word(record, kSecondAxis[k]);
          EXPECT_TRUE(x == -k || x == Word(0, kFirstAxis[k])) << record << "/" << k << ": " << x;
          EXPECT_TRUE(y == -10 - k || y == Word(0, kSecondAxis[k])) << record << "/" << k << ": " << y;
        }
      }
      if (exits) {
        EXPECT_EQ(SuccessfulWrites(), static_cast<std::size_t>(n)) << "nothing after the exit";
      } else {
        EXPECT_EQ(SuccessfulWrites(), 19u) << "a failed write stops nothing else";
      }
      EXPECT_TRUE(report.examined);
      // The game has exited: revive it for the next case.
      if (exits) {
        ReplaceGameKeepingItsMemory();
        // A new game: attached anew; the repair stays on.
        Run(Command::kDetach);
        Attach();
      }
    }
  }
}

TEST_F(RepairTest, APresenceWordOfZeroExaminesNoRecord) {
  SetWord(0, kPresence, 0);
  SetWord(8, kFirstAxis[0], 0);
  Tick(TimerId::kRepair);
  EXPECT_EQ(Word(8, kFirstAxis[0]), 0);
  EXPECT_EQ(SuccessfulWrites(), 0u);
}

TEST_F(RepairTest, ABrokenChainStopsTheTick) {
  SetWord(8, kFirstAxis[0], 0);
  PokeInt32(kChain + 0x100 + 0x8, 0x00000010);  // the third link points nowhere
  Tick(TimerId::kRepair);
  EXPECT_EQ(app.unitBaseHex, "FFFFFFFF");
  EXPECT_EQ(SuccessfulWrites(), 0u);
  EXPECT_EQ(Word(8, kFirstAxis[0]), 0);
}

TEST_F(RepairTest, OutsideABattleNothingBeyondTheStateIsRead) {
  SetWord(8, kFirstAxis[0], 0);
  SetState(899999);
  Tick(TimerId::kRepair);
  // Four reads for the table chain, two for the state chain, nothing else.
  EXPECT_EQ(game().log().size(), 6u);
  EXPECT_EQ(Word(8, kFirstAxis[0]), 0);
}

TEST_F(RepairTest, AReferenceWordThatCannotBeReadIsNotWritten) {
  // Record 0 ends 0x60 bytes into a page that is then taken away: its words
  // at 0x60, 0x64 and 0x68 cannot be read, all others can.
  UseTableAt(0x40000FA0);
  SetWord(10, kFirstAxis[0], 0);
  for (int k = 1; k < 5; ++k) SetWord(10, kFirstAxis[k], -k);
  game().Unmap(kGameId, 0x40001000, 0x1000);
  Tick(TimerId::kRepair);
  EXPECT_EQ(Word(10, 0x40), 5000000);
  EXPECT_EQ(Word(10, 0x38), 5000001);
  EXPECT_EQ(Word(10, 0x5C), 5000002);
  EXPECT_EQ(Word(10, 0x64), -3);  // its reference could not be read: kept
  EXPECT_EQ(Word(10, 0x28), 5000004);
  EXPECT_EQ(SuccessfulWrites(), 4u);
}

TEST_F(RepairTest, APresenceWordThatCannotBeReadSkipsTheRecords) {
  // Record 0's presence word (0xC) lies on a page that is taken away; its
  // coordinates (0x28 on) lie on the next one.
  UseTableAt(0x70000FF0);
  SetWord(8, kFirstAxis[0], 0);
  game().Unmap(kGameId, 0x70000000, 0x1000);
  Tick(TimerId::kRepair);
  EXPECT_EQ(SuccessfulWrites(), 0u);
  EXPECT_EQ(Word(8, kFirstAxis[0]), 0);
}

TEST_F(RepairTest, AGameThatIsNoLongerTheAttachedOneIsLeftAlone) {
  SetWord(8, kFirstAxis[0], 0);
  // The game exits and another process gets its id, with the same memory.
  ReplaceGameKeepingItsMemory();
  Tick(TimerId::kRepair);
  EXPECT_EQ(SuccessfulWrites(), 0u);
  EXPECT_EQ(Word(8, kFirstAxis[0]), 0);
  EXPECT_EQ(app.unitBaseHex, "FFFFFFFF");
}

TEST_F(RepairTest, TheNextAttachLinksTheTicksToTheGameItFinds) {
  ReplaceGameKeepingItsMemory();
  Run(Command::kDetach);
  Attach();
  SetWord(8, kFirstAxis[0], 0);
  Tick(TimerId::kRepair);
  EXPECT_TRUE(AxisLikeReference(8, kFirstAxis));
}

TEST_F(RepairTest, AfterADetachTheTicksGoOnAgainstTheAttachedGame) {
  Run(Command::kDetach);
  SetWord(8, kFirstAxis[0], 0);
  Tick(TimerId::kRepair);
  EXPECT_TRUE(AxisLikeReference(8, kFirstAxis));
}

TEST_F(RepairTest, AnAttachThatFindsNoGameLeavesTheTicksWithoutOne) {
  Run(Command::kDetach);
  app.gameTarget.processName = "Absent.exe";
  Attach();
  ASSERT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgGameNotRunning)});
  // The game of the first attach still runs, but the ticks no longer reach it.
  SetWord(8, kFirstAxis[0], 0);
  Tick(TimerId::kRepair);
  EXPECT_EQ(SuccessfulWrites(), 0u);
  EXPECT_EQ(Word(8, kFirstAxis[0]), 0);
  EXPECT_EQ(app.unitBaseHex, "FFFFFFFF");
}

TEST_F(RepairTest, ATickChecksTheGameOnceThenMakesOnlyItsOwnTransfers) {
  for (int r = 8; r <= 13; ++r) {
    SetWord(r, kFirstAxis[0], 0);
    SetWord(r, kSecondAxis[0], 0);
  }
  const std::size_t links = game().linksMade();
  const std::size_t checks = game().checksMade();
  Tick(TimerId::kRepair);
  EXPECT_EQ(game().linksMade(), links);
  EXPECT_EQ(game().checksMade(), checks + 1);
  // 6 chain reads, then per record 5 reads and 10 words copied.
  const auto& log = game().log();
  ASSERT_EQ(log.size(), 6u + 6u * (5u + 2u * 10u));
  EXPECT_EQ(SuccessfulWrites(), 60u);
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].size, 4u) << "transfer " << i;
    if (log[i].kind != FakeProcessMemory::TransferKind::kWrite) continue;
    // Each word written was read from record 0 just before.
    const auto& read = log[i - 1];
    EXPECT_EQ(read.kind, FakeProcessMemory::TransferKind::kRead) << "transfer " << i;
    EXPECT_EQ(read.address - table_, (log[i].address - table_) % kStride) << "transfer " << i;
  }
}

TEST_F(RepairTest, AfterTheGameExitsTheRepairStopsAndItsCheckMarkGoes) {
  ASSERT_TRUE(app.commandStates.repairOn);
  game().EndProcess(kGameId);
  const RepairReport report = OnRepairTick(app);
  EXPECT_TRUE(report.gameGone);
  EXPECT_EQ(app.unitBaseHex, "FFFFFFFF");
  EXPECT_EQ(SuccessfulWrites(), 0u);
  EXPECT_FALSE(app.commandStates.repairOn);
  EXPECT_FALSE(view.repairChecked);
  EXPECT_EQ(view.timerPeriods[TimerId::kRepair], 0);
  EXPECT_TRUE(view.messages.empty()) << "a tick never shows a message";
}

TEST_F(RepairTest, AGameThatEndsDuringATickIsGoneNotOutOfBattle) {
  // The game ends at the first read of the chain, after the tick found it
  // running.
  game().EndProcessAtNthRead(kGameId, 1);
  const RepairReport report = OnRepairTick(app);
  EXPECT_TRUE(report.gameGone);
  EXPECT_FALSE(report.examined);
  EXPECT_FALSE(app.commandStates.repairOn);
}

TEST(PointerChainTest, ReadPointerChainFollowsEachOffset) {
  testing::FakeProcessMemory memory;
  const auto game = memory.Link(memory.AddProcess("San12.exe", 7, 1));
  memory.Map(7, 0x10000, 0x1000, PageProtection::kReadWrite);
  const auto poke = [&](TargetAddress address, std::int32_t value) {
    memory.Poke(7, address, testing::WithInt32At(std::string(4, '\0'), 0, value));
  };
  poke(0x10000, 0x10100);
  poke(0x10100 + 0x14, 0x10200);
  poke(0x10200 + 0x8, 0x10300);
  poke(0x10300 + 0x4, 1234);
  EXPECT_EQ(ReadPointerChain(*game, "10000", {}), 0x10100);
  EXPECT_EQ(ReadPointerChain(*game, "10000", {"14"}), 0x10200);
  EXPECT_EQ(ReadPointerChain(*game, "10000", {"14", "8", "4"}), 1234);
  EXPECT_EQ(ReadPointerChain(*game, "10000", {"14", "8", "4", "0"}), -1);  // 1234 is unmapped
  EXPECT_EQ(ReadPointerChain(*game, "20000", {"14"}), -1);  // broken at once

  const CoordinateField field{"", "14", "int"};
  const CoordinateField other{"", "14", "short"};
  EXPECT_EQ(ReadField(*game, "10100", field), 0x10200);
  EXPECT_EQ(ReadField(*game, "10100", other), -1);
  EXPECT_EQ(WriteField(*game, "10100", other, 5), 0);
  EXPECT_EQ(WriteField(*game, "10100", field, 5), 1);
  EXPECT_EQ(ReadField(*game, "10100", field), 5);
  EXPECT_EQ(WriteField(*game, "FFFF0000", field, 5), 0);
}

}  // namespace
}  // namespace tarnwick
