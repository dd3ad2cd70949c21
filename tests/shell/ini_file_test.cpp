/*
 * Tests the INI reader and writer on byte strings rather than files. FindIniValue looks up one
 * key, IniSection indexes one section once and answers Find for any key, and SetIniValue returns
 * the edited bytes or nothing. One table of read cases drives both readers, so the index must
 * answer exactly as the one-call lookup does; the index test also checks the two against each
 * other key by key. Every write result is read back through FindIniValue. The UTF-16 tests check
 * that a file starting with FF FE stays UTF-16 and keeps an odd trailing byte.
 */
#include "shell/ini_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::HexBytes;

// One lookup. `what` names the case in failure messages, and an empty `expected` means the key
// must be reported absent, which differs from a present empty value.
struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

// Cases of reading one key, for FindIniValue and for IniSection alike.
std::vector<ReadCase> ReadCases() {
  // A section name that mixes ASCII with GBK bytes, used by the GBK case below.
  const std::string catalogue = Gbk("AdjustParam命名");
  // Among the less obvious rules: a section's name runs to its last "]", so "[a]b]" names "a]b",
  // and "[" followed by 200000 "]" names 199999 of them. Only the first section of a name is read,
  // and a value loses one pair of matching quotes. A GBK trail byte such as 5C or 5D is never
  // taken as the ASCII character it equals. UTF-16LE and UTF-8 files with a byte-order mark yield
  // their values as GBK.
  return {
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
      // A header's name ends at the last of many "]".
      {"long bracketed line", "[a]\r\n[" + std::string(200000, ']') + "=x\r\nk=v\r\n", "a", "k",
       std::nullopt},
      {"long bracketed line is a section", "[" + std::string(200000, ']') + "\r\nk=v\r\n",
       std::string(199999, ']'), "k", "v"},
  };
}

// Each read case goes through the one-call lookup, and `what` says which rule failed.
TEST(IniFileTest, ReadsAsTheProfileFunctionsDo) {
  for (const auto& c : ReadCases()) {
    EXPECT_EQ(FindIniValue(c.file, c.section, c.key), c.expected) << c.what;
  }
}

// The same cases go through an index built for the asked section and then one Find for the asked
// key. Section and key are trimmed and case-folded just as FindIniValue does.
TEST(IniFileTest, ASectionIndexReadsAsTheProfileFunctionsDo) {
  for (const auto& c : ReadCases()) {
    EXPECT_EQ(IniSection(c.file, c.section).Find(c.key), c.expected) << c.what;
  }
}

// One section is indexed once and asked many keys. Each pair holds a key and its expected value,
// with nullopt meaning absent.
struct IndexCase {
  const char* what;
  std::string file;
  std::string section;
  std::vector<std::pair<std::string, std::optional<std::string>>> lookups;  // key, expected
};

TEST(IniFileTest, ASectionIndexAnswersEveryKeyOfItsSection) {
  const std::string catalogue = Gbk("AdjustParam命名");
  // In the first case "K=1" comes before "k=2", so both "k" and "K" give 1. The line "=e" gives
  // the empty key the value "e". "; y=3" is a comment, so neither "y" nor "; y" is found.
  const IndexCase cases[] = {
      {"many keys of one section",
       "[a]\r\nK=1\r\nk=2\r\nx = \"q\" \r\n; y=3\r\n=e\r\nlp[1]='v'\r\n[b]\r\nz=4\r\n", "a",
       {{"k", "1"}, {"K", "1"}, {" x ", "q"}, {"", "e"}, {"y", std::nullopt},
        {"; y", std::nullopt}, {"LP[1]", "v"}, {"z", std::nullopt}}},
      {"later sections of the name add nothing",
       "[a]\r\nk=1\r\n[b]\r\nj=2\r\n[A]\r\nk=3\r\nm=4\r\n", "a",
       {{"k", "1"}, {"m", std::nullopt}, {"j", std::nullopt}}},
      // Only ASCII letters fold: 81 41 and 81 61 are two different characters.
      {"trail bytes never fold", "[a]\r\n" + HexBytes("81 41") + "=x\r\nAb=y\r\n", "a",
       {{HexBytes("81 41"), "x"}, {HexBytes("81 61"), std::nullopt}, {"aB", "y"}}},
      {"the catalogue late in the file, its name blank-padded",
       "[base]\r\nLP1=no\r\n\r\n[  " + catalogue + "  ]\r\nLP1=" + Gbk("速度 // 说明") +
           "\r\nlp[467]=Last\r\n",
       catalogue, {{"LP1", Gbk("速度 // 说明")}, {"LP[467]", "Last"}, {"LP2", std::nullopt}}},
      {"no such section", "[a]\r\nk=1\r\n", "b", {{"k", std::nullopt}}},
      {"UTF-16LE with byte-order mark",
       HexBytes("FF FE 5B 00 61 00 5D 00 0A 00 6B 00 3D 00 53 62 00 5F 0A 00 4A 00 3D 00 31 00"),
       "a", {{"k", Gbk("打开")}, {"j", "1"}}},
  };
  for (const auto& c : cases) {
    // One index per case serves every lookup, and FindIniValue must agree with it on each key.
    const IniSection index(c.file, c.section);
    for (const auto& [key, expected] : c.lookups) {
      EXPECT_EQ(index.Find(key), expected) << c.what << ", key " << key;
      EXPECT_EQ(FindIniValue(c.file, c.section, key), expected) << c.what << ", key " << key;
    }
  }
}

