// The memory-items dialog's logic against a fake game, and the codec's game
// reads.
#include "memitems/memory_items.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "gamelink/source_commands.hpp"
#include "memitems/bit_field.hpp"
#include "shell/integer_box.hpp"
#include "shell/system_texts.hpp"
#include "support/gbk_literal.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::FakeProcessMemory;
using testing::Gbk;
using testing::HexBytes;

constexpr TargetAddress kScaleByte = 0x47924A;
constexpr TargetAddress kMultiplier = 0x479250;
constexpr TargetAddress kShiftByte = 0x479258;
constexpr TargetAddress kTroopCaps[] = {0x51F1DC, 0x51F1E3, 0x51ECCC, 0x51ECD3};
constexpr TargetAddress kCorrection = 0x51F1CC;

class MemoryItemsTest : public testing::LiveFixture {
 protected:
  void SetUp() override {
    StartGame(testing::SyntheticParameterImage());
    game().Poke(kGameId, kTroopCaps[0], HexBytes("D0 07"));  // 2000
    PokeInt32(kCorrection, 150);
    SetRate(0x4D, 536870911, 0);
    Attach();
    game().ClearLog();
  }

  void SetRate(std::uint8_t scale, std::int32_t multiplier, std::uint8_t shift) {
    game().Poke(kGameId, kScaleByte, std::string(1, static_cast<char>(scale)));
    PokeInt32(kMultiplier, multiplier);
    game().Poke(kGameId, kShiftByte, std::string(1, static_cast<char>(shift)));
  }

  // Opens the dialog, runs `script` in it, and returns the boxes it showed
  // when it was created.
  MemoryItemsBoxes RunDialog(std::function<void(MemoryItemsDialogLogic&, testing::FakeView&)> script = {}) {
    MemoryItemsBoxes created;
    view.memoryItemsScript = [&](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
      created = v.memoryItemsBoxes;
      if (script) script(logic, v);
    };
    Run(Command::kMemoryItems);
    return created;
  }

  // Types `rate` into box 3 (boxes 1 and 2 as created) and applies.
  MemoryItemsBoxes ApplyRate(const std::string& rate) {
    RunDialog([&](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
      v.memoryItemsBoxes.woundedRate = rate;
      v.ClickApply(logic);
    });
    return view.memoryItemsBoxes;
  }
};

TEST_F(MemoryItemsTest, TheDialogOpensOnlyWhileAttached) {
  Run(Command::kDetach);
  Run(Command::kMemoryItems);  // no source
  OpenFile(WriteParameterFile(testing::SyntheticParameterImage()));
  Run(Command::kMemoryItems);  // a file, not the game
  EXPECT_EQ(view.memoryItemsDialogsRun, 0);
  EXPECT_EQ(view.messages, (std::vector<std::string>{Gbk("未打开游戏或未AttchtoSan12"),
                                                     Gbk("未打开游戏或未AttchtoSan12")}));
}

TEST_F(MemoryItemsTest, TheBoxesShowTheGamesValues) {
  const MemoryItemsBoxes boxes = RunDialog();
  EXPECT_EQ(view.memoryItemsDialogsRun, 1);
  EXPECT_EQ(boxes.troopCap, "2000");
  EXPECT_EQ(boxes.troopCapCorrection, "150");
  EXPECT_EQ(boxes.woundedRate, "24.99999995925");
  for (const auto& transfer : game().log()) {
    EXPECT_EQ(transfer.kind, FakeProcessMemory::TransferKind::kRead);
  }
}

