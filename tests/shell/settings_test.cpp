/*
 * Tests reading and writing San12.ini: values with defaults, splitting a catalogue entry into a
 * name and a comment, the 10239-byte limit on values, and writing one key while every other byte
 * stays. Writes are also tried on a read-only file, through a symbolic link, into a missing
 * folder, and on UTF-8 and GBK files, whose encoding a rewrite keeps. The fixture gives each test
 * its own temporary folder and settings path.
 */
#include "shell/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/system_texts.hpp"
#include "support/gbk_literal.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::HexBytes;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

class SettingsTest : public ::testing::Test {
 protected:
  // The catalogue section's name comes from the system texts, so these tests follow that text
  // rather than a literal.
  std::string Catalogue() const { return Text(TextId::kSettingsSectionCatalogue); }

  // Writes a settings file whose catalogue holds `lines` (GBK).
  void WriteCatalogue(const std::string& lines) {
    WriteFileBytes(path_, "[" + Catalogue() + "]\r\n" + lines);
  }

  // The key is passed as its own default, so an absent key reads back as the key itself with an
  // empty comment.
  CatalogueEntry Read(const std::string& key) {
    return ReadCatalogueEntry(path_, Catalogue(), key, key);
  }

  TempDir dir_;
  // Members are built in declaration order, so dir_ exists before its path is taken here.
  std::string path_ = SettingsPath(dir_.path());
};

TEST_F(SettingsTest, PathIsTheSettingsFileBesideTheProgram) {
  EXPECT_EQ(SettingsPath("dir"), JoinPath("dir", "San12.ini"));
}

TEST_F(SettingsTest, CatalogueEntriesSplitIntoNameAndComment) {
  struct Case {
    std::string key;
    std::optional<std::string> stored;  // nullopt = the key is absent
    std::string name;
    std::string comment;
  };
  // The value is split at the first "//". Name and comment lose spaces and full-width spaces at
  // both ends, but a tab stays. A "//" at the very end is dropped, while any third part empties
  // both, as a//b//c shows. An empty value gives an empty name, not the key.
  const Case cases[] = {
      {"LP[12]", std::nullopt, "LP[12]", ""},
      {"LP3", std::nullopt, "LP3", ""},
      {"LP[12]", "LP[12]", "LP[12]", ""},
      {"LP[12]", "", "", ""},
      {"LP[12]", "Speed", "Speed", ""},
      {"LP[12]", "Speed // top speed of a unit", "Speed", "top speed of a unit"},
      {"LP[12]", "Speed//", "Speed", ""},
      {"LP[12]", "//only a comment", "", "only a comment"},
      {"LP[12]", "a//b//", "a", "b"},
      {"LP[12]", "a//b//c", "", ""},
      {"LP[12]", "a///b", "a", "/b"},
      {"LP[12]", Gbk("　速度　//　说明\t　"), Gbk("速度"), Gbk("说明\t")},
      {"LP[12]", Gbk("名 字 // 注 释"), Gbk("名 字"), Gbk("注 释")},
      // 81 2F would be one character: its 2F is not the first slash of "//".
      {"LP[12]", HexBytes("41 81 2F 2F 42"), HexBytes("41 81 2F 2F 42"), ""},
      {"LP[12]", HexBytes("41 81 2F 2F 2F 42"), HexBytes("41 81 2F"), "B"},
  };
  for (const auto& c : cases) {
    // For an absent key the catalogue still holds an unrelated key, so the section itself exists.
    WriteCatalogue(c.stored ? c.key + "=" + *c.stored + "\r\n" : std::string("x=1\r\n"));
    const CatalogueEntry entry = Read(c.key);
    EXPECT_EQ(entry.name, c.name) << c.key << " = " << c.stored.value_or("(absent)");
    EXPECT_EQ(entry.comment, c.comment) << c.key << " = " << c.stored.value_or("(absent)");
  }
}

TEST_F(SettingsTest, AValueEqualToItsKeyIsTakenUnchanged) {
  // Not trimmed and not split, because it equals the default byte for byte.
  WriteCatalogue("a//b=a//b\r\n");
  EXPECT_EQ(Read("a//b").name, "a//b");
}

// With no default the default is empty, so name and comment both come back empty.
TEST_F(SettingsTest, WithoutDefaultAnAbsentKeyGivesEmptyNameAndComment) {
  WriteCatalogue("");
  const CatalogueEntry entry = ReadCatalogueEntry(path_, Catalogue(), "LP1");
  EXPECT_EQ(entry.name, "");
  EXPECT_EQ(entry.comment, "");
}

