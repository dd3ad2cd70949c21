// The parameter-set text that the command line and the windows share: its
// values, its lines, and the encodings a set may come in.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "paramset/parameter_keys.hpp"
#include "paramset/set_text.hpp"

namespace tarnwick {
namespace {

TEST(ValueTextTest, TakesAWholeSigned32BitNumberAndRefusesEverythingElse) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> value;
  };
  // Decimal and 0x hex with an optional sign are taken across the full int32 range. Leading
  // whitespace, full-width characters, trailing text, exponents, doubled or detached signs and
  // anything beyond 32 bits are refused. -2147483647 - 1 spells INT32_MIN without the literal
  // 2147483648, which is not an int.
  const Case cases[] = {
      {"42", 42},          {"-3", -3},          {"+7", 7},          {"0x10", 16},
      {"-0x80000000", -2147483647 - 1},         {"0x7fffffff", 2147483647},
      {" \t-3", std::nullopt}, {"１２", std::nullopt}, {"－５", std::nullopt},
      {"12abc", std::nullopt},  {"4294967297", std::nullopt}, {"0x100000000", std::nullopt},
      {"1e3", std::nullopt},    {"0x-1", std::nullopt}, {"--1", std::nullopt},
      {"", std::nullopt},  {"abc", std::nullopt}, {"-", std::nullopt}, {"+ 1", std::nullopt},
      {"ｘ1", std::nullopt}, {"\xFF", std::nullopt},
  };
  for (const Case& c : cases) {
    const ValueText parsed = ParseValueText(c.text);
    EXPECT_EQ(parsed.value, c.value) << "'" << c.text << "'";
    // A result carries either a value or an error, never both and never neither.
    EXPECT_EQ(parsed.error.empty(), c.value.has_value()) << "'" << c.text << "'";
  }
}

TEST(ParameterSetTest, ReadsAssignmentsAndNamesEveryOtherLine) {
  // The BOM is dropped, text from the first '#' on is a comment, and blank or whitespace-only
  // lines are skipped. Spaces around key and value are trimmed, but skipped lines still count, so
  // LP[2]'s entry records 5.
  const ParsedSet set = ParseParameterSet(
      "\xEF\xBB\xBF# Tarnwick parameter set\r\n"
      "LP1=20  # 名称 # with a hash\r\n"
      "\r\n"
      "   \t\n"
      "  LP[2] = -5\n"
      "名称=3#\n"
      "no equals sign\n"
      "LP3=");
  ASSERT_EQ(set.assignments.size(), 4u);
  EXPECT_EQ(set.assignments[0].key, "LP1");
  EXPECT_EQ(set.assignments[0].value, "20");
  EXPECT_EQ(set.assignments[0].line, 2);
  // origin repeats the raw line, without its CR LF, after its position.
  EXPECT_EQ(set.assignments[0].origin, "line 2: LP1=20  # 名称 # with a hash");
  EXPECT_EQ(set.assignments[1].key, "LP[2]");
  EXPECT_EQ(set.assignments[1].value, "-5");
  EXPECT_EQ(set.assignments[1].line, 5);
  EXPECT_EQ(set.assignments[2].key, "名称");
  EXPECT_EQ(set.assignments[2].value, "3");
  // An empty value is still an assignment; only the line without '=' becomes an error.
  EXPECT_EQ(set.assignments[3].value, "");
  EXPECT_EQ(set.assignments[3].line, 8);
  ASSERT_EQ(set.errors.size(), 1u);
  EXPECT_EQ(set.errors[0].line, 7);
  EXPECT_EQ(set.errors[0].text, "line 7: no equals sign: not KEY=VALUE");
}

TEST(ParameterSetTest, ALineWritesTheNameAsAComment) {
  // The name follows as a comment after two spaces, is left out when empty, and has its newlines
  // replaced by spaces.
  EXPECT_EQ(ParameterSetLine("LP[3]", -12, "名称"), "LP[3]=-12  # 名称\n");
  EXPECT_EQ(ParameterSetLine("LP1", 0, ""), "LP1=0\n");
  EXPECT_EQ(ParameterSetLine("LP1", 0, "a\nb"), "LP1=0  # a b\n");
}

TEST(SetEncodingTest, TakesUtf8Utf16AndGbkAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> utf8;
  };
  // UTF-8 passes through unchanged, BOM included. UTF-16 is recognised by its BOM in either byte
  // order and converted, and other bytes fall back to GBK. Odd-length UTF-16, a lone surrogate, or
  // bytes valid in neither encoding fail.
  const Case cases[] = {
      {"UTF-8 as it is", "LP1=2  # \xE5\x90\x8D\n", "LP1=2  # \xE5\x90\x8D\n"},
      {"UTF-8 with its mark, kept for the reader", "\xEF\xBB\xBFLP1=2\n", "\xEF\xBB\xBFLP1=2\n"},
      {"UTF-16 little-endian", std::string("\xFF\xFEL\0P\0001\0=\0002\0\x0D\x54", 14), "LP1=2\xE5\x90\x8D"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0L\0P\0001\0=\0002", 12), "LP1=2"},
      {"GBK, as a Chinese Windows editor saves it", "LP1=2  # \xC3\xFB\n", "LP1=2  # \xE5\x90\x8D\n"},
      {"UTF-16 with an odd byte", std::string("\xFF\xFEL\0P", 5), std::nullopt},
      {"UTF-16 with a lone surrogate", std::string("\xFF\xFE\x00\xD8", 4), std::nullopt},
      {"neither UTF-8 nor GBK", "LP1=2\n\xFF\xFF\xFF\n", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<std::string> text = DecodeSetText(c.bytes, &why);
    EXPECT_EQ(text, c.utf8) << c.what;
    // why is filled exactly when decoding fails.
    EXPECT_EQ(why.empty(), c.utf8.has_value()) << c.what << ": " << why;
  }
}

}  // namespace
}  // namespace tarnwick
