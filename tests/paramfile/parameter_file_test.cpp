/*
 * Tests the parameter-file helpers: ReadFileInteger and WriteFileInteger against raw byte images,
 * DirectoryPart against Windows, POSIX and GBK paths, and LoadParameterFile, which opens a file,
 * reads each single and pair at offsets taken from a ParameterLayout, and names them from the
 * settings catalogue. Each test writes its files into a TempDir and lets a FakeView collect the
 * messages the user would see, so a test checks both the values returned and which messages
 * appeared.
 */
#include "paramfile/parameter_file.hpp"

#include <gtest/gtest.h>

#include "shell/settings.hpp"
#include "shell/system_texts.hpp"
#include "support/fake_view.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::FakeView;
using testing::Gbk;
using testing::HexBytes;
using testing::ReadFileBytes;
using testing::SyntheticParameterImage;
using testing::TempDir;
using testing::WriteFileBytes;

// The tests below expect this layout to place the six four-byte singles at 8 through 28 and the
// 467 pairs from 36 in steps of 8, so the last pair sits at 36 + 8 * 466 = 3764.
ParameterLayout DefaultLayout() {
  ParameterLayout layout;
  layout.fileTableOffset = 8;
  layout.singleCount = 6;
  layout.pairCount = 467;
  return layout;
}

TEST(ParameterFileTest, ReadFileIntegerReadsLittleEndianAndZeroBeyondTheEnd) {
  TempDir dir;
  const std::string path = dir.File("p.dat");
  WriteFileBytes(path, HexBytes("01 02 03 04 FF FF FF FF 34 12"));
  File file = File::OpenExisting(path);
  FakeView view;
  struct Case {
    std::int64_t offset;
    std::int32_t expected;
  };
  // Reads are little-endian: at 0 the bytes 01 02 03 04 give 0x04030201. At 8 only 34 12 remain,
  // so the missing high bytes count as zero. At 10 nothing remains, which gives 0 and not a
  // failure.
  const Case cases[] = {
      {0, 0x04030201}, {4, -1}, {8, 0x1234},  // two bytes left: high bytes 0
      {9, 0x12},       {10, 0}, {400, 0},     // at and beyond the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFileInteger(view, file, c.offset), c.expected) << "offset " << c.offset;
  }
  EXPECT_TRUE(view.messages.empty());
}

// A failed read gives -1. A file that is not open fails with no message, while a negative offset
// on an open file reaches the seek and reports kMsgSeekFailed once.
TEST(ParameterFileTest, ReadFileIntegerWithoutAFileOrPositionFails) {
  FakeView view;
  File none;
  EXPECT_EQ(ReadFileInteger(view, none, 0), -1);
  EXPECT_TRUE(view.messages.empty());

  TempDir dir;
  WriteFileBytes(dir.File("p.dat"), "abcd");
  File file = File::OpenExisting(dir.File("p.dat"));
  EXPECT_EQ(ReadFileInteger(view, file, -4), -1);
  EXPECT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgSeekFailed)});
}

TEST(ParameterFileTest, WriteFileIntegerWritesFourBytesFromDecimalTexts) {
  TempDir dir;
  const std::string path = dir.File("p.dat");
  // Twelve filler bytes show that each write covers exactly four bytes at its offset and leaves
  // bytes 0 to 3 untouched; Flush comes before reading the file back.
  WriteFileBytes(path, std::string(12, 'x'));
  File file = File::OpenExisting(path);
  FakeView view;
  EXPECT_TRUE(WriteFileInteger(view, file, "4", "-1"));
  EXPECT_TRUE(WriteFileInteger(view, file, "8", "305419896"));  // 0x12345678
  ASSERT_TRUE(file.Flush().ok());
  EXPECT_EQ(ReadFileBytes(path), "xxxx" + HexBytes("FF FF FF FF 78 56 34 12"));

  File none;
  EXPECT_FALSE(WriteFileInteger(view, none, "0", "1"));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(WriteFileInteger(view, file, "-8", "1"));
  EXPECT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgSeekFailed)});
}