TEST_F(SettingsTest, MissingFileReadsAsAbsent) {
  EXPECT_EQ(Read("LP[1]").name, "LP[1]");
  EXPECT_EQ(ReadProfileString(path_, "base", "Adjust_Pach"), "");
}

TEST_F(SettingsTest, AbsentKeyGivesTheDefaultWithoutTrailingBlanks) {
  WriteFileBytes(path_, "[base]\r\nk=\r\n");
  // Only the default's trailing blanks are cut; leading ones stay. A key that is present with an
  // empty value gives empty, not the default.
  EXPECT_EQ(ReadProfileString(path_, "base", "x", "  dflt  "), "  dflt");
  EXPECT_EQ(ReadProfileString(path_, "base", "k", "dflt"), "");
}

TEST_F(SettingsTest, AtMost10239BytesOfAValueAreSeen) {
  const std::string longValue(kMaxSettingValueBytes + 50, 'x');
  WriteFileBytes(path_, "[a]\r\nk=" + longValue + "\r\n");
  // A value of 10239 + 50 bytes reads back as its first 10239.
  EXPECT_EQ(ReadProfileString(path_, "a", "k"), std::string(kMaxSettingValueBytes, 'x'));

  const std::string exact(kMaxSettingValueBytes, 'y');
  WriteFileBytes(path_, "[a]\r\nk=" + exact + "\r\n");
  EXPECT_EQ(ReadProfileString(path_, "a", "k"), exact);

  // A double-byte character across the limit is left out whole.
  const std::string split = std::string(kMaxSettingValueBytes - 1, 'z') + Gbk("速");
  WriteFileBytes(path_, "[a]\r\nk=" + split + "\r\n");
  // With 10238 z's, the character's second byte would be byte 10240. So the whole character goes,
  // and 10238 bytes remain.
  EXPECT_EQ(ReadProfileString(path_, "a", "k"), std::string(kMaxSettingValueBytes - 1, 'z'));
}

TEST_F(SettingsTest, AChangeToTheFileShowsAtTheNextAccess) {
  WriteCatalogue("LP1=Old\r\n");
  // Each read goes back to the file, so the rewrite between the reads shows at once.
  EXPECT_EQ(Read("LP1").name, "Old");
  WriteCatalogue("LP1=New // now with a comment\r\n");
  EXPECT_EQ(Read("LP1").name, "New");
  EXPECT_EQ(Read("LP1").comment, "now with a comment");
}

TEST_F(SettingsTest, WriteCreatesTheFileAndKeepsEveryOtherByte) {
  // A missing file is created holding just the section and key, with CRLF line ends. An existing
  // file keeps its own \n line ends, comments and other sections, and only the value after the
  // key's = changes.
  ASSERT_TRUE(WriteProfileString(path_, "base", "Adjust_Pach", "D:\\Game\\").ok());
  EXPECT_EQ(ReadFileBytes(path_), "[base]\r\nAdjust_Pach=D:\\Game\\\r\n");

  const std::string withCatalogue = "; my notes\n[" + Catalogue() + "]\nLP1=" + Gbk("速度") +
                                    "\n\n[base]\nAdjust_Pach=\n";
  WriteFileBytes(path_, withCatalogue);
  ASSERT_TRUE(WriteProfileString(path_, "base", "Adjust_Pach", Gbk("D:\\游戏\\")).ok());
  EXPECT_EQ(ReadFileBytes(path_), "; my notes\n[" + Catalogue() + "]\nLP1=" + Gbk("速度") +
                                      "\n\n[base]\nAdjust_Pach=" + Gbk("D:\\游戏\\") + "\n");
  EXPECT_EQ(ReadProfileString(path_, "base", "Adjust_Pach"), Gbk("D:\\游戏\\"));
}

// As the profile functions do, a read-only settings file is not written, and
// the write says so. The file's mode or attribute decides, so this holds when
// the tests run as root too.
TEST_F(SettingsTest, AReadOnlyFileIsLeftUnchangedAndTheWriteFails) {
  const std::string before = "[base]\r\nAdjust_Pach=D:\\Old\\\r\n";
  WriteFileBytes(path_, before);
  const auto native = testing::NativePath(path_);
  namespace fs = std::filesystem;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(native, readOnly, fs::perm_options::replace);

  // The failure must carry a reason that is not a not-found status. The file's bytes must be
  // unchanged and its owner-write bit still off.
  const Status result = WriteProfileString(path_, "base", "Adjust_Pach", "D:\\New\\");
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.IsNotFound());
  EXPECT_FALSE(result.reason().empty());
  EXPECT_EQ(ReadFileBytes(path_), before);
  EXPECT_EQ(fs::status(native).permissions() & fs::perms::owner_write, fs::perms::none);

  fs::permissions(native, fs::perms::owner_write, fs::perm_options::add);  // to clean up
}

