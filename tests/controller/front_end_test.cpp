// A front end without any list widget, driving the core only through the
// controller: the shape the command line takes.
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"
#include "support/fake_process_memory.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/script_front_end.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Int32At;
using testing::ReadFileBytes;
using testing::ScriptFrontEnd;
using testing::SyntheticParameterImage;
using testing::WithInt32At;
using testing::WriteFileBytes;

// Process id the fake game runs under; every Map, Poke and Peek below names it.
constexpr std::int32_t kGameId = 77;
// Where the parameter image sits in the fake game's memory, so pair 1's value lies at
// kImageAddress + 36, the same offset it has in the file.
constexpr TargetAddress kImageAddress = 0x035F9BD4;

TEST(ScriptFrontEndTest, EditAndSaveAFile) {
  testing::TempDir dir;
  // Stands as process memory for a test that works on a file alone.
  testing::UntouchedProcessMemory noGame;
  const std::string path = dir.File("AdjustParam.dat");
  WriteFileBytes(path, SyntheticParameterImage());
  ScriptFrontEnd front(noGame, dir.path());

  ASSERT_TRUE(front.Open(path).done());
  ASSERT_EQ(front.app().listRows.size(), 473u);
  // Rows 0 and 6 hold the values at file offsets 8 and 36, so one call queues two pending edits,
  // and Save writes both.
  EXPECT_TRUE(front.SetValue({0, 6}, "-9").done());  // single 1 and pair 1
  EXPECT_EQ(front.app().listRows[6].entry.value, -9);
  EXPECT_EQ(front.app().pendingEdits.size(), 2u);
  EXPECT_TRUE(front.Save().done());

  std::string expected = WithInt32At(SyntheticParameterImage(), 8, -9);
  expected = WithInt32At(expected, 36, -9);
  EXPECT_EQ(ReadFileBytes(path), expected);
  // Save keeps the file's previous bytes in a .bak copy beside it.
  EXPECT_EQ(ReadFileBytes(dir.File("AdjustParam.dat.bak")), SyntheticParameterImage());
  EXPECT_TRUE(front.messages().empty());
  // Nothing is pending, so a second save is refused rather than repeated.
  EXPECT_EQ(front.Save().kind, Outcome::Kind::kRefused);
}

class ScriptFrontEndLiveTest : public ::testing::Test {
 protected:
  // Builds the fake game: the image in a read-write region, plus two read-execute regions,
  // 0x479000 to 0x479FFF and 0x51E000 to 0x51FFFF, which hold every address the memory-items test
  // patches.
  ScriptFrontEndLiveTest() {
    game_.AddProcess("San12.exe", kGameId, 5);
    game_.Map(kGameId, kImageAddress, 3768, testing::PageProtection::kReadWrite);
    game_.Poke(kGameId, kImageAddress, SyntheticParameterImage());
    game_.Map(kGameId, 0x479000, 0x1000, testing::PageProtection::kReadExecute);
    game_.Map(kGameId, 0x51E000, 0x2000, testing::PageProtection::kReadExecute);
  }

  testing::TempDir dir_;
  testing::FakeProcessMemory game_;
};

TEST_F(ScriptFrontEndLiveTest, AttachAndSaveIntoTheGame) {
  ScriptFrontEnd front(game_, dir_.path());
  ASSERT_TRUE(front.Attach().done());
  // Attaching lists 468 rows, fewer than the 473 a file gives.
  ASSERT_EQ(front.app().listRows.size(), 468u);
  EXPECT_TRUE(front.SetValue({1}, "4321").done());  // pair 1
  EXPECT_TRUE(front.Save().done());
  EXPECT_EQ(Int32At(game_.Peek(kGameId, kImageAddress + 36, 4), 0), 4321);
  EXPECT_TRUE(front.messages().empty());
}

TEST_F(ScriptFrontEndLiveTest, AFailedSaveSaysSoAndKeepsTheEdit) {
  ScriptFrontEnd front(game_, dir_.path());
  ASSERT_TRUE(front.Attach().done());
  EXPECT_TRUE(front.SetValue({1}, "4321").done());
  // The process ends after the edit is queued, so Save finds no game to write to.
  game_.EndProcess(kGameId);
  const Outcome saved = front.Save();
  EXPECT_TRUE(saved.failed());
  EXPECT_EQ(saved.message, TextId::kMsgEditsNotWritten);
  // The single argument is the count of edits left unwritten: here, the one pending edit.
  EXPECT_EQ(saved.args, std::vector<std::string>{"1"});
  // Why: the game is gone, which a command line tells apart from I/O.
  EXPECT_TRUE(saved.cause.IsGameUnreachable()) << saved.cause.reason();
  // The failed write leaves the edit pending, so it is not lost.
  EXPECT_EQ(front.app().pendingEdits.size(), 1u);
}

TEST_F(ScriptFrontEndLiveTest, MemoryItemsApplyWritesTheGame) {
  ScriptFrontEnd front(game_, dir_.path());
  ASSERT_TRUE(front.Attach().done());
  MemoryItemsBoxes shown;
  // The first box goes out as two bytes at each of four addresses, so -1 gives FF FF. The second
  // box is a 32-bit value at 0x51F1CC, and the third is a scaled 32-bit value at 0x479250.
  EXPECT_TRUE(front.ApplyMemoryItems({"-1", "2147483647", "25"}, &shown).done());
  for (TargetAddress address : {0x51F1DCu, 0x51F1E3u, 0x51ECCCu, 0x51ECD3u}) {
    EXPECT_EQ(game_.Peek(kGameId, address, 2), std::string("\xFF\xFF", 2)) << address;
  }
  EXPECT_EQ(Int32At(game_.Peek(kGameId, 0x51F1CC, 4), 0), 2147483647);
  EXPECT_EQ(Int32At(game_.Peek(kGameId, 0x479250, 4), 0), 536870911);
  // Truncation leaves the shown rate just under the 25 typed.
  EXPECT_EQ(shown.woundedRate, "24.99999995925");
  EXPECT_TRUE(front.messages().empty());
}

TEST(ScriptFrontEndRefusalTest, MemoryItemsWithoutTheGameFailWithTheirMessage) {
  testing::TempDir dir;
  testing::UntouchedProcessMemory noGame;
  ScriptFrontEnd front(noGame, dir.path());
  MemoryItemsBoxes shown;
  // With no game, the apply fails: the cause reports the game unreachable, and one message reaches
  // the front end.
  const Outcome outcome = front.ApplyMemoryItems({"1", "1", "1"}, &shown);
  EXPECT_TRUE(outcome.failed());
  EXPECT_TRUE(outcome.cause.IsGameUnreachable());
  EXPECT_EQ(front.messages(), std::vector<std::string>{testing::Gbk("未打开游戏或未AttchtoSan12")});
}

}  // namespace
}  // namespace tarnwick
