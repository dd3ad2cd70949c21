// The section indexes (IniSection, SettingsSection) against the per-key
// readers they stand in for, over generated INI texts: whatever the text, a
// lookup in the index must give what the per-key reader gives.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shell/ini_file.hpp"
#include "shell/settings.hpp"
#include "support/gbk_literal.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::HexBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Builds INI texts from pieces chosen to meet every rule of the readers:
// names that differ only in case, blanks or a trail byte, repeated sections
// and keys, comments, quotes, "//" separators, stray brackets, double-byte
// characters whose trail byte is "]", "=", "/" or a letter, a lead byte cut
// by the line end, the three line ends, and the three encodings' marks.
class IniTextGenerator {
 public:
  // `longValues`: some values run past the bytes a setting may have.
  IniTextGenerator(std::uint32_t seed, bool longValues)
      : random_(seed), longValues_(longValues) {}

  // Section names and keys the texts use; lookups ask for these.
  std::vector<std::string> sections() const {
    return {"a", "A", "b", "", "a]b", Gbk("AdjustParam命名"), HexBytes("81 5D")};
  }
  std::vector<std::string> keys() const {
    return {"k", "K", "LP1", "lp1", "LP[1]", "", "k k", HexBytes("81 41"), HexBytes("81 61"),
            "a//b"};
  }

  std::string Text() {
    std::string text;
    switch (Below(10)) {
      case 0:
        text = "\xFF\xFE";  // UTF-16LE mark: the rest is read as UTF-16, lossily
        break;
      case 1:
        text = "\xEF\xBB\xBF";  // UTF-8 mark
        break;
      default:
        break;
    }
    const int lines = static_cast<int>(Below(14));
    for (int i = 0; i < lines; ++i) {
      text += Line();
      if (i + 1 < lines || Below(2) == 0) text += Pick<std::string>({"\r\n", "\n", "\r", "\r\n"});
    }
    return text;
  }

  // A value that often has "//" in it; with long values, sometimes one that
  // runs past the 10239 bytes a setting may have, with a double-byte
  // character across the limit.
  std::string Value() {
    std::string value;
    if (longValues_ && Below(12) == 0) {
      value = std::string(kMaxSettingValueBytes - 1 - Below(2), 'x') + Gbk("速度") + "//c";
    }
    const std::size_t length = Below(8);
    for (std::size_t i = 0; i < length; ++i) value += ValuePiece();
    return value;
  }

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  template <typename T>
  T Pick(std::initializer_list<T> choices) {
    return *(choices.begin() + Below(choices.size()));
  }
  template <typename T>
  T Pick(const std::vector<T>& choices) {
    return choices[Below(choices.size())];
  }

 private:
  std::string Blank() { return Pick<std::string>({"", "", " ", "\t", "  ", "\x1A", "\v"}); }

  std::string ValuePiece() {
    return Pick<std::string>({"v", "V", " ", "//", "/", "\"", "'", "=", ";", "[", "]", Gbk("速"),
                              Gbk("　"), HexBytes("81 2F"), HexBytes("81 5D"), HexBytes("A1"),
                              "\t", "0"});
  }

  std::string Line() {
    switch (Below(9)) {
      case 0:
      case 1:
        return Blank() + "[" + Blank() + Pick(sections()) + Blank() + "]" + Blank() +
               (Below(4) == 0 ? ValuePiece() : "");
      case 2:
        return Blank() + ";" + Pick(keys()) + "=" + Value();
      case 3:
        return Blank();
      case 4: {
        std::string junk;
        for (std::size_t i = Below(6); i > 0; --i) junk += ValuePiece();
        return junk;
      }
      default: {
        std::string value = Value();
        switch (Below(5)) {
          case 0:
            value = "\"" + value + "\"";
            break;
          case 1:
            value = "'" + value + "'";
            break;
          default:
            break;
        }
        return Blank() + Pick(keys()) + Blank() + "=" + Blank() + value + Blank();
      }
    }
  }

  std::mt19937 random_;
  bool longValues_;
};

// Lookups also ask with blanks around the names and with names no text has.
std::vector<std::string> WithVariants(std::vector<std::string> names) {
  names.push_back(" a ");
  names.push_back("\tLP1 ");
  names.push_back("absent");
  return names;
}