// A settings file that is a symbolic link: the file it points to is written
// and the link stays a link, also when that file does not exist yet.
TEST_F(SettingsTest, WritingThroughASymbolicLinkUpdatesTheFileItPointsTo) {
  namespace fs = std::filesystem;
  // Runs once with the target present and once without it. In the second run the write must create
  // the target through the link rather than put a plain file where the link was.
  for (const bool targetExists : {true, false}) {
    TempDir elsewhere;
    const std::string target = elsewhere.File("real.ini");
    if (targetExists) WriteFileBytes(target, "[base]\r\nk=old\r\n");
    fs::remove(testing::NativePath(path_));
    std::error_code error;
    fs::create_symlink(testing::NativePath(target), testing::NativePath(path_), error);
    // Where links cannot be made, the test is skipped rather than failed.
    if (error || !fs::is_symlink(testing::NativePath(path_))) {
      GTEST_SKIP() << "this system makes no symbolic links";
    }
    ASSERT_TRUE(WriteProfileString(path_, "base", "k", "new").ok()) << targetExists;
    EXPECT_TRUE(fs::is_symlink(testing::NativePath(path_))) << targetExists;
    EXPECT_EQ(ReadFileBytes(target), "[base]\r\nk=new\r\n") << targetExists;
    EXPECT_EQ(ReadProfileString(path_, "base", "k"), "new") << targetExists;
  }
}

TEST_F(SettingsTest, WriteIntoAMissingDirectoryFailsInBand) {
  // The write into a missing folder comes back as a Status that carries a reason.
  const Status result =
      WriteProfileString(JoinPath(dir_.File("missing"), "San12.ini"), "base", "k", "v");
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.reason().empty());
}

// A UTF-8 file, with or without its mark, is read so that values come back as GBK bytes. A rewrite
// keeps the mark if there was one, writes the new value in UTF-8 and leaves other lines as they
// were.
TEST(SettingsEncodingTest, AUtf8FileIsReadAsUtf8AndStaysUtf8WhenWritten) {
  TempDir dir;
  const std::string path = dir.File("San12.ini");
  const std::string section = Text(TextId::kSettingsSectionCatalogue);
  struct Case {
    std::string name;
    std::string bytes;  // the file as saved
    std::string mark;   // what the rewritten file starts with
  };
  const std::string utf8 = "[AdjustParam命名]\nLP1=行军速度 // 格数\n[base]\nAdjust_Pach=D:\\游戏\\\n";
  const Case cases[] = {
      {"utf-8", utf8, ""},
      {"utf-8 with its mark", "\xEF\xBB\xBF" + utf8, "\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(path, c.bytes);
    const CatalogueEntry entry = ReadParameterCatalogueEntry(path, "LP1");
    EXPECT_EQ(entry.name, Gbk("行军速度"));
    EXPECT_EQ(entry.comment, Gbk("格数"));
    EXPECT_EQ(ParameterCatalogue(path).Entry("LP1").name, Gbk("行军速度"));
    EXPECT_EQ(ReadProfileString(path, "base", "Adjust_Pach"), Gbk("D:\\游戏\\"));

    ASSERT_TRUE(WriteProfileString(path, "base", "Adjust_Pach", Gbk("E:\\三国\\")).ok());
    const std::string written = ReadFileBytes(path);
    EXPECT_EQ(written.substr(0, c.mark.size()), c.mark);
    EXPECT_NE(written.find("LP1=行军速度 // 格数\n"), std::string::npos) << "other lines kept, in UTF-8";
    EXPECT_NE(written.find("Adjust_Pach=E:\\三国\\"), std::string::npos) << written;
    EXPECT_EQ(ReadProfileString(path, "base", "Adjust_Pach"), Gbk("E:\\三国\\"));
  }
  // GBK stays the default, and a GBK file stays GBK.
  WriteFileBytes(path, Gbk(utf8));
  EXPECT_EQ(ReadParameterCatalogueEntry(path, "LP1").name, Gbk("行军速度"));
  ASSERT_TRUE(WriteProfileString(path, "base", "Adjust_Pach", Gbk("E:\\三国\\")).ok());
  // The untouched catalogue line is still there in GBK bytes, so the rewrite did not convert the
  // file to UTF-8.
  EXPECT_NE(ReadFileBytes(path).find(Gbk("LP1=行军速度 // 格数\n")), std::string::npos);
}

}  // namespace
}  // namespace tarnwick