TEST_F(MemoryItemsTest, ApplyingARateRewritesScaleMultiplierAndShift) {
  struct Case {
    std::string typed;
    std::int32_t multiplier;
    std::string shown;
  };
  const Case cases[] = {
      {"25", 536870911, "24.99999995925"},
      {"100", 2147483647, "99.99999997672"},
      {"150", 2147483647, "99.99999997672"},  // limited to the largest multiplier
      {"0", 0, "0"},
      {"-5", -107374182, "-4.999999982538"},  // no lower limit
      {Gbk("２５"), 536870911, "24.99999995925"},
      {"01" + std::string(400, '0'), 2147483647, "99.99999997672"},  // beyond double: the cap
      {"." + std::string(400, '0') + "1", 0, "0"},                   // below double: nothing
  };
  for (const auto& c : cases) {
    SetRate(0xC0, 12345, 7);  // scale code 3, another multiplier, a shift
    EXPECT_EQ(ApplyRate(c.typed).woundedRate, c.shown) << c.typed;
    EXPECT_EQ(game().Peek(kGameId, kScaleByte, 1), "\x4D") << c.typed;
    EXPECT_EQ(PeekInt32(kMultiplier), c.multiplier) << c.typed;
    EXPECT_EQ(game().Peek(kGameId, kShiftByte, 1), std::string(1, '\0')) << c.typed;
  }
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(MemoryItemsTest, OnlyTheBoxesThePlayerChangedAreWritten) {
  // The boxes as created, as leaving each box makes them (tabbing through
  // the dialog), and with one box changed.
  const std::string rateAfterFocusLoss = NormaliseIntegerBox("24.99999995925", kInt16Box);
  ASSERT_EQ(rateAfterFocusLoss, "24");
  const struct {
    const char* what;
    MemoryItemsBoxes typed;
    std::vector<TargetAddress> written;
  } cases[] = {
      {"untouched", {"2000", "150", "24.99999995925"}, {}},
      {"tabbed through", {"2000", "150", rateAfterFocusLoss}, {}},
      {"the troop cap", {"2001", "150", rateAfterFocusLoss},
       {kTroopCaps[0], kTroopCaps[1], kTroopCaps[2], kTroopCaps[3]}},
      {"the correction", {"2000", "", "24.99999995925"}, {kCorrection}},
      {"the rate", {"2000", "150", "23"}, {kScaleByte, kMultiplier, kShiftByte}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    game().ClearLog();
    RunDialog([&](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
      v.memoryItemsBoxes = c.typed;
      v.ClickApply(logic);
      // Applying once more without touching a box writes nothing more.
      v.ClickApply(logic);
    });
    std::vector<TargetAddress> written;
    for (const auto& transfer : game().log()) {
      if (transfer.kind == FakeProcessMemory::TransferKind::kWrite) written.push_back(transfer.address);
    }
    EXPECT_EQ(written, c.written);
    EXPECT_TRUE(view.messages.empty());
    // The game's values as they were.
    game().Poke(kGameId, kTroopCaps[0], HexBytes("D0 07"));
    PokeInt32(kCorrection, 150);
    SetRate(0x4D, 536870911, 0);
  }
}

TEST_F(MemoryItemsTest, AnUntouchedRateKeepsItsBytesRoundAfterRound) {
  // Each round the box shows the game's rate, and leaving the box turns it
  // into its whole percent; the game's rate must not drop a point a round.
  for (int round = 0; round < 3; ++round) {
    RunDialog([](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
      v.memoryItemsBoxes.woundedRate = NormaliseIntegerBox(v.memoryItemsBoxes.woundedRate, kInt16Box);
      v.ClickApply(logic);
    });
    EXPECT_EQ(PeekInt32(kMultiplier), 536870911) << "round " << round;
    EXPECT_EQ(view.memoryItemsBoxes.woundedRate, "24.99999995925") << "the game's rate is shown again";
  }
  // A rate the player types is written, even the whole percent of the shown one
  // typed after another.
  RunDialog([](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
    v.memoryItemsBoxes.woundedRate = "30";
    v.ClickApply(logic);
    v.memoryItemsBoxes.woundedRate = "24";
    v.ClickApply(logic);
  });
  EXPECT_EQ(PeekInt32(kMultiplier), 515396075);  // 0.12 x 4294967295, truncated
}

TEST_F(MemoryItemsTest, TheTroopCapGoesToAllFourAddressesInOrder) {
  struct Case {
    std::string typed;
    std::string bytes;
  };
  const Case cases[] = {{"32767", HexBytes("FF 7F")}, {"-1", HexBytes("FF FF")},
                        {"65537", HexBytes("01 00")}};  // the low 16 bits
  for (const auto& c : cases) {
    game().ClearLog();
    RunDialog([&](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
      v.memoryItemsBoxes.troopCap = c.typed;
      v.ClickApply(logic);
    });
    std::vector<TargetAddress> written;
    for (const auto& transfer : game().log()) {
      if (transfer.kind == FakeProcessMemory::TransferKind::kWrite && transfer.size == 2) {
        written.push_back(transfer.address);
        EXPECT_EQ(transfer.bytes, c.bytes) << c.typed;
      }
    }
    EXPECT_EQ(written, std::vector<TargetAddress>(std::begin(kTroopCaps), std::end(kTroopCaps)));
    for (TargetAddress address : kTroopCaps) {
      EXPECT_EQ(game().Peek(kGameId, address, 2), c.bytes) << c.typed;
    }
    EXPECT_EQ(view.memoryItemsBoxes.troopCap, c.typed);  // not refreshed
  }
}

TEST_F(MemoryItemsTest, TheCorrectionTakesTheWhole32BitRange) {
  RunDialog([](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
    v.memoryItemsBoxes.troopCapCorrection = "2147483647";
    v.ClickApply(logic);
  });
  EXPECT_EQ(game().Peek(kGameId, kCorrection, 4), HexBytes("FF FF FF 7F"));
}

TEST_F(MemoryItemsTest, TheScaleCodeSetsTheFactor) {
  struct Case {
    std::uint8_t scaleByte;
    double rate;
  };
  const Case cases[] = {
      {0x00, 0.0},   // code 0: no rate whatever the multiplier
      {0x3F, 0.0},   // bits 7..6 = 00
      {0x4D, 2.0},   // code 1: factor 2
      {0x80, 4.0},   // code 2: factor 4
      {0xC0, 8.0},   // code 3: factor 8, not 6
  };
  for (const auto& c : cases) {
    SetRate(c.scaleByte, 2147483647, 0);
    EXPECT_NEAR(ReadWoundedRate(app), c.rate * 2147483647.0 / 4294967295.0, 1e-12)
        << int{c.scaleByte};
  }
  SetRate(0x4D, 2147483647, 3);  // the shift divides by 2^3
  EXPECT_NEAR(ReadWoundedRate(app), 2.0 * 2147483647.0 / 4294967295.0 / 8.0, 1e-12);
}

TEST_F(MemoryItemsTest, WithTheGameGoneTheBoxesShowFailuresAndApplyingSaysSo) {
  game().EndProcess(kGameId);
  const MemoryItemsBoxes created = RunDialog([](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
    v.memoryItemsBoxes.troopCap = "100";
    v.memoryItemsBoxes.woundedRate = "50";
    v.ClickApply(logic);
  });
  EXPECT_EQ(created, (MemoryItemsBoxes{"-1", "-1", "0"}));
  // With the reason.
  EXPECT_EQ(view.messages, std::vector<std::string>{Gbk("写入游戏内存失败\n游戏进程已退出")});
  // After a failed write the boxes show what the game holds, not what was typed.
  EXPECT_EQ(view.memoryItemsBoxes, (MemoryItemsBoxes{"-1", "-1", "0"}));
}

TEST_F(MemoryItemsTest, AProcessThatTookTheGamesIdIsNeverReached) {
  ReplaceGame(testing::SyntheticParameterImage());
  game().Poke(kGameId, kTroopCaps[0], HexBytes("D0 07"));
  const MemoryItemsBoxes created = RunDialog([](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
    v.memoryItemsBoxes.troopCap = "100";
    v.ClickApply(logic);
  });
  EXPECT_EQ(created, (MemoryItemsBoxes{"-1", "-1", "0"}));
  EXPECT_EQ(view.messages, std::vector<std::string>{WithReason(Text(TextId::kMsgGameWriteFailed),
                                                               Text(TextId::kReasonProcessGone))});
  EXPECT_EQ(game().Peek(kGameId, kTroopCaps[0], 2), HexBytes("D0 07"));
  EXPECT_EQ(game().SuccessfulWrites(), 0u);
}

TEST_F(MemoryItemsTest, OneFailedWriteIsReportedOnce) {
  game().FailNthWrite(3);  // the third troop-cap address
  RunDialog([](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
    v.memoryItemsBoxes.troopCap = "123";
    v.ClickApply(logic);
  });
  EXPECT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgGameWriteFailed)});
  EXPECT_EQ(view.memoryItemsBoxes.troopCap, "123");  // read back from the first address
  EXPECT_EQ(game().Peek(kGameId, kTroopCaps[2], 2), std::string(2, '\0'));
}

