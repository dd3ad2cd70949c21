/*
 * Reads a bit range of a game value by way of a binary text. ReadBitRange picks the read width
 * from endBit. BinaryText writes the value's digits, fills them to an 8, 16 or 32 digit frame, and
 * cuts out the range. BinaryTextToInteger turns that piece back into a number. Bad input adds
 * reports instead of stopping, so a value always comes back.
 */
#include "memitems/bit_field.hpp"

#include <algorithm>

#include "process/primitives.hpp"
#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// The number of digits a binary text is filled to for `endBit`; 0 when the
// end bit is beyond 31, which no frame covers.
int FrameDigits(std::int32_t endBit) {
  // Example: endBit 10 gives 16.
  if (endBit <= 7) return 8;
  if (endBit <= 15) return 16;
  if (endBit <= 31) return 32;
  return 0;
}

}  // namespace

std::string BinaryDigits(std::int64_t value) {
  std::string reversed;
  while (value > 0) {
    reversed.push_back(value % 2 == 1 ? '1' : '0');
    value /= 2;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

BinaryTextResult BinaryText(std::int32_t value, std::int32_t startBit, std::int32_t endBit) {
  const int frame = FrameDigits(endBit);
  BinaryTextResult result;
  std::string& text = result.text;
  // Zero is filled directly, because BinaryDigits(0) is empty. With frame 0 it stays empty.
  if (value == 0) {
    text.assign(static_cast<std::size_t>(frame), '0');
  } else if (value > 0) {
    text = BinaryDigits(value);
  } else if (frame == 8) {
    text = BinaryDigits(value & 0xFF);
  } else if (frame == 16) {
    text = BinaryDigits(value & 0xFFFF);
  } else if (frame == 32) {
    text = BinaryDigits(static_cast<std::uint32_t>(value));
  } else {
    result.reports.push_back({Text(TextId::kMsgBinaryTextNegativeUndefined), true});
  }

  const std::int64_t count = static_cast<std::int64_t>(endBit) - startBit + 1;
  if (startBit > endBit) {
    result.reports.push_back({Text(TextId::kMsgBinaryTextStartAfterEnd), true});
  }

  // Fill to the frame when the digits fit it; otherwise say so and go on
  // with the unfilled text.
  const auto length = static_cast<std::int64_t>(text.size());
  // Example: value 5 with endBit 7 turns "101" into "00000101". An empty text, or digits wider
  // than the frame (300 with endBit 7 has 9 digits), only adds a non-closing report.
  if (frame > 0 && length >= 1 && length <= frame && endBit >= 0) {
    text.insert(0, static_cast<std::size_t>(frame - length), '0');
  } else {
    result.reports.push_back(
        {Text(TextId::kMsgBinaryTextUndefinedWidth) + text +
             Text(TextId::kMsgBinaryTextUndefinedWidthValue) + FormatDecimal(value) +
             Text(TextId::kMsgBinaryTextUndefinedWidthStart) + FormatDecimal(startBit) +
             Text(TextId::kMsgBinaryTextUndefinedWidthEnd) + FormatDecimal(endBit),
         false});
  }

  // The piece from 1-based position L - endBit, count characters long.
  const auto filled = static_cast<std::int64_t>(text.size());
  // Trace "00000101" with endBit 2 and startBit 0: start is 8 - 2 = 6 and count is 3, so the
  // result is substr(5, 3), which is "101".
  const std::int64_t start = filled - endBit;
  // A negative endBit makes start exceed the length, and startBit > endBit makes count less than
  // 1. Either gives an empty text, which BinaryTextToInteger reads as 0.
  if (start < 1 || start > filled || count < 1) {
    text.clear();
    return result;
  }
  // The piece is clipped at the text's end. A negative startBit would otherwise ask for more
  // characters than remain.
  const std::int64_t available = std::min(count, filled - start + 1);
  text = text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(available));
  return result;
}

std::int32_t BinaryTextToInteger(std::string_view text) {
  const std::size_t n = text.size();
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const std::uint32_t digit = (c >= '0' && c <= '9') ? static_cast<std::uint32_t>(c - '0') : 0;
    const std::size_t power = n - 1 - i;
    // Terms of 2^32 and beyond vanish in the low 32 bits.
    if (power < 32) sum += digit << power;
  }
  return static_cast<std::int32_t>(sum);
}

BitRangeResult ReadBitRange(ProcessLink& link, TargetAddress address, std::int32_t startBit,
                            std::int32_t endBit) {
  // Nothing is read. The value is -1 and both reports close the dialog.
  if (endBit >= 32) {
    return {-1,
            {{Text(TextId::kMsgBitRangeEndTooLargePrefix) +
                  FormatHex(static_cast<std::int32_t>(address)) +
                  Text(TextId::kMsgBitRangeEndTooLargeSuffix),
              true},
             {Text(TextId::kMsgBitRangeUndefinedBit), true}}};
  }
  std::int32_t value;
  // The width follows the frame rule: up to bit 7 reads a byte, up to bit 15 a 16-bit word, and
  // anything else a 32-bit word.
  if (endBit <= 7) {
    value = ReadByte(link, address, 0);
  } else if (endBit <= 15) {
    value = ReadWord(link, address);
  } else {
    value = ReadDword(link, address);
  }
  BinaryTextResult text = BinaryText(value, startBit, endBit);
  return {BinaryTextToInteger(text.text), std::move(text.reports)};
}

}  // namespace tarnwick