TEST(IniSectionTest, LookupsGiveWhatFindIniValueGivesOnGeneratedTexts) {
  IniTextGenerator generator(20240611, false);
  const std::vector<std::string> sections = WithVariants(generator.sections());
  const std::vector<std::string> keys = WithVariants(generator.keys());
  int found = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string text = generator.Text();
    for (const std::string& section : sections) {
      const IniSection index(text, section);
      for (const std::string& key : keys) {
        const std::optional<std::string> expected = FindIniValue(text, section, key);
        found += expected.has_value();
        ASSERT_EQ(index.Find(key), expected)
            << "round " << round << ", section [" << section << "], key [" << key << "], text:\n"
            << text;
      }
    }
  }
  // The generator must reach found keys often, or the comparison proves little.
  EXPECT_GT(found, 2000);
}

TEST(IniSectionTest, SettingsLookupsGiveWhatThePerKeyReadersGiveOnGeneratedFiles) {
  IniTextGenerator generator(7, true);
  TempDir dir;
  const std::string path = dir.File("San12.ini");
  const std::vector<std::string> sections = WithVariants(generator.sections());
  const std::vector<std::string> keys = WithVariants(generator.keys());
  for (int round = 0; round < 50; ++round) {
    WriteFileBytes(path, generator.Text());
    for (const std::string& sectionName : sections) {
      const SettingsSection section(path, sectionName);
      for (const std::string& key : keys) {
        // Defaults with trailing blanks, the key itself, and none.
        const std::string defaultValue = generator.Pick<std::string>({"", "d  ", key, " x//y "});
        const std::string where = "round " + std::to_string(round) + ", section [" + sectionName +
                                  "], key [" + key + "], default [" + defaultValue + "]";
        ASSERT_EQ(section.String(key, defaultValue),
                  ReadProfileString(path, sectionName, key, defaultValue))
            << where;
        const CatalogueEntry expected = ReadCatalogueEntry(path, sectionName, key, defaultValue);
        const CatalogueEntry entry = section.Entry(key, defaultValue);
        ASSERT_EQ(entry.name, expected.name) << where;
        ASSERT_EQ(entry.comment, expected.comment) << where;
        const CatalogueEntry withoutDefault = section.Entry(key);
        const CatalogueEntry expectedWithout = ReadCatalogueEntry(path, sectionName, key);
        ASSERT_EQ(withoutDefault.name, expectedWithout.name) << where;
        ASSERT_EQ(withoutDefault.comment, expectedWithout.comment) << where;
      }
    }
  }
}

TEST(IniSectionTest, TheParameterCatalogueNamesEveryParameterAsThePerKeyReaderDoes) {
  TempDir dir;
  const std::string path = SettingsPath(dir.path());
  IniTextGenerator generator(99, false);
  std::string text = "[base]\r\nAdjust_Pach=D:\\\r\n[" + Gbk("AdjustParam命名") + "]\r\n";
  for (int i = 1; i <= 6; ++i) {
    if (generator.Below(3) != 0) text += "LP" + std::to_string(i) + "=" + generator.Value() + "\r\n";
  }
  for (int j = 1; j <= 467; ++j) {
    if (generator.Below(3) != 0) text += "lp[" + std::to_string(j) + "] = " + generator.Value() + "\r\n";
  }
  WriteFileBytes(path, text);
  const ParameterCatalogue catalogue(path);
  std::vector<std::string> keys;
  for (int i = 1; i <= 6; ++i) keys.push_back(SingleCatalogueKey(i));
  for (int j = 1; j <= 467; ++j) keys.push_back(PairCatalogueKey(j));
  for (const std::string& key : keys) {
    const CatalogueEntry expected = ReadParameterCatalogueEntry(path, key);
    const CatalogueEntry entry = catalogue.Entry(key);
    EXPECT_EQ(entry.name, expected.name) << key;
    EXPECT_EQ(entry.comment, expected.comment) << key;
  }
}

TEST(IniSectionTest, AMissingSettingsFileGivesTheDefaults) {
  TempDir dir;
  const std::string path = dir.File("San12.ini");
  const SettingsSection section(path, "base");
  EXPECT_EQ(section.String("Adjust_Pach", "dflt  "), "dflt");
  EXPECT_EQ(ParameterCatalogue(path).Entry("LP[3]").name, "LP[3]");
  EXPECT_EQ(ParameterCatalogue(path).Entry("LP[3]").comment, "");
}

TEST(IniSectionTest, AnIndexKeepsTheFileAsItWasRead) {
  TempDir dir;
  const std::string path = dir.File("San12.ini");
  WriteFileBytes(path, "[a]\r\nk=old\r\n");
  const SettingsSection before(path, "a");
  WriteFileBytes(path, "[a]\r\nk=new\r\n");
  EXPECT_EQ(before.String("k"), "old");
  EXPECT_EQ(SettingsSection(path, "a").String("k"), "new");
}

}  // namespace
}  // namespace tarnwick
