/*
 * Checks the integer box's two rules: how typed text is normalised to a whole number clamped into
 * a range, and which characters the box accepts while the user types.
 */
#include "shell/integer_box.hpp"

#include <gtest/gtest.h>

#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

TEST(IntegerBoxTest, NormalisesToTheLeadingIntegerWithinRange) {
  struct Case {
    std::string text;
    IntegerBoxRange range;
    std::string expected;
  };
  // Zero normalises to empty, with or without its sign, as does text with no leading digit.
  // Leading zeros drop and anything after the digits is cut. Out-of-range numbers clamp, so 40000
  // in the 16-bit range gives 32767.
  const Case cases[] = {
      {"42", kInt32Box, "42"},
      {"-42", kInt32Box, "-42"},
      {"0", kInt32Box, ""},
      {"-0", kInt32Box, ""},
      {"", kInt32Box, ""},
      {"abc", kInt32Box, ""},
      {"-", kInt16Box, ""},
      {"007", kInt16Box, "7"},
      {"24.99999995925", kInt16Box, "24"},
      {"12abc", kInt16Box, "12"},
      {"40000", kInt16Box, "32767"},
      {"-40000", kInt16Box, "-32768"},
      {"2147483648", kInt32Box, "2147483647"},
      {"-99999999999999999999", kInt32Box, "-2147483648"},
      {testing::Gbk("１２"), kInt16Box, "12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormaliseIntegerBox(c.text, c.range), c.expected)
        << "\"" << c.text << "\" in [" << c.range.min << ", " << c.range.max << "]";
  }
}

TEST(IntegerBoxTest, TakesOnlyMinusAndDigitsWhenTyped) {
  // Full-width digits count when text is normalised but are refused when typed.
  for (char32_t c : {U'-', U'0', U'5', U'9'}) EXPECT_TRUE(IsIntegerBoxCharacter(c));
  for (char32_t c : {U'+', U'a', U'.', U' ', U'１', U'e'}) EXPECT_FALSE(IsIntegerBoxCharacter(c));
}

}  // namespace
}  // namespace tarnwick
