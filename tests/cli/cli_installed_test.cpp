// The Linux command line installed as the package lays it out (PREFIX/bin
// beside PREFIX/share/applications/org.tarnwick.Tarnwick.desktop): it keeps
// San12.ini in the user's configuration folder, makes that folder on its
// first run, and says where it looks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cli/cli_fixture.hpp"
#include "shell/gbk_convert.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick::testing {
namespace {

namespace fs = std::filesystem;

class InstalledCliTest : public ::testing::Test {
 protected:
  InstalledCliTest() {
    prefix = NativePath(root.path()) / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/applications");
    WriteFileBytes(Gbk((prefix / "share/applications/org.tarnwick.Tarnwick.desktop").string()),
                   "[Desktop Entry]\n");
    program = prefix / "bin/tarnwick-cli";
    fs::copy_file(NativePath(CliExecutable()), program);
    config = NativePath(root.path()) / "config";
    // The program inherits the variable; it names the folder it keeps its files in.
    const char* previous = ::getenv("XDG_CONFIG_HOME");
    if (previous) saved = previous;
    hadSaved = previous != nullptr;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  ~InstalledCliTest() override {
    if (hadSaved) {
      ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  CliRun Run(const std::vector<std::string>& arguments) {
    CliRun run = RunProgram(Utf8ToGbkLossy(program.string()), arguments);
    EXPECT_EQ(run.problem, "");
    return run;
  }

  TempDir root;
  fs::path prefix, program, config;
  std::string saved;
  bool hadSaved = false;
};

TEST_F(InstalledCliTest, HelpSaysWhereSan12IniIsLookedForAndTheFolderIsMade) {
  const CliRun run = Run({"--help"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string settings = (config / "tarnwick/San12.ini").string();
  EXPECT_NE(run.out.find("the settings file\n  " + settings + "\n  (missing now: put your San12.ini there)\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::is_directory(config / "tarnwick"));
  EXPECT_FALSE(fs::exists(prefix / "bin/San12.ini"));

  WriteFileBytes(Gbk(settings), Gbk("[AdjustParam命名]\r\nLP1=行军速度//每回合移动的格数\r\n"));
  const CliRun again = Run({"--help"});
  EXPECT_NE(again.out.find("the settings file\n  " + settings + "\n"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("missing now"), std::string::npos) << again.out;
}

TEST_F(InstalledCliTest, NamesComeFromTheUsersFolderAndReadingWritesNothing) {
  const fs::path settings = config / "tarnwick/San12.ini";
  fs::create_directories(settings.parent_path());
  WriteFileBytes(Gbk(settings.string()), Gbk("[AdjustParam命名]\r\nLP1=行军速度//每回合移动的格数\r\n"));
  const fs::path game = NativePath(root.path()) / "game";
  fs::create_directories(game);
  WriteFileBytes(Gbk((game / "AdjustParam.dat").string()), SyntheticParameterImage());

  const CliRun run = Run({"list", (game / "AdjustParam.dat").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "LP1\t8\t20\t\t行军速度\t每回合移动的格数");
  // Only the window remembers the game's folder; a command that reads
  // leaves the settings as they were.
  EXPECT_EQ(ReadFileBytes(Gbk(settings.string())),
            Gbk("[AdjustParam命名]\r\nLP1=行军速度//每回合移动的格数\r\n"));
  // Nothing is written beside the installed program.
  EXPECT_EQ(std::distance(fs::directory_iterator(prefix / "bin"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tarnwick::testing
