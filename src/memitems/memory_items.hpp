// The memory-items dialog: the troop cap, the troop-cap correction and the
// wounded-soldier rate, read from and written straight into the attached
// game. The rate is kept by the game as a scale code (bits 6..7 of a byte), a
// 32-bit multiplier and a shift count; writing a rate rewrites all three.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/app.hpp"
#include "shell/integer_box.hpp"

namespace tarnwick {

// Where the game keeps the three values (release 1.001). These lie in the
// game's code, so writing them patches its instructions.
inline constexpr std::string_view kTroopCapAddresses[] = {"0051F1DC", "0051F1E3", "0051eccc",
                                                          "0051ecd3"};
inline constexpr std::string_view kTroopCapCorrectionAddress = "0051F1CC";
struct WoundedRateSites {
  std::string_view scaleByte;       // bits 6..7: the scale code
  std::string_view rateMultiplier;  // 32-bit multiplier
  std::string_view shiftByte;       // shift count
};
inline constexpr WoundedRateSites kWoundedRateSites{"0047924a", "00479250", "00479258"};

// What each box of the dialog takes, in every front end: the troop cap and
// the rate as 16-bit numbers, the correction as a 32-bit one.
inline constexpr const IntegerBoxRange& kTroopCapBox = kInt16Box;
inline constexpr const IntegerBoxRange& kTroopCapCorrectionBox = kInt32Box;
inline constexpr const IntegerBoxRange& kWoundedRateBox = kInt16Box;

// 2^32 - 1: the multiplier's full scale.
double RateDivisor();

// A byte from a text of two hexadecimal digits, either case: "4d" gives 0x4D.
std::uint8_t ParseHexByte(std::string_view text);

// The game's wounded-soldier rate as a fraction (1.0 = 100%):
// f * (M / RateDivisor) * 2 / 2^s, with the scale code g (f = g, but 4 for 3),
// the multiplier M and the shift count s. What the bit-field codec reports
// on the way is shown, and closes the dialog where it says so.
double ReadWoundedRate(App& app);

// Makes the game's rate `rate` (a fraction): scale code 1, shift 0, and the
// multiplier rate / 2 * RateDivisor, truncated and kept within the 32-bit
// range. Returns false if any of the three writes failed.
bool WriteWoundedRate(App& app, double rate);

// A rate in percent as the dialog shows it: general notation, at most 13
// significant digits ("%.13g").
std::string FormatRatePercent(double rate);

// The leading real number of a typed text (full-width characters folded,
// white space skipped, optional sign, digits with an optional decimal point
// and exponent); 0 when there is none.
double ParseRealText(std::string_view text);

// "内存项目": opens the dialog while attached; otherwise fails with
// "未打开游戏或未AttchtoSan12".
Outcome OpenMemoryItems(App& app);

}  // namespace tarnwick