TEST(ParameterFileTest, DirectoryPart) {
  struct Case {
    std::string path;
    std::string expected;
  };
  // The result keeps everything up to and including the last separator found before the final
  // byte. The scan must step over whole GBK characters, so in D:\乗a.dat the separator taken is the
  // one after D:.
  const Case cases[] = {
      {"D:\\Game\\AdjustParam.dat", "D:\\Game\\"},
      {"/home/p/game/AdjustParam.dat", "/home/p/game/"},
      {"AdjustParam.dat", ""},
      {"", ""},
      {"D:\\Game\\", "D:\\"},  // a separator in the last byte is not taken
      {"\\", ""},
      // 表 is B1 ED; 乗 is 81 5C, whose trail byte is a backslash in ASCII.
      {Gbk("D:\\游戏\\乗\\a.dat"), Gbk("D:\\游戏\\乗\\")},
      {Gbk("D:\\乗a.dat"), "D:\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryPart(c.path), c.expected) << c.path;
  }
}

// Each Load overwrites AdjustParam.dat in the same TempDir, so one test can load several images in
// turn against the same settings path.
class LoadParameterFileTest : public ::testing::Test {
 protected:
  LoadedParameterFile Load(const std::string& bytes) {
    WriteFileBytes(path_, bytes);
    return LoadParameterFile(view_, settings_, path_, DefaultLayout());
  }

  TempDir dir_;
  FakeView view_;
  std::string settings_ = SettingsPath(dir_.path());
  std::string path_ = dir_.File("AdjustParam.dat");
};

TEST_F(LoadParameterFileTest, ReadsEverySingleAndPairAtItsOffset) {
  // LP6 names single six, and its text after "//" becomes the comment. LP[2] names pair two. A key
  // with no entry keeps the key itself as its name, as LP1 and LP[467] show.
  WriteFileBytes(settings_, "[" + Text(TextId::kSettingsSectionCatalogue) + "]\r\nLP6=" +
                                Gbk("第六 // 六号说明") + "\r\nLP[2]=Second\r\n");
  LoadedParameterFile loaded = Load(SyntheticParameterImage());
  ASSERT_TRUE(loaded.file.IsOpen());
  const FileParameterTable& table = loaded.table;
  ASSERT_EQ(table.singles.size(), 6u);
  ASSERT_EQ(table.pairs.size(), 467u);
  const std::int32_t singles[6] = {20, 24, 3768, 127, 0, 1500};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(table.singles[i].value, singles[i]) << "single " << i + 1;
    EXPECT_EQ(table.singles[i].location, 8 + 4 * i) << "single " << i + 1;
  }
  for (int j = 1; j <= 467; ++j) {
    EXPECT_EQ(table.pairs[j - 1].value, testing::SyntheticPairValue(j)) << "pair " << j;
    EXPECT_EQ(table.pairs[j - 1].location, 36 + 8 * (j - 1)) << "pair " << j;
  }
  EXPECT_EQ(table.pairs.back().location, 3764);
  EXPECT_EQ(table.singles[0].name, "LP1");
  EXPECT_EQ(table.singles[5].name, Gbk("第六"));
  EXPECT_EQ(table.singles[5].comment, Gbk("六号说明"));
  EXPECT_EQ(table.pairs[1].name, "Second");
  EXPECT_EQ(table.pairs[466].name, "LP[467]");
  EXPECT_EQ(table.maxNameLength, 7);  // "LP[100]" and longer keys are 7 bytes
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(LoadParameterFileTest, AShortFileReadsZeroBeyondItsEnd) {
  // 34 bytes still hold every single, since they end at 32, but not pair one at 36. With 38 bytes
  // only the low two bytes of pair one are present.
  LoadedParameterFile loaded = Load(SyntheticParameterImage().substr(0, 34));
  EXPECT_EQ(loaded.table.singles[5].value, 1500);
  EXPECT_EQ(loaded.table.pairs[0].value, 0);  // offset 36 lies beyond 34 bytes

  loaded = Load(SyntheticParameterImage().substr(0, 38));
  EXPECT_EQ(loaded.table.pairs[0].value, 750 & 0xFFFF);  // the low two bytes are there
}

TEST_F(LoadParameterFileTest, AnEmptyFileReadsZeroEverywhere) {
  LoadedParameterFile loaded = Load("");
  for (const auto* list : {&loaded.table.singles, &loaded.table.pairs}) {
    for (const ParameterEntry& entry : *list) EXPECT_EQ(entry.value, 0) << entry.name;
  }
}

// The reason for failing to open travels in openResult rather than as a message. Every value then
// reads -1, as from a file that is not open.
TEST_F(LoadParameterFileTest, AFileThatCannotBeOpenedSaysWhyAndReadsMinusOne) {
  LoadedParameterFile loaded =
      LoadParameterFile(view_, settings_, dir_.File("missing.dat"), DefaultLayout());
  EXPECT_FALSE(loaded.file.IsOpen());
  EXPECT_FALSE(loaded.openResult.ok());
  EXPECT_FALSE(loaded.openResult.reason().empty());
  EXPECT_EQ(loaded.table.pairs[0].value, -1);
  EXPECT_TRUE(view_.messages.empty());
}

}  // namespace
}  // namespace tarnwick
