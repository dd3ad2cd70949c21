// The file layer on Linux: a name is the bytes it is, whatever GBK holds;
// devices and pipes are no files to open or read, and opening one never
// waits.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/system_texts.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

// `utf8` (valid) in UTF-16.
std::u16string Utf8ToUtf16ForTest(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Every name reaches the system as it came; GBK text holds those it can, and
// a message shows the characters of the others.
TEST(FilesLinuxTest, EveryNameTravelsThroughTheCoreUnchanged) {
  const struct {
    const char* what;
    std::string name;
    bool plainGbk;
    std::string shown;  // what a message shows of the name, in UTF-8
  } cases[] = {
      {"ASCII", "/tmp/game/AdjustParam.dat", true, "/tmp/game/AdjustParam.dat"},
      {"Chinese", "/\xE6\xB8\xB8\xE6\x88\x8F/a", true, "/\xE6\xB8\xB8\xE6\x88\x8F/a"},
      {"the euro sign, one byte in GBK", "\xE2\x82\xAC", true, "\xE2\x82\xAC"},
      {"German", "stra\xC3\x9F" "e.dat", false, "stra\xC3\x9F" "e.dat"},
      {"Korean", "\xED\x95\x9C\xEA\xB5\xAD.dat", false, "\xED\x95\x9C\xEA\xB5\xAD.dat"},
      {"Chinese and an emoji", "\xE6\xB8\xB8\xF0\x9F\x98\x80", false, "\xE6\xB8\xB8\xF0\x9F\x98\x80"},
      {"private use, which GBK's user rows would take", "\xEE\x80\x80", false, "\xEE\x80\x80"},
      {"Latin-1", "\xE9t\xE9", false, "\xEF\xBF\xBDt\xEF\xBF\xBD"},
      {"cut and overlong UTF-8", "a\xC3/\xC0\x80", false, "a\xEF\xBF\xBD/\xEF\xBF\xBD"},
      {"every byte from 0x80", [] {
         std::string all;
         for (int b = 0x80; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
         return all;
       }(), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> core = PathFromSystem(c.name);
    ASSERT_TRUE(core.has_value());
    EXPECT_EQ(PathToSystem(*core), c.name);
    EXPECT_EQ(PathIsPlainGbk(*core), c.plainGbk);
    if (c.plainGbk) {
      EXPECT_EQ(GbkToUtf8(*core), c.name) << "held as plain GBK text";
    }
    if (!c.shown.empty()) {
      EXPECT_EQ(GbkToUtf8Lossy(*core), c.shown);
      EXPECT_EQ(GbkToUtf16Lossy(*core), Utf8ToUtf16ForTest(c.shown));
    }
    // Joined with the core's own texts, the name keeps its bytes.
    EXPECT_EQ(PathToSystem(*core + "/AdjustParam.dat.bak"), c.name + "/AdjustParam.dat.bak");
  }
}

TEST(FilesLinuxTest, DevicesAndPipesAreRefusedWithoutWaiting) {
  testing::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"), fifo}) {
    SCOPED_TRACE(path);
    Status why;
    EXPECT_FALSE(File::OpenExisting(path, &why).IsOpen());
    EXPECT_EQ(why.reason(), Text(TextId::kReasonNotRegularFile));
    EXPECT_FALSE(File::OpenForReading(path, &why).IsOpen());
    EXPECT_EQ(why.reason(), Text(TextId::kReasonNotRegularFile));
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, &bytes).reason(), Text(TextId::kReasonNotRegularFile));
    EXPECT_EQ(bytes, "");
  }
}

}  // namespace
}  // namespace tarnwick