TEST_F(MemoryItemsTest, AnyWriteThatFailsOrAGameThatExitsIsShownAsTheGameHoldsIt) {
  // Applying writes 8 times: 4 troop caps, the correction, the scale byte,
  // the multiplier and the shift byte. Each fails in turn, or the game exits
  // after it; the dialog never shows as written what the game does not hold.
  for (int n = 1; n <= 8; ++n) {
    for (bool exits : {false, true}) {
      SCOPED_TRACE("write " + std::to_string(n) + (exits ? ": the game exits after it" : " fails"));
      StartGame(testing::SyntheticParameterImage());
      game().Poke(kGameId, kTroopCaps[0], HexBytes("D0 07"));
      PokeInt32(kCorrection, 150);
      SetRate(0x4D, 536870911, 0);
      // A new game: attached anew, as a player would.
      Run(Command::kDetach);
      Attach();
      view.messages.clear();
      if (exits) {
        if (n == 8) continue;  // exiting after the last write fails nothing
        game().EndProcessAfterNthWrite(kGameId, n);
      } else {
        game().FailNthWrite(n);
      }
      RunDialog([](MemoryItemsDialogLogic& logic, testing::FakeView& v) {
        v.memoryItemsBoxes = {"300", "-9", "50"};
        v.ClickApply(logic);
      });
      game().ClearFaults();
      // A game that exited is named as the reason; a single refused write
      // of a running game has none to give.
      EXPECT_EQ(view.messages,
                std::vector<std::string>{exits ? WithReason(Text(TextId::kMsgGameWriteFailed),
                                                            Text(TextId::kReasonProcessGone))
                                               : Text(TextId::kMsgGameWriteFailed)});
      // What the boxes show is what the game holds now (or, gone, the
      // failure values).
      const MemoryItemsBoxes shown = view.memoryItemsBoxes;
      if (exits) {
        EXPECT_EQ(shown, (MemoryItemsBoxes{"-1", "-1", "0"}));
      } else {
        const auto troopCap = static_cast<std::int16_t>(
            static_cast<std::uint8_t>(game().Peek(kGameId, kTroopCaps[0], 2)[0]) |
            (static_cast<std::uint8_t>(game().Peek(kGameId, kTroopCaps[0], 2)[1]) << 8));
        EXPECT_EQ(shown.troopCap, std::to_string(troopCap));
        EXPECT_EQ(shown.troopCapCorrection, std::to_string(PeekInt32(kCorrection)));
      }
    }
  }
}

