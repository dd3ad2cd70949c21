// The bit-field codec for any value and range: on a valid range of a value
// that fits its frame, the text's value is the value's bits shifted and
// masked, without a report; on any range the cut never reaches beyond the
// text, and a report that closes the dialog comes exactly with a start bit
// after the end bit or a negative value beyond bit 31.
//
// Input: three 32-bit little-endian numbers: value, start bit, end bit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "memitems/bit_field.hpp"

namespace {

[[noreturn]] void Fail(const char* what, std::int32_t value, std::int32_t start, std::int32_t end) {
  std::fprintf(stderr, "%s for %d [%d, %d]\n", what, value, start, end);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  if (size < 12) return 0;
  std::int32_t value;
  std::int32_t start;
  std::int32_t end;
  std::memcpy(&value, data, 4);
  std::memcpy(&start, data + 4, 4);
  std::memcpy(&end, data + 8, 4);

  const BinaryTextResult result = BinaryText(value, start, end);
  for (char c : result.text) {
    if (c != '0' && c != '1') Fail("a character that is no binary digit", value, start, end);
  }
  const std::int64_t count = static_cast<std::int64_t>(end) - start + 1;
  if (static_cast<std::int64_t>(result.text.size()) > (count > 0 ? count : 0)) {
    Fail("more digits than the range has", value, start, end);
  }
  bool closes = false;
  for (const CodecReport& report : result.reports) closes |= report.closesDialog;
  const bool shouldClose = start > end || (value < 0 && end >= 32);
  if (closes != shouldClose) Fail("the dialog is closed when it should not be, or not", value, start, end);

  const int frame = end <= 7 ? 8 : end <= 15 ? 16 : end <= 31 ? 32 : 0;
  const bool fits = frame > 0 && (value < 0 || frame == 32 || value < (std::int64_t{1} << frame));
  if (start >= 0 && start <= end && end <= 31 && fits) {
    const std::uint64_t frameMask = frame == 32 ? 0xFFFFFFFFull : (1ull << frame) - 1;
    const std::uint64_t pattern = static_cast<std::uint32_t>(value) & frameMask;
    // A negative value whose bits in the frame are all 0 has no digits: no
    // frame is filled, which is reported without closing the dialog.
    const bool noDigits = value < 0 && pattern == 0;
    if (result.reports.size() != (noDigits ? 1u : 0u)) {
      Fail("a report for a valid range, or none where the digits are missing", value, start, end);
    }
    const std::uint64_t mask = (1ull << count) - 1;
    const auto expected = static_cast<std::int32_t>(static_cast<std::uint32_t>((pattern >> start) & mask));
    if (BinaryTextToInteger(result.text) != expected) Fail("the bits are not the value's", value, start, end);
  }
  if (value > 0) {
    if (BinaryTextToInteger(BinaryDigits(value)) != value) Fail("digits do not read back", value, 0, 0);
  }
  return 0;
}
