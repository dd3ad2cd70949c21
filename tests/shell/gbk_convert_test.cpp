#include "shell/gbk_convert.hpp"

#include <gtest/gtest.h>

#include "shell/system_texts.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::HexBytes;

TEST(GbkConvertTest, KnownTextsConvertBothWays) {
  struct Case {
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"", ""},
      {"San12.exe", "San12.exe"},
      {"打开", HexBytes("B4 F2 BF AA")},
      {"信息：", HexBytes("D0 C5 CF A2 A3 BA")},
      {"　", HexBytes("A1 A1")},
      {"€", HexBytes("80")},  // code page 936 has the euro sign at 0x80
      {"乗", HexBytes("81 5C")},  // a trail byte that is a backslash in ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    const auto wide = GbkToUtf16(c.gbk);
    ASSERT_TRUE(wide.has_value()) << c.utf8;
    EXPECT_EQ(Utf16ToGbk(*wide), c.gbk) << c.utf8;
  }
}

TEST(GbkConvertTest, Utf16MatchesTheCharacters) {
  EXPECT_EQ(GbkToUtf16(HexBytes("B4 F2 BF AA 41")), std::u16string(u"打开A"));
}

TEST(GbkConvertTest, ExactConversionsRefuseWhatCannotBeConverted) {
  EXPECT_FALSE(Utf8ToGbk("\xF0\x9F\x98\x80").has_value());  // an emoji has no GBK form
  EXPECT_FALSE(Utf16ToGbk(u"\u0E01").has_value());           // Thai has no GBK form
  EXPECT_FALSE(Utf8ToGbk("\xC3").has_value());              // cut UTF-8
  EXPECT_FALSE(GbkToUtf8(HexBytes("B4")).has_value());       // lead byte without trail
  EXPECT_FALSE(GbkToUtf16(HexBytes("FF FF")).has_value());
}

// What stands in for a bad character differs between the platforms' tables
// (Windows maps the byte FF to a private-use character, iconv to U+FFFD, and
// counts a surrogate pair as two); what matters for display is that the good
// characters around it survive and the result is valid.
TEST(GbkConvertTest, LossyConversionsKeepTheGoodCharacters) {
  const std::string toGbk[] = {Utf8ToGbkLossy("a\xF0\x9F\x98\x80" "b"),
                               Utf16ToGbkLossy(u"a\U0001F600b")};
  for (const std::string& gbk : toGbk) {
    ASSERT_GE(gbk.size(), 3u);
    EXPECT_EQ(gbk.front(), 'a');
    EXPECT_EQ(gbk.back(), 'b');
    EXPECT_NE(gbk.find('?'), std::string::npos);
    EXPECT_TRUE(GbkToUtf8(gbk).has_value());
  }
  const std::string utf8 = GbkToUtf8Lossy(HexBytes("41 FF 42"));
  ASSERT_GE(utf8.size(), 3u);
  EXPECT_EQ(utf8.front(), 'A');
  EXPECT_EQ(utf8.back(), 'B');
  EXPECT_EQ(GbkToUtf8Lossy(HexBytes("B4 F2 BF AA")), "打开");
  EXPECT_EQ(GbkToUtf16Lossy(HexBytes("B4 F2 41")), std::u16string(u"打A"));
}

TEST(GbkConvertTest, SystemTextsReachTheCoreAsGbk) {
  EXPECT_EQ(Text(TextId::kMessageCaption), HexBytes("D0 C5 CF A2 A3 BA"));
  EXPECT_EQ(Text(TextId::kMenuAttach), "Attch to San12     ");
  EXPECT_EQ(GbkToUtf8(Text(TextId::kMenuOpen)), std::string(TextUtf8(TextId::kMenuOpen)));
  EXPECT_EQ(FormatText(TextId::kMsgEditsNotWritten, {"3"}),
            testing::Gbk("有3项修改未能写入，已保留待保存"));
}

}  // namespace
}  // namespace tarnwick
