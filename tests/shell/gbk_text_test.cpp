#include "shell/gbk_text.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::HexBytes;

std::string HexOf(const std::string& bytes) {
  std::string hex;
  for (unsigned char b : bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += {kDigits[b >> 4], kDigits[b & 15], ' '};
  }
  return hex;
}

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(GbkTextTest, TrimBlanksRemovesAsciiAndFullWidthSpacesOnly) {
  const TextCase cases[] = {
      {"", ""},
      {"   ", ""},
      {"  Speed  ", "Speed"},
      {Gbk("　速度　"), Gbk("速度")},           // full-width spaces at both ends
      {Gbk(" 　 a b 　 "), "a b"},              // mixed, inner blank kept
      {"\tSpeed\t", "\tSpeed\t"},              // tabs are not blanks
      {Gbk("名 字"), Gbk("名 字")},
      // B0 A1 is one character and the last A1 a lone byte: the final "A1 A1"
      // must not be taken as a full-width space.
      {HexBytes("B0 A1 A1"), HexBytes("B0 A1 A1")},
      {HexBytes("20 B0 A1 A1 A1 20"), HexBytes("B0 A1")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimBlanks(c.input), c.expected) << "input: " << c.input;
  }
}

TEST(GbkTextTest, FoldFullWidthTurnsRowA3IntoAscii) {
  const TextCase cases[] = {
      {Gbk("１２"), "12"},
      {Gbk("－３"), "-3"},
      {Gbk("ＡＢｃ"), "ABc"},
      {Gbk("　"), " "},
      {Gbk("速度１"), Gbk("速度") + "1"},
      // B0 A3 is a character; the A3 inside it does not start a full-width one.
      {HexBytes("B0 A3 B1"), HexBytes("B0 A3 B1")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldFullWidth(c.input), c.expected) << "input: " << c.input;
  }
}

TEST(GbkTextTest, AsciiLowerLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(AsciiLower("SAN12.EXE"), "san12.exe");
  // 81 41 is one character whose trail byte happens to be "A".
  EXPECT_EQ(AsciiLower(HexBytes("81 41 42")), HexBytes("81 41 62"));
  // A full-width capital stays a full-width capital.
  EXPECT_EQ(AsciiLower(Gbk("Ｓan")), Gbk("Ｓan"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("San12.exe", "SAN12.EXE"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(Gbk("Ｓan12.exe"), Gbk("ｓan12.exe")));
}

TEST(GbkTextTest, EqualsIgnoringAsciiCaseIsEqualityAfterAsciiLower) {
  // Every pair of texts of up to three bytes from bytes that meet each rule:
  // letters of both cases, lead bytes, trail bytes that are letters.
  const std::string alphabet = std::string("aAzZ@[") + "\x81\xA3\xFE";
  std::vector<std::string> texts{""};
  for (std::size_t begin = 0, length = 1; length <= 3; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (char c : alphabet) texts.push_back(texts[i] + c);
    }
    begin = end;
  }
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      ASSERT_EQ(EqualsIgnoringAsciiCase(a, b), AsciiLower(a) == AsciiLower(b))
          << HexOf(a) << " vs " << HexOf(b);
    }
  }
  EXPECT_TRUE(EqualsIgnoringAsciiCase(HexBytes("81 41 5A"), HexBytes("81 41 7A")));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(HexBytes("81 41"), HexBytes("81 61")));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("A" + HexBytes("81"), "a" + HexBytes("82")));
}

TEST(GbkTextTest, FindOnCharBoundaryStepsOverDoubleByteCharacters) {
  EXPECT_EQ(FindOnCharBoundary("a//b", "//"), 1u);
  EXPECT_EQ(FindOnCharBoundary("a//b//", "//", 2), 4u);
  // 81 2F is one unit, so the only "//" left would start on a trail byte.
  EXPECT_EQ(FindOnCharBoundary(HexBytes("81 2F 2F 78"), "//"), std::string::npos);
  EXPECT_EQ(FindOnCharBoundary(HexBytes("81 2F 2F 2F"), "//"), 2u);
  // A trail byte 5D is not the "]" searched for.
  EXPECT_EQ(FindOnCharBoundary(HexBytes("81 5D 5D"), "]"), 2u);
}

TEST(GbkTextTest, NextCharOffsetCountsALoneLeadByteAsOne) {
  const std::string text = HexBytes("41 B0 A1 B0");
  EXPECT_EQ(NextCharOffset(text, 0), 1u);
  EXPECT_EQ(NextCharOffset(text, 1), 3u);
  EXPECT_EQ(NextCharOffset(text, 3), 4u);
}

}  // namespace
}  // namespace tarnwick
