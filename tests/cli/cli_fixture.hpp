// A fixture for tests that run the built command line: a copy of it in a
// program folder of its own (a temporary directory), so that the San12.ini
// beside it and the stock copy it looks for are the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/cli_process.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick::testing {

class CliTest : public ::testing::Test {
 protected:
  CliTest();

  // Writes San12.ini beside the program: the catalogue section with `lines`
  // (UTF-8, one entry a line), in GBK as players keep it.
  void WriteCatalogue(std::string_view lines);
  // Writes `bytes` as `name` in the folder "game", and returns its path in UTF-8.
  std::string WriteGameFile(std::string_view name, const std::string& bytes);
  // The bytes of the file at `utf8Path`.
  std::string ReadGameFile(const std::string& utf8Path);
  // The path (UTF-8) of `name` in the folder "game".
  std::string GamePath(std::string_view name) const;

  // Runs the program's copy with `arguments`; fails the test if it cannot run.
  CliRun Run(const std::vector<std::string>& arguments, std::string input = std::string());

  TempDir folder;
  std::string program;  // the copy, GBK
};

// `text` split into lines without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace tarnwick::testing
