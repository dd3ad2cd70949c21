#include "shell/ini_file.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::HexBytes;

struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

TEST(IniFileTest, ReadsAsTheProfileFunctionsDo) {
  const std::string catalogue = Gbk("AdjustParam命名");
  const ReadCase cases[] = {
      {"plain", "[base]\r\nAdjust_Pach=D:\\Game\\\r\n", "base", "Adjust_Pach", "D:\\Game\\"},
      {"LF endings", "[a]\nk=v\n", "a", "k", "v"},
      {"CR endings", "[a]\rk=v\r", "a", "k", "v"},
      {"no final line break", "[a]\r\nk=v", "a", "k", "v"},
      {"absent key", "[a]\r\nk=v\r\n", "a", "x", std::nullopt},
      {"absent section", "[a]\r\nk=v\r\n", "b", "k", std::nullopt},
      {"empty file", "", "a", "k", std::nullopt},
      {"empty value is not absent", "[a]\r\nk=\r\n", "a", "k", ""},
      {"section name trimmed", "[  a  ]\r\nk=v\r\n", "a", "k", "v"},
      {"section name ends at the last ]", "[a]b]\r\nk=v\r\n", "a]b", "k", "v"},
      {"line trimmed", "  [a]  \r\n\t k = v \t\r\n", "a", "k", "v"},
      {"key trimmed, value's leading blanks removed", "[a]\r\n  k   =    v w\r\n", "a", "k", "v w"},
      {"section case folded", "[BASE]\r\nk=v\r\n", "base", "k", "v"},
      {"key case folded", "[a]\r\nADJUST_PACH=v\r\n", "a", "adjust_pach", "v"},
      {"asked names trimmed", "[a]\r\nk=v\r\n", "  a ", " k ", "v"},
      {"first key wins", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
      {"only the first section counts", "[a]\r\nx=1\r\n[b]\r\n[a]\r\nk=2\r\n", "a", "k", std::nullopt},
      {"key of another section", "[a]\r\n[b]\r\nk=v\r\n", "a", "k", std::nullopt},
      {"comment line never matches", "[a]\r\n;k=v\r\n", "a", ";k", std::nullopt},
      {"no inline comments", "[a]\r\nk=v ;c\r\n", "a", "k", "v ;c"},
      {"line without = is no key", "[a]\r\nk\r\n", "a", "k", std::nullopt},
      {"first = splits", "[a]\r\nk=v=w\r\n", "a", "k", "v=w"},
      {"double quotes removed", "[a]\r\nk=\"v w\"\r\n", "a", "k", "v w"},
      {"single quotes removed", "[a]\r\nk='v'\r\n", "a", "k", "v"},
      {"mismatched quotes kept", "[a]\r\nk=\"v'\r\n", "a", "k", "\"v'"},
      {"lone quote kept", "[a]\r\nk=\"\r\n", "a", "k", "\""},
      {"entry before any section", "k=v\r\n[a]\r\n", "a", "k", std::nullopt},
      {"GBK section and key", "[" + catalogue + "]\r\nLP[12]=" + Gbk("速度//说明") + "\r\n",
       catalogue, "LP[12]", Gbk("速度//说明")},
      // 0x5C and 0x7C as trail bytes: "乗" is 81 5C, "亅" is 81 7C.
      {"trail bytes 5C and 7C", "[a]\r\nk=" + HexBytes("81 5C 81 7C") + "\r\n", "a", "k",
       HexBytes("81 5C 81 7C")},
      // A trail byte 5D inside the section name is not its closing bracket.
      {"trail byte 5D in a section name", "[" + HexBytes("81 5D") + "]\r\nk=v\r\n",
       HexBytes("81 5D"), "k", "v"},
      {"UTF-16LE with byte-order mark",
       HexBytes("FF FE 5B 00 61 00 5D 00 0D 00 0A 00 6B 00 3D 00 53 62 00 5F 0D 00 0A 00"), "a",
       "k", Gbk("打开")},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF[a]\r\nk=\xE6\x89\x93\xE5\xBC\x80\r\n", "a",
       "k", Gbk("打开")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindIniValue(c.file, c.section, c.key), c.expected) << c.what;
  }
}

