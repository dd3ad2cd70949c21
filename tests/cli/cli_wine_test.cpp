// A Linux player's situation: the native tarnwick-cli reads the parameters
// of the game running under Wine (here the Windows build of the stand-in,
// as San12.exe), reached by its Linux process id.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_process.hpp"
#include "support/parameter_image.hpp"
#include "support/wine_standin.hpp"

namespace tarnwick::testing {
namespace {

TEST(CliWineTest, NativeLiveListReadsTheGameUnderWine) {
  WineStandin game;
  if (game.unavailable()) GTEST_SKIP() << game.problem();
  ASSERT_EQ(game.problem(), "");
  // The stand-in's own view of its parameter image, a thousand bytes at a time.
  std::string image;
  for (std::size_t at = 0; at < 3768; at += 1000) {
    const std::optional<std::string> piece =
        game.process().Peek(0x035F9BD4 + at, std::min<std::size_t>(1000, 3768 - at));
    ASSERT_TRUE(piece.has_value()) << game.process().error();
    image += *piece;
  }

  const CliRun run = RunProgram(
      CliExecutable(), {"live", "--pid", std::to_string(game.linuxId()), "list", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json listed = nlohmann::json::parse(run.out);
  EXPECT_EQ(listed["source"], "live");
  const nlohmann::json& parameters = listed["parameters"];
  ASSERT_EQ(parameters.size(), 468u);
  EXPECT_EQ(parameters[0]["key"], "LP6");
  EXPECT_EQ(parameters[0]["address"], 0x035F9BF0u);
  EXPECT_EQ(parameters[0]["value"], Int32At(image, 28));
  for (int j = 1; j <= 467; ++j) {
    EXPECT_EQ(parameters[j]["value"], Int32At(image, 36 + 8 * (j - 1))) << "pair " << j;
  }
}

}  // namespace
}  // namespace tarnwick::testing
