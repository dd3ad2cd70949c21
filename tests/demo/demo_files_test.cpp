// The demo folder that scripts/run --demo prepares: what the program will
// read from it, read back through the program's own settings functions.
#include "demo/demo_files.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/gbk_convert.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick::testing {
namespace {

using demo::DemoSettingsComment;
using demo::DemoSettingsFile;
using demo::WriteDemoFolder;

// Every catalogue key in the list's order: LP1..LP6, then LP[1]..LP[467].
std::vector<std::string> CatalogueKeys() {
  // Returns 473 keys: the six single keys, then the 467 pair keys, in the same order as the list's
  // rows.
  std::vector<std::string> keys;
  for (int i = 1; i <= 6; ++i) keys.push_back(SingleCatalogueKey(i));
  for (int j = 1; j <= 467; ++j) keys.push_back(PairCatalogueKey(j));
  return keys;
}

// A settings file made for a GBK game path must decode as GBK, and its first line, up to the first
// CRLF, must be the demo comment.
TEST(DemoFilesTest, SettingsFileIsGbkAndOpensWithItsDemoComment) {
  const std::string file = DemoSettingsFile(Gbk("C:\\演示\\game\\"));
  EXPECT_TRUE(GbkToUtf8(file).has_value()) << "not valid GBK";
  // If there is no CRLF, find returns npos and substr takes the whole file as the first line.
  const std::string firstLine = file.substr(0, file.find("\r\n"));
  EXPECT_EQ(firstLine, DemoSettingsComment());
  EXPECT_EQ(firstLine, Gbk("; 演示数据：以下参数名称和说明都是虚构的示例，不是游戏的数据。"));
}

// Writes the demo settings into a temporary folder and reads each entry back through the program's
// own catalogue reader, so the test checks what the program would see.
TEST(DemoFilesTest, CatalogueNamesEveryParameterDistinctly) {
  TempDir folder;
  const std::string settings = SettingsPath(folder.path());
  WriteFileBytes(settings, DemoSettingsFile("/demo/game/"));

  const std::vector<std::string> keys = CatalogueKeys();
  ASSERT_EQ(keys.size(), 473u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const CatalogueEntry entry = ReadParameterCatalogueEntry(settings, keys[i]);
    SCOPED_TRACE(keys[i]);
    // Names are numbered in key order, so key i gets number i + 1. For example, LP[1], the seventh
    // key, is named 示例参数7.
    EXPECT_EQ(entry.name, Gbk("示例参数") + std::to_string(i + 1));
    EXPECT_EQ(entry.comment, Gbk("示例参数") + std::to_string(i + 1) + Gbk("的说明（键 ") + keys[i] + Gbk("）"));
    names.insert(entry.name);
  }
  // The set drops duplicates, so equal sizes prove all 473 names are distinct.
  EXPECT_EQ(names.size(), keys.size());
}

// Layout: 3768 bytes, a four-byte header, six singles at offsets 8 to 28, then 467 eight-byte
// pairs from 32 (32 + 8 × 467 = 3768). Pair j holds j, and the word after it holds 10j + j % 7;
// for j = 3 that is 33.
TEST(DemoFilesTest, ParameterFileHasTheLayoutAndMadeUpValues) {
  const std::string file = demo::DemoParameterFile();
  ASSERT_EQ(file.size(), 3768u);
  EXPECT_EQ(file.substr(0, 4), "DEMO");
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Int32At(file, 8 + 4 * (i - 1)), 100 * i) << "single " << i;
  for (int j = 1; j <= 467; ++j) {
    EXPECT_EQ(Int32At(file, 32 + 8 * (j - 1)), j) << "pair " << j;
    EXPECT_EQ(Int32At(file, 36 + 8 * (j - 1)), 10 * j + j % 7) << "pair " << j;
  }
  // Nothing of the game's own: not even the stock file's telling values.
  EXPECT_NE(file.substr(0, 4), "ILNK");
  // Offset 36 is pair 1's value, which here is 10 + 1 = 11, not 750.
  EXPECT_NE(Int32At(file, 36), 750);
}

// A file already in the game folder must be replaced. The settings must remember the folder with a
// trailing separator, and the last pair key must get name number 473.
TEST(DemoFilesTest, FolderHoldsTheDemoFileWhereTheSettingsRememberIt) {
  TempDir folder;
  MakeDirectory(folder.File("game"));
  WriteFileBytes(folder.File("game") + PathSeparator() + "AdjustParam.dat", "an older demo's file");
  const Status written = WriteDemoFolder(folder.path());
  ASSERT_TRUE(written.ok()) << written.reason();

  const std::string remembered =
      ReadProfileString(SettingsPath(folder.path()), Text(TextId::kSettingsSectionBase),
                        Text(TextId::kSettingsKeyDirectory));
  EXPECT_EQ(remembered, folder.File("game") + PathSeparator());
  EXPECT_EQ(ReadFileBytes(remembered + "AdjustParam.dat"), demo::DemoParameterFile());
  EXPECT_EQ(ReadParameterCatalogueEntry(SettingsPath(folder.path()), PairCatalogueKey(467)).name,
            Gbk("示例参数473"));
}

// Without a game folder the write fails, the reason names the parameter file, and no settings file
// is left behind.
TEST(DemoFilesTest, MissingGameFolderIsReportedWithItsPath) {
  TempDir folder;
  const Status written = WriteDemoFolder(folder.path());
  EXPECT_FALSE(written.ok());
  EXPECT_NE(written.reason().find("AdjustParam.dat"), std::string::npos) << written.reason();
  EXPECT_FALSE(FileExists(SettingsPath(folder.path()))) << "settings written beside no file";
}

}  // namespace
}  // namespace tarnwick::testing