struct WriteCase {
  const char* what;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

TEST(IniFileTest, WritesChangeOnlyWhatMustChange) {
  const WriteCase cases[] = {
      {"new file", "", "base", "Adjust_Pach", "D:\\Game\\",
       "[base]\r\nAdjust_Pach=D:\\Game\\\r\n"},
      {"existing key replaced in place, other bytes kept",
       "; settings\r\n[base]\n  adjust_pach = old ;x\nother=1\n\n[z]\r\nq=2",
       "base", "Adjust_Pach", "new",
       "; settings\r\n[base]\nAdjust_Pach=new\nother=1\n\n[z]\r\nq=2"},
      {"new key after the section's last entry",
       "[base]\r\nx=1\r\n; note\r\n\r\n[other]\r\ny=2\r\n", "base", "k", "v",
       "[base]\r\nx=1\r\nk=v\r\n; note\r\n\r\n[other]\r\ny=2\r\n"},
      {"new key into an empty section", "[base]\r\n[other]\r\n", "base", "k", "v",
       "[base]\r\nk=v\r\n[other]\r\n"},
      {"new key after a last line without line break", "[base]\r\nx=1", "base", "k", "v",
       "[base]\r\nx=1\r\nk=v\r\n"},
      {"missing section appended", "[a]\r\nx=1\r\n", "base", "k", "v",
       "[a]\r\nx=1\r\n[base]\r\nk=v\r\n"},
      {"missing section after a last line without line break", "[a]\nx=1", "base", "k", "v",
       "[a]\nx=1\r\n[base]\r\nk=v\r\n"},
      {"only the first section of a name", "[base]\r\nx=1\r\n[base]\r\nk=old\r\n", "base", "k",
       "v", "[base]\r\nx=1\r\nk=v\r\n[base]\r\nk=old\r\n"},
      {"unknown bytes elsewhere kept", "\x01\xFF garbage\r\n[base]\r\nk=1\r\n", "base", "k",
       "2", "\x01\xFF garbage\r\n[base]\r\nk=2\r\n"},
      {"GBK value with trail byte 5C", "[base]\r\n", "base", "Adjust_Pach",
       "D:\\" + HexBytes("81 5C") + "\\",
       "[base]\r\nAdjust_Pach=D:\\" + HexBytes("81 5C") + "\\\r\n"},
  };
  for (const auto& c : cases) {
    const auto after = SetIniValue(c.before, c.section, c.key, c.value);
    ASSERT_TRUE(after.has_value()) << c.what;
    EXPECT_EQ(*after, c.after) << c.what;
    EXPECT_EQ(FindIniValue(*after, c.section, c.key), c.value) << c.what << " (read back)";
  }
}

TEST(IniFileTest, WriteKeepsAUtf16FileInUtf16) {
  const std::string before = HexBytes("FF FE 5B 00 61 00 5D 00 0D 00 0A 00");  // "[a]\r\n"
  const auto after = SetIniValue(before, "a", "k", Gbk("打开"));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, before + HexBytes("6B 00 3D 00 53 62 00 5F 0D 00 0A 00"));
}

// The odd last byte of a UTF-16 file is no character; it survives a write,
// which still adds or replaces the entry.
TEST(IniFileTest, WriteKeepsTheOddLastByteOfAUtf16File) {
  const std::string header = HexBytes("FF FE 5B 00 61 00 5D 00 0D 00 0A 00");  // "[a]\r\n"
  const std::string entry = HexBytes("6B 00 3D 00 53 62 00 5F 0D 00 0A 00");   // "k=打开\r\n"
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"new entry", header + "\x7A", header + entry + "\x7A"},
      {"replaced entry", header + HexBytes("6B 00 3D 00 31 00 0D 00 0A 00") + "\xD8",
       header + entry + "\xD8"},
      {"new section", HexBytes("FF FE 3B 00 00"),
       HexBytes("FF FE 3B 00 0D 00 0A 00") + header.substr(2) + entry + HexBytes("00")},
  };
  for (const auto& c : cases) {
    const auto after = SetIniValue(c.before, "a", "k", Gbk("打开"));
    ASSERT_TRUE(after.has_value()) << c.what;
    EXPECT_EQ(*after, c.after) << c.what;
    EXPECT_EQ(FindIniValue(*after, "a", "k"), Gbk("打开")) << c.what;
    EXPECT_EQ(SetIniValue(*after, "a", "k", Gbk("打开")), *after) << c.what << " (set twice)";
  }
}

TEST(IniFileTest, WriteRefusesValuesThatWouldAddLines) {
  EXPECT_FALSE(SetIniValue("[a]\r\n", "a", "k", "x\r\n[a]\r\nk=y").has_value());
  EXPECT_FALSE(SetIniValue("[a]\r\n", "a", "k", "x\ny").has_value());
}

}  // namespace
}  // namespace tarnwick
