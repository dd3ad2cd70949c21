#include "shell/number_text.hpp"

#include <gtest/gtest.h>

#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

struct TextToInt {
  std::string text;
  std::int32_t expected;
};

TEST(NumberTextTest, ParseHexText) {
  // Only a lowercase 0x is taken as a prefix. A sign, a leading blank or no hex digit gives 0.
  // Reading stops at the first non-hex character, so 5cz gives 92, and eight digits fill all 32
  // bits, so FFFFFFFF is -1.
  const TextToInt cases[] = {
      {"035F9BF0", 56597488},
      {"0x1a", 26},
      {"1a", 26},
      {"0X1A", 0},  // becomes 0x0X1A, which stops at the X after the digit 0
      {"", 0},
      {"-5", 0},
      {" 1A", 0},
      {"5c", 92},
      {"658", 1624},
      {"FFFFFFFF", -1},
      {"80000000", -2147483647 - 1},
      {"5cz", 92},
      {"0x", 0},
      {"x", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHexText(c.text), c.expected) << "text: \"" << c.text << "\"";
  }
}

TEST(NumberTextTest, ParseDigitsInRadix) {
  struct Case {
    std::string text;
    std::int32_t radix;
    std::int32_t expected;
  };
  // A bad character does not stop the parse: 1G in radix 16 gives 1×16 + (−2) = 14, so G counts as
  // the digit -2. Radix 0 behaves as 16. Digits are not checked against radix 10 either, so 1F
  // gives 1×10 + 15 = 25.
  const Case cases[] = {
      {"32a9f24", 16, 53124900}, {"32a9f24", 0, 53124900}, {"ff", 16, 255},
      {"ff", 0, 255},            {"", 16, 0},              {"", 0, 0},
      {"G", 16, -2},             {"G", 0, -2},             {"1G", 16, 14},
      {"1G", 0, 14},             {"FFFFFFFF", 16, -1},     {"FFFFFFFF", 0, -1},
      {"1F", 10, 25},  // digits are not checked against the radix
      {"b0", 0, 176},
      {"100000000", 16, 0},  // wraps at 32 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDigitsInRadix(c.text, c.radix), c.expected)
        << "text: \"" << c.text << "\" radix " << c.radix;
  }
  EXPECT_EQ(ParseDigitsInRadix("32a9f24"), 53124900);  // radix omitted = 16
}

TEST(NumberTextTest, FormatHex) {
  struct Case {
    std::int32_t value;
    std::string expected;
  };
  const Case cases[] = {
      {0, "0"},          {10, "A"},          {255, "FF"},        {-2, "FFFFFFFE"},
      {-1, "FFFFFFFF"},  {53124900, "32A9F24"}, {0x035F9BF0, "35F9BF0"},
      {-2147483647 - 1, "80000000"},
  };
  // Each value must also come back unchanged through ParseHexText. That holds because output has
  // uppercase digits, no 0x, and negatives in their 32-bit two's-complement form.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatHex(c.value), c.expected) << "value " << c.value;
    EXPECT_EQ(ParseHexText(FormatHex(c.value)), c.value) << "round trip of " << c.value;
  }
}

TEST(NumberTextTest, DecimalTextToInt) {
  using testing::Gbk;
  // One sign is taken after leading blanks. Overflow wraps modulo 2^32, so 2147483648 reads as the
  // most negative int. Reading stops at the first non-digit, so 0x10 gives 0 and a decimal gives
  // its whole part.
  const TextToInt cases[] = {
      {"42", 42},
      {"  42xyz", 42},
      {"+7", 7},
      {"-3", -3},
      {"0x10", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {Gbk("１２"), 12},
      {Gbk("－１２"), -12},
      {Gbk("　７"), 7},  // a full-width space is skipped like a blank
      {"\t\n 5", 5},
      {"4294967297", 1},  // 2^32 + 1 wraps
      {"2147483648", -2147483647 - 1},
      {"-2147483648", -2147483647 - 1},
      {"+-1", 0},
      {"24.99999995925", 24},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalTextToInt(c.text), c.expected) << "text: \"" << c.text << "\"";
  }
}

// LeadingDecimal tells "0" from no number at all, where DecimalTextToInt
// gives 0 for both.
TEST(NumberTextTest, LeadingDecimalIsNoneWithoutADigit) {
  using testing::Gbk;
  const struct {
    std::string text;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"0", 0},      {"0x10", 0},   {"  -12x", -12}, {Gbk("－１２"), -12},
      {"", std::nullopt}, {"-", std::nullopt}, {"abc", std::nullopt}, {"+-1", std::nullopt},
      {" x5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingDecimal(c.text), c.expected) << "text: \"" << c.text << "\"";
}

}  // namespace
}  // namespace tarnwick
