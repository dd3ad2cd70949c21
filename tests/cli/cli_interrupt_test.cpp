// The repair run until the user stops it, stopped as Ctrl+C stops it
// (SIGINT). Linux only.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarnwick::testing