TEST_F(MemoryItemsTest, ReadBitRangeReadsTheScaleCode) {
  struct Case {
    std::uint8_t byte;
    std::int32_t code;
  };
  const Case cases[] = {{0x4D, 1}, {0xC0, 3}, {0x3F, 0}, {0x80, 2}};
  for (const auto& c : cases) {
    game().Poke(kGameId, kScaleByte, std::string(1, static_cast<char>(c.byte)));
    const BitRangeResult read = ReadBitRange(link(), kScaleByte, 6, 7);
    EXPECT_EQ(read.value, c.code) << int{c.byte};
    EXPECT_TRUE(read.reports.empty()) << int{c.byte};
  }
}

TEST_F(MemoryItemsTest, ReadBitRangeWidthFollowsTheEndBit) {
  PokeInt32(0x479260, 0x12345678);
  EXPECT_EQ(ReadBitRange(link(), 0x479260, 8, 15).value, 0x56);     // a 16-bit read
  EXPECT_EQ(ReadBitRange(link(), 0x479260, 16, 31).value, 0x1234);  // a 32-bit read
  ASSERT_EQ(game().log().size(), 2u);
  EXPECT_EQ(game().log()[0].size, 2u);
  EXPECT_EQ(game().log()[1].size, 4u);
}

TEST_F(MemoryItemsTest, ReadBitRangeBeyondBit31ReadsNothing) {
  const BitRangeResult read = ReadBitRange(link(), kScaleByte, 0, 32);
  EXPECT_EQ(read.value, -1);
  // Each message closes the memory-items dialog, the codec's only user.
  EXPECT_EQ(read.reports,
            (std::vector<CodecReport>{{Gbk("程序读取47924A的位信息时因结束bit>31而失败"), true},
                                      {Gbk("读取位信息时读取了未定义的BIT"), true}}));
  EXPECT_TRUE(game().log().empty());
}

