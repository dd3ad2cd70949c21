// On Linux the command line takes a path as the bytes it is: names that GBK
// cannot hold are read, written, backed up and named in messages as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/cli_fixture.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick::testing {
namespace {

namespace fs = std::filesystem;

void WriteNative(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadNative(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CliPathsTest : public CliTest {};

TEST_F(CliPathsTest, NamesGbkCannotHoldAreTheBytesTheyAre) {
  const fs::path base(folder.path());
  const struct {
    const char* what;
    std::string folder;  // a folder of that name, the file in it named so too
    std::string shown;   // how messages show that name: UTF-8, each byte
                         // that is none shown as U+FFFD
  } cases[] = {
      {"German", "stra\xC3\x9F" "e", "stra\xC3\x9F" "e"},
      {"Korean", "\xED\x95\x9C\xEA\xB5\xAD", "\xED\x95\x9C\xEA\xB5\xAD"},
      {"Latin-1, which is no UTF-8", "\xE9t\xE9", "\xEF\xBF\xBDt\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = base / c.folder;
    fs::create_directory(dir);
    const std::string file = (dir / (c.folder + ".dat")).string();
    const std::string other = (dir / "other.dat").string();
    WriteNative(file, SyntheticParameterImage());
    WriteNative(other, WithInt32At(SyntheticParameterImage(), 8, 5));
    // The names come from a settings file in that folder too.
    const fs::path ini = dir / "San12.ini";
    WriteNative(ini, Gbk("[AdjustParam命名]\r\nLP1=速度\r\n"));

    const CliRun list = Run({"list", file, "--ini", ini.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    ASSERT_EQ(SplitLines(list.out).size(), 473u);
    EXPECT_EQ(SplitLines(list.out)[0], "LP1\t8\t20\t\t速度\t");
    EXPECT_EQ(Run({"diff", file, other, "--exit-code"}).exitCode, 1);

    const CliRun set = Run({"set", file, "LP1=7"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(Int32At(ReadNative(file), 8), 7);
    EXPECT_EQ(ReadNative(dir / "AdjustParam.dat.bak"), SyntheticParameterImage());

    // A missing file is named in the message, readably on a UTF-8 terminal.
    const CliRun gone = Run({"list", (dir / ("no-" + c.folder + ".dat")).string()});
    EXPECT_EQ(gone.exitCode, 2);
    const std::string shownPath = (base / c.shown / ("no-" + c.shown + ".dat")).string();
    EXPECT_NE(gone.err.find(shownPath), std::string::npos) << gone.err;
  }
  // Nothing was made anywhere else, and no settings file beside the program.
  std::size_t entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(base)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u + std::size(cases)) << "the program, the folder game, one folder a case";
}

}  // namespace
}  // namespace tarnwick::testing
