/*
 * Checks the bit-field codec's text helpers. BinaryDigits writes a value's minimal binary digits.
 * BinaryText cuts bits start..end out of a value laid in an 8, 16 or 32-bit frame chosen by the
 * end bit, and returns problems as CodecReports. BinaryTextToInteger reads such text back, and one
 * test cross-checks BinaryText against plain shift and mask over many values and ranges.
 */
#include "memitems/bit_field.hpp"

#include <gtest/gtest.h>

#include "shell/system_texts.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;

// Builds the expected undefined-width report, which embeds the full binary text, the value, the
// start bit and the end bit between fixed GBK phrases.
std::string UndefinedWidthMessage(const std::string& text, int value, int start, int end) {
  return Gbk("取二进制文本时未定义的位数信息   ") + text + Gbk("    整数  ") + std::to_string(value) +
         Gbk("  起始BIT ") + std::to_string(start) + Gbk("   结束bit ") + std::to_string(end);
}

TEST(BitFieldTest, BinaryDigits) {
  // No leading zeros, and empty text for 0 or negatives; the 64-bit argument shows values up to
  // 2^32 - 1 are accepted.
  EXPECT_EQ(BinaryDigits(77), "1001101");
  EXPECT_EQ(BinaryDigits(1), "1");
  EXPECT_EQ(BinaryDigits(0), "");
  EXPECT_EQ(BinaryDigits(-5), "");
  EXPECT_EQ(BinaryDigits(4294967295LL), std::string(32, '1'));
}

TEST(BitFieldTest, BinaryTextCutsTheRangeWithItsMessages) {
  const std::string startAfterEnd = Gbk("取二进制文本 起始bit ＞ 结束bit");
  const std::string negativeUndefined = Gbk("取二进制文本时 整数<0且属于未定义的情况");
  struct Case {
    std::int32_t value;
    std::int32_t start;
    std::int32_t end;
    std::string expected;
    std::vector<std::string> messages;
    int dialogClosings;
  };
  // Traced: 77 is 01001101 in its 8-bit frame, and bits 7..6 read 01, highest bit first. 300 needs
  // 9 digits, so a report is raised, yet the low 8 bits still come back. A negative start behaves
  // like 0, while an end of 32 or more gives empty text.
  const Case cases[] = {
      {77, 6, 7, "01", {}, 0},
      {77, 0, 7, "01001101", {}, 0},
      {0, 3, 5, "000", {}, 0},
      {-1, 8, 15, std::string(8, '1'), {}, 0},
      {-2, 0, 7, "11111110", {}, 0},
      {-1, 16, 31, std::string(16, '1'), {}, 0},
      {5, 3, 1, "", {startAfterEnd}, 1},
      {300, 0, 7, "00101100", {UndefinedWidthMessage("100101100", 300, 0, 7)}, 0},
      {1, 0, 32, "", {UndefinedWidthMessage("1", 1, 0, 32)}, 0},
      {-5, 0, 40, "", {negativeUndefined, UndefinedWidthMessage("", -5, 0, 40)}, 1},
      {77, -3, 7, "01001101", {}, 0},
      {0, -2, -1, "", {UndefinedWidthMessage("00000000", 0, -2, -1)}, 0},
  };
  for (const auto& c : cases) {
    const BinaryTextResult result = BinaryText(c.value, c.start, c.end);
    EXPECT_EQ(result.text, c.expected) << c.value << " [" << c.start << ", " << c.end << "]";
    std::vector<std::string> messages;
    int closings = 0;
    // Only the message texts and how many reports close the dialog are compared, not which report
    // closes it.
    for (const CodecReport& report : result.reports) {
      messages.push_back(report.message);
      closings += report.closesDialog ? 1 : 0;
    }
    EXPECT_EQ(messages, c.messages) << c.value << " [" << c.start << ", " << c.end << "]";
    EXPECT_EQ(closings, c.dialogClosings) << c.value << " [" << c.start << ", " << c.end << "]";
  }
}

TEST(BitFieldTest, BinaryTextMatchesShiftAndMaskOnValidRanges) {
  // Within a frame, the text's value is (value >> start) masked to its width.
  for (std::int32_t value : {0x4D, 0xC0, 0x3F, 0x1234, -1, -300, 0x7FFF1234}) {
    for (std::int32_t end : {7, 15, 31}) {
      // End bits 7, 15 and 31 select frames of 8, 16 and 32 bits.
      const int frame = end == 7 ? 8 : end == 15 ? 16 : 32;
      if (value > 0 && value >= (std::int64_t{1} << frame)) continue;  // does not fit the frame
      for (std::int32_t start = 0; start <= end; start += 3) {
        const int width = end - start + 1;
        // Negative values keep their two's-complement pattern cut to the frame: -300 in 8 bits is
        // 0xD4, and start 3 with width 5 gives (0xD4 >> 3) & 0x1F = 26.
        const auto pattern = static_cast<std::uint32_t>(value) &
                             (frame == 32 ? 0xFFFFFFFFu : ((1u << frame) - 1));
        // Width 32 is handled apart because shifting 1u by 32 bits is undefined.
        const std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
        const BinaryTextResult result = BinaryText(value, start, end);
        EXPECT_EQ(BinaryTextToInteger(result.text),
                  static_cast<std::int32_t>((pattern >> start) & mask))
            << value << " [" << start << ", " << end << "]";
        EXPECT_TRUE(result.reports.empty()) << value << " [" << start << ", " << end << "]";
      }
    }
  }
}

TEST(BitFieldTest, BinaryTextToInteger) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  // Digits are read as a 32-bit pattern, so 32 digits with a leading 1 give a negative result.
  const Case cases[] = {
      {std::string(32, '1'), -1},
      {"1" + std::string(31, '0'), -2147483647 - 1},
      {"0" + std::string(31, '1'), 2147483647},
      {"", 0},
      {"01", 1},
      {"1x1", 5},  // a non-digit counts 0
      {"1" + std::string(32, '0'), 0},  // 2^32 vanishes in 32 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BinaryTextToInteger(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace tarnwick
