// A Linux player's situation: the native program reaches the game running
// under Wine (here the Windows build of the stand-in) by its Linux process
// id, or finds it by its Windows name, and reads and writes its memory at
// the Windows addresses.
#include <gtest/gtest.h>

#include <algorithm>

#include "process/process_memory.hpp"
#include "support/parameter_image.hpp"
#include "support/script_front_end.hpp"
#include "support/temp_dir.hpp"
#include "support/wine_standin.hpp"

namespace tarnwick {
namespace {

constexpr TargetAddress kImageAddress = 0x035F9BD4;

TEST(WineGameTest, TheNativeProgramAttachesToTheGameUnderWineAndSavesIntoIt) {
  testing::WineStandin game;
  if (game.unavailable()) GTEST_SKIP() << game.problem();
  ASSERT_EQ(game.problem(), "");
  const std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  testing::TempDir dir;
  testing::ScriptFrontEnd front(*memory, dir.path());
  front.app().gameTarget.chosenProcessId = game.linuxId();

  const Outcome attached = front.Attach();
  ASSERT_TRUE(attached.done()) << OutcomeMessage(attached);
  // The stand-in's own view of its memory, a thousand bytes at a time.
  std::optional<std::string> image = std::string();
  for (std::size_t at = 0; image && at < 3768; at += 1000) {
    const auto piece = game.process().Peek(kImageAddress + at, std::min<std::size_t>(1000, 3768 - at));
    image = piece ? std::optional<std::string>(*image + *piece) : std::nullopt;
  }
  ASSERT_TRUE(image.has_value()) << game.process().error();
  ASSERT_EQ(front.app().listRows.size(), 468u);
  EXPECT_EQ(front.app().listRows[0].entry.value, testing::Int32At(*image, 28));  // single 6
  for (int j = 1; j <= 467; ++j) {
    EXPECT_EQ(front.app().listRows[j].entry.value, testing::Int32At(*image, 36 + 8 * (j - 1)))
        << "pair " << j;
  }

  ASSERT_TRUE(front.SetValue({2}, "-4321").done());
  ASSERT_TRUE(front.Save().done());
  const std::optional<std::string> saved = game.process().Peek(kImageAddress + 44, 4);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(testing::Int32At(*saved, 0), -4321);
  EXPECT_TRUE(front.messages().empty());
}

TEST(WineGameTest, TheNativeProgramFindsTheGameUnderWineByItsWindowsName) {
  const std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  if (const std::string reason = testing::OtherGamesRunning(); !reason.empty()) GTEST_SKIP() << reason;
  testing::WineStandin game;
  if (game.unavailable()) GTEST_SKIP() << game.problem();
  ASSERT_EQ(game.problem(), "");
  testing::TempDir dir;
  testing::ScriptFrontEnd front(*memory, dir.path());

  const Outcome attached = front.Attach();
  ASSERT_TRUE(attached.done()) << OutcomeMessage(attached);
  // Its Linux id, not the one Wine gives it inside the prefix.
  EXPECT_EQ(front.app().gameTarget.processId, game.linuxId());
  const std::optional<std::string> single6 = game.process().Peek(kImageAddress + 28, 4);
  ASSERT_TRUE(single6.has_value()) << game.process().error();
  ASSERT_EQ(front.app().listRows.size(), 468u);
  EXPECT_EQ(front.app().listRows[0].entry.value, testing::Int32At(*single6, 0));
}

}  // namespace
}  // namespace tarnwick
