// The repair run until the user stops it, stopped as Ctrl+C stops it
// (SIGINT). Linux only.
#include <gtest/gtest.h>

#include <memory>

#include "support/cli_process.hpp"
#include "support/standin_process.hpp"

namespace tarnwick::testing {
namespace {

TEST(CliInterruptTest, LiveRepairRepairsUntilInterrupted) {
  StandinProcess game;
  ASSERT_TRUE(game.running()) << game.error();
  const std::optional<StandinAddresses> addresses = game.Addresses();
  ASSERT_TRUE(addresses.has_value());
  const std::string drifted("\xE8\x03\x00\x00", 4);  // 1000, far from 5000000

  ChildProcess repair(CliExecutable(),
                      {"live", "--pid", std::to_string(game.id()), "repair", "--interval", "20"});
  ASSERT_EQ(repair.problem(), "");
  // Each drift is repaired by a tick after it, whenever that comes.
  for (int record : {9, 12}) {
    ASSERT_TRUE(game.Poke(addresses->table + record * 0x658 + 0x44, drifted));
    EXPECT_EQ(repair.ReadOutputLine(), "record " + std::to_string(record) + ": second axis repaired");
  }
  repair.Interrupt();
  const CliRun run = repair.Finish();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

// The game started again has another id, so --follow finds it by name: this
// runs where no other San12.exe can be seen (cli_follow_alone).
TEST(CliInterruptTest, LiveRepairWithFollowAttachesToTheGameStartedAgain) {
  if (const std::string reason = OtherGamesRunning(); !reason.empty()) GTEST_SKIP() << reason;
  const std::string drifted("\xE8\x03\x00\x00", 4);  // 1000, far from 5000000
  auto game = std::make_unique<StandinProcess>();
  ASSERT_TRUE(game->running()) << game->error();
  std::optional<StandinAddresses> addresses = game->Addresses();
  ASSERT_TRUE(addresses.has_value());
  ChildProcess repair(CliExecutable(), {"live", "repair", "--interval", "20", "--follow"});
  ASSERT_EQ(repair.problem(), "");
  ASSERT_TRUE(game->Poke(addresses->table + 9 * 0x658 + 0x44, drifted));
  EXPECT_EQ(repair.ReadOutputLine(), "record 9: second axis repaired");

  ASSERT_TRUE(game->Exit());
  game = std::make_unique<StandinProcess>();
  ASSERT_TRUE(game->running()) << game->error();
  addresses = game->Addresses();
  ASSERT_TRUE(addresses.has_value());
  ASSERT_TRUE(game->Poke(addresses->table + 12 * 0x658 + 0x44, drifted));
  EXPECT_EQ(repair.ReadOutputLine(), "record 12: second axis repaired");
  repair.Interrupt();
  const CliRun run = repair.Finish();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("tarnwick-cli: the game has exited\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tarnwick-cli: attached to the game again\n"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tarnwick::testing
