// End to end against the stand-in game running as a second process, through
// the front ends' entry points and the platform's process memory: what the
// program writes is checked from the game's own side. The stand-in runs under
// a name of its own, so that these tests never find, and never write into, a
// real game that happens to run on the same machine.
#include <gtest/gtest.h>

#include "controller/commands.hpp"
#include "process/process_memory.hpp"
#include "listedit/list_rows.hpp"
#include "shell/app.hpp"
#include "shell/number_text.hpp"
#include "support/fake_view.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/renamed_standin.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::HexBytes;
using testing::Int32At;
using testing::WithInt32At;

std::string Int32Bytes(std::int32_t value) { return WithInt32At(std::string(4, '\0'), 0, value); }

class StandinGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standin_.problem().empty()) << standin_.problem();
    StartSession(app_);
    app_.gameTarget.processName = standin_.name();
    app_.gameTarget.chosenProcessId = game().id();
    RunCommand(app_, Command::kAttach, view_.selection);
    ASSERT_TRUE(view_.messages.empty()) << view_.messages.front();
    ASSERT_EQ(view_.rows.size(), 468u);
  }

  std::int32_t GameInt32(TargetAddress address) {
    const auto bytes = game().Peek(address, 4);
    EXPECT_TRUE(bytes.has_value()) << game().error();
    return bytes ? Int32At(*bytes, 0) : 0;
  }

  testing::RenamedStandin standin_{"San12-e2e-"};
  // REQUIRES: SetUp found the stand-in running.
  testing::StandinProcess& game() { return standin_.process(); }
  testing::TempDir programDirectory_;
  testing::FakeView view_;
  std::unique_ptr<ProcessMemory> memory_ = CreatePlatformProcessMemory();
  App app_{view_, *memory_, programDirectory_.path()};
};

TEST_F(StandinGameTest, AnEditSavedIntoTheGameLandsAtItsAddress) {
  EXPECT_EQ(app_.gameTarget.processId, game().id());
  EXPECT_EQ(view_.rows[0].stored, 0x035F9BF0);
  EXPECT_EQ(view_.rows[0].text, FormatListRow({"LP6", "", 1500, 0}, 7));
  EXPECT_EQ(view_.rows[1].text, FormatListRow({"LP[1]", "", 750, 0}, 7));

  view_.Select({2});
  view_.editAnswers.push_back(Confirm("-4321"));
  OnListDoubleClicked(app_, view_.selection);
  EXPECT_EQ(GameInt32(0x035F9BF0 + 16), 1000);  // not before saving
  RunCommand(app_, Command::kSave, view_.selection);
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(GameInt32(0x035F9BF0 + 16), -4321);
  EXPECT_EQ(GameInt32(0x035F9BF0 + 8), 750);  // its neighbours unchanged
  EXPECT_EQ(GameInt32(0x035F9BF0 + 24), 800);
}

// The game's own count of its changed bytes, which the test command asks a
// second game beside the tests for at the end of the run.
TEST_F(StandinGameTest, TheGameCountsEveryByteWrittenIntoIt) {
  EXPECT_EQ(game().Command("changes"), "ok 0") << "attaching only reads";
  view_.Select({2});
  view_.editAnswers.push_back(Confirm("-4321"));  // 1000 -> -4321: all four bytes
  OnListDoubleClicked(app_, view_.selection);
  RunCommand(app_, Command::kSave, view_.selection);
  EXPECT_EQ(game().Command("changes"), "ok 4 first=035F9C00");
  // Put back, nothing differs any more.
  ASSERT_TRUE(game().Poke(0x035F9BF0 + 16, Int32Bytes(1000)));
  EXPECT_EQ(game().Command("changes"), "ok 0");
}

TEST_F(StandinGameTest, TheRepairMovesADriftedRecordBackInOneTick) {
  const auto addresses = game().Addresses();
  ASSERT_TRUE(addresses.has_value()) << game().error();
  const TargetAddress record0 = addresses->table;
  const TargetAddress record9 = record0 + 9 * 0x658;
  ASSERT_TRUE(game().Poke(record9 + 0x44, Int32Bytes(-2000000)));
  ASSERT_TRUE(game().Poke(record9 + 0x2C, Int32Bytes(17)));

  RunCommand(app_, Command::kCoordinateRepair, view_.selection);
  ASSERT_EQ(view_.TimerPeriod(TimerId::kRepair), 1000);
  OnTimerTick(app_, TimerId::kRepair, {});
  EXPECT_EQ(GameInt32(record9 + 0x44), GameInt32(record0 + 0x44));
  EXPECT_EQ(GameInt32(record9 + 0x2C), GameInt32(record0 + 0x2C));
  EXPECT_EQ(app_.unitBaseHex, FormatHex(static_cast<std::int32_t>(record0)));
}

TEST_F(StandinGameTest, ApplyingMemoryItemsPatchesTheGamesCode) {
  MemoryItemsBoxes created;
  view_.memoryItemsScript = [&](MemoryItemsDialogLogic& logic, testing::FakeView& view) {
    created = view.memoryItemsBoxes;
    view.memoryItemsBoxes = {"32767", "-7", "50"};
    view.ClickApply(logic);
  };
  RunCommand(app_, Command::kMemoryItems, view_.selection);
  EXPECT_EQ(created, (MemoryItemsBoxes{"15000", "100", "24.99999995925"}));
  EXPECT_TRUE(view_.messages.empty());
  for (TargetAddress address : {0x51F1DCu, 0x51F1E3u, 0x51ECCCu, 0x51ECD3u}) {
    EXPECT_EQ(game().Peek(address, 2), HexBytes("FF 7F")) << std::hex << address;
  }
  EXPECT_EQ(GameInt32(0x51F1CC), -7);
  EXPECT_EQ(game().Peek(0x47924A, 1), HexBytes("4D"));
  EXPECT_EQ(GameInt32(0x479250), 1073741823);  // 0.25 x 4294967295, truncated
  EXPECT_EQ(game().Peek(0x479258, 1), HexBytes("00"));
  EXPECT_EQ(view_.memoryItemsBoxes.woundedRate, "49.99999996508");
  // Patched as code: the pages are still executable and not writable.
  EXPECT_EQ(game().Protection(0x479250), "rx");
  EXPECT_EQ(game().Protection(0x51F1DC), "rx");
}

TEST_F(StandinGameTest, OnceTheGameHasExitedNothingIsTouched) {
  RunCommand(app_, Command::kCoordinateRepair, view_.selection);
  ASSERT_TRUE(game().Exit());
  OnTimerTick(app_, TimerId::kRepair, {});
  EXPECT_EQ(app_.unitBaseHex, "FFFFFFFF");
  view_.Select({1});
  view_.editAnswers.push_back(Confirm("5"));
  OnListDoubleClicked(app_, view_.selection);
  RunCommand(app_, Command::kSave, view_.selection);
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{testing::Gbk("有1项修改未能写入，已保留待保存\n游戏进程已退出")});
  EXPECT_EQ(app_.pendingEdits.size(), 1u);
}

}  // namespace
}  // namespace tarnwick