TEST(IniFileTest, AnEmptySectionIndexHasNoKeys) {
  // A default-built index holds no section, so even the empty key is absent.
  EXPECT_EQ(IniSection().Find(""), std::nullopt);
  EXPECT_EQ(IniSection().Find("k"), std::nullopt);
}

// One edit: `before` holds the file's bytes, and `after` holds exactly the bytes SetIniValue must
// return.
struct WriteCase {
  const char* what;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

TEST(IniFileTest, WritesChangeOnlyWhatMustChange) {
  // Rules shown below: a replaced entry becomes key=value, with the caller's key spelling and the
  // line's own ending ("\n" in the second case), losing its old blanks and trailing text. A new
  // key goes right after the section's last entry, ahead of comments and blank lines. Added lines
  // end in "\r\n", and a last line without a break first gets one.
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
    // SetIniValue returns the whole new text; an empty optional would mean a refused write, which
    // none of these cases expects.
    const auto after = SetIniValue(c.before, c.section, c.key, c.value);
    ASSERT_TRUE(after.has_value()) << c.what;
    EXPECT_EQ(*after, c.after) << c.what;
    // The written value must be exactly what the reader returns for that key.
    EXPECT_EQ(FindIniValue(*after, c.section, c.key), c.value) << c.what << " (read back)";
  }
}

TEST(IniFileTest, WriteKeepsAUtf16FileInUtf16) {
  // The file starts with the FF FE mark, so the new entry is written as UTF-16LE units: the GBK
  // value 打开 becomes 53 62 00 5F, and the line ends in 0D 00 0A 00.
  const std::string before = HexBytes("FF FE 5B 00 61 00 5D 00 0D 00 0A 00");  // "[a]\r\n"
  const auto after = SetIniValue(before, "a", "k", Gbk("打开"));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, before + HexBytes("6B 00 3D 00 53 62 00 5F 0D 00 0A 00"));
}

// The odd last byte of a UTF-16 file is no character; it survives a write,
// which still adds or replaces the entry.
TEST(IniFileTest, WriteKeepsTheOddLastByteOfAUtf16File) {
  // substr(2) of this header drops its FF FE mark when it is appended after other UTF-16 text.
  const std::string header = HexBytes("FF FE 5B 00 61 00 5D 00 0D 00 0A 00");  // "[a]\r\n"
  const std::string entry = HexBytes("6B 00 3D 00 53 62 00 5F 0D 00 0A 00");   // "k=打开\r\n"
  // In the third case the file is FF FE, one unit ";" and a lone 00. The write ends the ";" line
  // with a break, appends the section and entry in UTF-16, and leaves the lone byte at the very
  // end.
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
    // Setting the same value again must return identical bytes, so the odd byte is neither doubled
    // nor lost over repeated writes.
    EXPECT_EQ(SetIniValue(*after, "a", "k", Gbk("打开")), *after) << c.what << " (set twice)";
  }
}

TEST(IniFileTest, WriteRefusesValuesThatWouldAddLines) {
  // A value holding a line break is refused, because writing it would start new lines; here it
  // would add a second "[a]" and "k=y".
  EXPECT_FALSE(SetIniValue("[a]\r\n", "a", "k", "x\r\n[a]\r\nk=y").has_value());
  EXPECT_FALSE(SetIniValue("[a]\r\n", "a", "k", "x\ny").has_value());
}

}  // namespace
}  // namespace tarnwick
