#include "memitems/memory_items.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "process/game_link.hpp"
#include "process/primitives.hpp"
#include "memitems/bit_field.hpp"
#include "shell/gbk_text.hpp"
#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"

namespace tarnwick {
namespace {

// The scale code's bits in the scale byte.
constexpr std::int32_t kScaleStartBit = 6;
constexpr std::int32_t kScaleEndBit = 7;
// What a written rate leaves in the game: scale code 1 (bits 7..6 = 01) and
// no shift.
constexpr std::string_view kScalePatch = "4d";
constexpr std::string_view kShiftPatch = "00";
constexpr std::string_view kMultiplierCap = "7fffffff";
constexpr double kPercent = 100.0;

TargetAddress Address(std::string_view hexText) {
  return static_cast<TargetAddress>(ParseHexText(hexText));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the unsigned decimal number `number` (digits [. digits] [e [sign]
// digits], with at least one non-zero digit) is at least 1, told from the
// place of its first non-zero digit and its exponent, whatever their sizes.
// A number out of the range of double is far from 1 on either side, so this
// tells overflow from underflow.
bool IsAtLeastOne(std::string_view number) {
  const std::size_t exponentMark = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, exponentMark);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  // The power of ten of the first non-zero digit before the exponent is
  // applied. It is bounded by the text's length and the exponent is kept
  // within kExponentLimit, so their sum cannot overflow.
  constexpr std::int64_t kExponentLimit = std::int64_t{1} << 52;
  const std::int64_t place = first < point ? static_cast<std::int64_t>(point - first - 1)
                                           : -static_cast<std::int64_t>(first - point);
  std::int64_t exponent = 0;
  if (exponentMark != std::string_view::npos) {
    std::string_view digits = number.substr(exponentMark + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
    if (negative) exponent = -exponent;
  }
  return place + exponent >= 0;
}

class MemoryItemsDialog : public MemoryItemsDialogLogic {
 public:
  explicit MemoryItemsDialog(App& app) : app_(app) {}

  MemoryItemsBoxes OnCreated() override {
    shown_ = ReadBoxes();
    return shown_;
  }

  // The window's apply writes only the items whose box the player changed:
  // a box left alone, or only left (which turns a rate of 49.99999996 into
  // 49), keeps the game's value exactly as it is.
  MemoryItemsBoxes OnApply(const MemoryItemsBoxes& typed) override {
    Chosen chosen;
    chosen.troopCap = Changed(typed.troopCap, shown_.troopCap, kTroopCapBox);
    chosen.troopCapCorrection =
        Changed(typed.troopCapCorrection, shown_.troopCapCorrection, kTroopCapCorrectionBox);
    chosen.woundedRate = Changed(typed.woundedRate, shown_.woundedRate, kWoundedRateBox);
    return OnApplyChosen(typed, chosen);
  }

  MemoryItemsBoxes OnApplyChosen(const MemoryItemsBoxes& typed, Chosen chosen) override {
    ProcessLink& game = GameLink(app_);
    bool written = true;
    MemoryItemsBoxes shown = shown_;
    if (chosen.troopCap) {
      const auto troopCap = static_cast<std::int16_t>(DecimalTextToInt(typed.troopCap));
      for (std::string_view address : kTroopCapAddresses) {
        written &= WriteWord(game, Address(address), troopCap) == 1;
      }
      shown.troopCap = typed.troopCap;
    }
    if (chosen.troopCapCorrection) {
      written &= WriteDword(game, Address(kTroopCapCorrectionAddress),
                            DecimalTextToInt(typed.troopCapCorrection)) == 1;
      shown.troopCapCorrection = typed.troopCapCorrection;
    }
    if (chosen.woundedRate) {
      written &= WriteWoundedRate(app_, ParseRealText(typed.woundedRate) / kPercent);
      shown.woundedRate = FormatRatePercent(ReadWoundedRate(app_));
    }

    if (!written) {
      // Why, where the system can tell (the game has exited, access was
      // taken away).
      const Status why = game.Check();
      app_.view.ShowMessage(WithReason(Text(TextId::kMsgGameWriteFailed), why.ok() ? "" : why.reason()));
      // What was typed may no longer be what the game holds: show the game.
      shown = ReadBoxes();
    }
    shown_ = shown;
    return shown;
  }

 private:
  // True when the player changed the box that showed `before`: its text now
  // is neither that nor what leaving the box made of it.
  static bool Changed(const std::string& now, const std::string& before, IntegerBoxRange range) {
    return now != before && now != NormaliseIntegerBox(before, range);
  }

  MemoryItemsBoxes ReadBoxes() {
    ProcessLink& game = GameLink(app_);
    MemoryItemsBoxes boxes;
    boxes.troopCap = FormatDecimal(ReadWord(game, Address(kTroopCapAddresses[0])));
    boxes.troopCapCorrection =
        FormatDecimal(ReadDword(game, Address(kTroopCapCorrectionAddress)));
    boxes.woundedRate = FormatRatePercent(ReadWoundedRate(app_));
    return boxes;
  }

  // The texts the boxes were last given.
  MemoryItemsBoxes shown_;
  App& app_;
};

}  // namespace

double RateDivisor() {
  return static_cast<double>(static_cast<std::uint32_t>(ParseHexText("FFFFFFFF")));
}

std::uint8_t ParseHexByte(std::string_view text) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  auto digit = [](char c) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const std::size_t found = kDigits.find(upper);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
  };
  const int high = text.size() > 0 ? digit(text[0]) : -1;
  const int low = text.size() > 1 ? digit(text[1]) : -1;
  return static_cast<std::uint8_t>(high * 16 + low);
}

double ReadWoundedRate(App& app) {
  ProcessLink& game = GameLink(app);
  const BitRangeResult scale = ReadBitRange(game, Address(kWoundedRateSites.scaleByte),
                                            kScaleStartBit, kScaleEndBit);
  for (const CodecReport& report : scale.reports) {
    app.view.ShowMessage(report.message);
    if (report.closesDialog) app.view.CloseMemoryItemsDialog();
  }
  const std::int32_t scaleCode = scale.value;
  const double multiplier = ReadDword(game, Address(kWoundedRateSites.rateMultiplier));
  const std::int32_t shift = ReadByte(game, Address(kWoundedRateSites.shiftByte), 0);
  const double factor = scaleCode == 3 ? 4.0 : static_cast<double>(scaleCode);
  return ((factor * (multiplier / RateDivisor())) * 2.0) / std::ldexp(1.0, shift);
}

bool WriteWoundedRate(App& app, double rate) {
  ProcessLink& game = GameLink(app);
  bool written =
      WriteByte(game, Address(kWoundedRateSites.scaleByte), ParseHexByte(kScalePatch)) == 1;
  // Truncated toward zero, then kept within 32 bits: the cap is the game's
  // own limit; the floor keeps a very negative rate from wrapping into a
  // large positive one.
  const double cap = ParseHexText(kMultiplierCap);
  double multiplier = std::trunc((rate / 2.0) * RateDivisor());
  if (!(multiplier <= cap)) multiplier = cap;  // also catches NaN
  if (multiplier < std::numeric_limits<std::int32_t>::min()) {
    multiplier = std::numeric_limits<std::int32_t>::min();
  }
  written &= WriteDword(game, Address(kWoundedRateSites.rateMultiplier),
                        static_cast<std::int32_t>(multiplier)) == 1;
  written &=
      WriteByte(game, Address(kWoundedRateSites.shiftByte), ParseHexByte(kShiftPatch)) == 1;
  return written;
}

std::string FormatRatePercent(double rate) {
  char text[64];
  // Adding 0.0 turns a negative zero (0 times a negative multiplier) into 0.
  std::snprintf(text, sizeof text, "%.13g", rate * kPercent + 0.0);
  return text;
}

double ParseRealText(std::string_view text) {
  const std::string folded = FoldFullWidth(text);
  std::size_t pos = folded.find_first_not_of(" \t\n\v\f\r");
  if (pos == std::string::npos) return 0.0;
  bool negative = false;
  if (folded[pos] == '+' || folded[pos] == '-') {
    negative = folded[pos] == '-';
    ++pos;
  }
  // The longest prefix of the form digits [. digits] [e [sign] digits].
  const std::size_t begin = pos;
  std::size_t end = pos;
  while (end < folded.size() && IsDigit(folded[end])) ++end;
  std::size_t digits = end - begin;
  if (end < folded.size() && folded[end] == '.') {
    std::size_t after = end + 1;
    while (after < folded.size() && IsDigit(folded[after])) ++after;
    digits += after - end - 1;
    end = after;
  }
  if (digits == 0) return 0.0;
  if (end < folded.size() && (folded[end] == 'e' || folded[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < folded.size() && (folded[exponent] == '+' || folded[exponent] == '-')) ++exponent;
    const std::size_t exponentDigits = exponent;
    while (exponent < folded.size() && IsDigit(folded[exponent])) ++exponent;
    if (exponent > exponentDigits) end = exponent;
  }
  const std::string_view number(folded.data() + begin, end - begin);
  double value = 0.0;
  const std::from_chars_result parsed =
      std::from_chars(number.data(), number.data() + number.size(), value);
  if (parsed.ec == std::errc::result_out_of_range) {
    // As a correctly rounded conversion does: too large is infinite, too small is zero.
    value = IsAtLeastOne(number) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

Outcome OpenMemoryItems(App& app) {
  if (app.sourceState.sourceMode != SourceMode::kLive) {
    return Outcome::Failed(TextId::kMsgNotAttached, {},
                           NoProcessStatus());
  }
  MemoryItemsDialog dialog(app);
  app.view.RunMemoryItemsDialog(dialog);
  return Outcome::Done();
}

}  // namespace tarnwick