TEST_F(MemoryItemsTest, AnUnreadableByteReadsAsZero) {
  game().EndProcess(kGameId);
  const BitRangeResult read = ReadBitRange(link(), kScaleByte, 6, 7);
  EXPECT_EQ(read.value, 0);
  EXPECT_TRUE(read.reports.empty());
}

TEST(MemoryItemsTextTest, ParseHexByteAndRealTexts) {
  EXPECT_EQ(ParseHexByte("4d"), 0x4D);
  EXPECT_EQ(ParseHexByte("4D"), 0x4D);
  EXPECT_EQ(ParseHexByte("00"), 0);
  EXPECT_EQ(RateDivisor(), 4294967295.0);
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"25", 25.0},        {"  -2.5e1x", -25.0}, {"+.5", 0.5},      {"1e", 1.0},
      {"abc", 0.0},        {"", 0.0},            {".", 0.0},        {"inf", 0.0},
      {"3.", 3.0},         {"1e400", HUGE_VAL},  {"1e-400", 0.0},   {Gbk("１２．５"), 12.5},
      {"24.99999995925", 24.99999995925},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseRealText(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(FormatRatePercent(0.25), "25");
  EXPECT_EQ(FormatRatePercent(-0.0), "0");
  EXPECT_EQ(FormatRatePercent(1.0 / 3.0), "33.33333333333");
}

// Texts of any length read as the correctly rounded double of their prefix:
// beyond the largest double is infinite, below half the smallest is zero.
TEST(MemoryItemsTextTest, LongAndExtremeRealTextsRoundCorrectly) {
  const std::string zeros400(400, '0');
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"01" + zeros400, HUGE_VAL},
      {"." + zeros400 + "1", 0.0},
      {"-." + zeros400 + "1", -0.0},
      {"0." + zeros400 + "1e800", HUGE_VAL},
      {"1" + zeros400 + "e-800", 0.0},
      {"0" + zeros400 + "1e-400", 0.0},
      {"0" + zeros400 + ".5", 0.5},
      {"1" + zeros400 + "e-400", 1.0},
      {"." + zeros400 + "1e401", 1.0},
      {"0." + std::string(300, '0') + "1", 1e-301},
      {"1e99999999999999999999999999", HUGE_VAL},
      {"1e-99999999999999999999999999", 0.0},
      {"0e99999999999999999999999999", 0.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},  // the largest double
      {"1.7976931348623159e308", HUGE_VAL},                // past half a step above it
      {"4.9406564584124654e-324", 4.9406564584124654e-324},  // the smallest
      {"2.4703282292062328e-324", 4.9406564584124654e-324},  // just above half of it
      {"2.4703282292062327e-324", 0.0},                      // just below half of it
      {"2.2250738585072011e-308", 2.225073858507201e-308},
      // 2^53 + 1 lies halfway between two doubles; a digit far behind decides.
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993." + std::string(800, '0') + "1", 9007199254740994.0},
  };
  for (const auto& c : cases) {
    const double parsed = ParseRealText(c.text);
    EXPECT_EQ(parsed, c.expected) << c.text;
    EXPECT_EQ(std::signbit(parsed), std::signbit(c.expected)) << c.text;
  }
}

}  // namespace
}  // namespace tarnwick
