/*
 * Tests the text helpers for Linux /proc files and for shell quoting. ExecutableNameFromProc takes
 * a process's cmdline and comm and gives its executable name in GBK. LastPathComponent splits on
 * either slash while stepping over double-byte characters. ParseProcStat takes the state and start
 * time from stat. MappingView judges from a maps listing whether a read range is allowed and which
 * route a write takes. ShellWord quotes a word for a shell.
 */
#include "process/proc_text.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::HexBytes;

TEST(ProcTextTest, ExecutableNameIsTheLastPathComponentOfTheFirstArgument) {
  using namespace std::string_literals;
  struct Case {
    std::string cmdline;
    std::string comm;
    std::string expected;
  };
  // The last case shows comm cut to 15 characters, which is why the first cmdline field wins
  // whenever it is non-empty. With "\0\0" the first field is empty, so the result falls back to
  // comm.
  const Case cases[] = {
      {"/usr/games/San12.exe\0--image\0x.dat\0"s, "San12.exe\n", "San12.exe"},
      // Wine puts the Windows path first.
      {"C:\\Games\\San12\\San12.exe\0"s, "San12.exe\n", "San12.exe"},
      {"Z:\\home\\me/San12.exe\0"s, "San12.exe\n", "San12.exe"},
      {"San12.exe\0"s, "San12.exe\n", "San12.exe"},
      // UTF-8 becomes GBK.
      {"/tmp/Ｓan12.exe\0"s, "x\n", Gbk("Ｓan12.exe")},
      // 誠 is D5 5C in GBK: its trail byte is no separator.
      {"C:\\游戏\\誠.exe\0"s, "x\n", Gbk("誠.exe")},
      // comm only when the first field is empty; it is not a path.
      {""s, "kworker/0:1\n", "kworker/0:1"},
      {"\0\0"s, "San12.exe\n", "San12.exe"},
      {"/usr/bin/a-very-long-program-name\0"s, "a-very-long-pro\n",
       "a-very-long-program-name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecutableNameFromProc(c.cmdline, c.comm), c.expected) << "cmdline: " << c.cmdline;
  }
}

TEST(ProcTextTest, LastPathComponentStepsOverDoubleByteCharacters) {
  // The 5C after the single byte 41 is a separator. The 5C after lead byte D5 is that character's
  // trail byte, so the component starts at D5.
  EXPECT_EQ(LastPathComponent(HexBytes("41 5C D5 5C 2E 65")), HexBytes("D5 5C 2E 65"));
  EXPECT_EQ(LastPathComponent("a/b\\c"), "c");
  // A trailing separator leaves an empty last component.
  EXPECT_EQ(LastPathComponent("dir/"), "");
  EXPECT_EQ(LastPathComponent("name"), "name");
}

TEST(ProcTextTest, StatGivesStateAndStartTimeEvenWithParenthesesInTheName) {
  // The name holds spaces and parentheses, so the fields must be counted from the last ')'.
  // 987654321 is field 22, the start time.
  const std::string stat =
      "4242 (San12 (x) .exe) S 1 4242 4242 0 -1 4194304 100 0 0 0 5 6 0 0 20 0 1 0 "
      "987654321 1000 50 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 17 1 0 0\n";
  const auto parsed = ParseProcStat(stat);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->state, 'S');
  EXPECT_EQ(parsed->startTime, 987654321u);

  // These fail in turn on: empty input, fields that stop before the start time, and a non-numeric
  // field 22.
  EXPECT_FALSE(ParseProcStat("").has_value());
  EXPECT_FALSE(ParseProcStat("4242 (x) S 1 2 3").has_value());
  EXPECT_FALSE(ParseProcStat("4242 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 abc 1").has_value());
}

// The mappings of a made-up process, in the order the kernel lists them.
constexpr std::string_view kMaps =
    "00470000-00530000 r-xp 00000000 00:00 0 \n"
    "00530000-00531000 --xp 00000000 00:00 0 \n"
    "03400000-03401000 rw-p 00000000 00:00 0 \n"
    "03401000-03402000 r--p 00000000 00:00 0 \n"
    "03402000-03403000 ---p 00000000 00:00 0 \n"
    "03403000-03404000 rw-p 00000000 00:00 0 \n"
    "03404000-03405000 rw-s 00000000 00:05 12                  /dev/zero (deleted)\n"
    "7ffd1000-7ffd2000 r-xp 00000000 08:01 1234                /usr/lib/x.so\n";

TEST(ProcTextTest, WritesFollowThePageProtections) {
  const MappingView view{kMaps};
  struct Case {
    std::uint64_t address;
    std::uint64_t size;
    WriteRoute expected;
  };
  // Writes to rw mappings go kWritable and writes to r-x or --x mappings go kCode. A range that
  // touches anything else, or any unmapped byte, is refused. A zero-size write is kWritable even
  // on the r-- page.
  const Case cases[] = {
      {0x03400000, 4, WriteRoute::kWritable},
      {0x03403FFE, 4, WriteRoute::kWritable},  // across two writable mappings
      {0x03404FFE, 4, WriteRoute::kRefuse},    // into nothing
      {0x03403000, 0x2000, WriteRoute::kWritable},
      {0x0047924A, 1, WriteRoute::kCode},
      {0x0052FFFE, 4, WriteRoute::kCode},  // r-x into --x
      {0x00530000, 4, WriteRoute::kCode},
      {0x00530FFE, 4, WriteRoute::kRefuse},
      {0x03401000, 4, WriteRoute::kRefuse},
      {0x03400FFE, 4, WriteRoute::kRefuse},  // rw into r--
      {0x03402000, 1, WriteRoute::kRefuse},
      {0x03405000, 1, WriteRoute::kRefuse},
      {0x0046FFFF, 2, WriteRoute::kRefuse},  // from nothing into code
      {0x00000000, 4, WriteRoute::kRefuse},
      {0x7FFD1000, 4, WriteRoute::kCode},
      {0x03401000, 0, WriteRoute::kWritable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.PlanWrite(c.address, c.size), c.expected)
        << std::hex << c.address << " + " << c.size;
  }
  // The kernel lists mappings in order, but the result must not depend on it.
  EXPECT_EQ(MappingView("03401000-03402000 rw-p 0 0:0 0\n03400000-03401000 rw-p 0 0:0 0\n")
                .PlanWrite(0x03400FFE, 4),
            WriteRoute::kWritable);
  // An empty listing refuses every write.
  EXPECT_EQ(MappingView().PlanWrite(0x03400000, 1), WriteRoute::kRefuse);
}

TEST(ProcTextTest, ReadsNeedReadablePagesThroughout) {
  const MappingView view{kMaps};
  struct Case {
    std::uint64_t address;
    std::uint64_t size;
    bool allowed;
  };
  // Every byte must lie in a mapping with r, so --x and --- pages fail. Mappings end exclusively:
  // 0x7FFD1FFC + 4 ends exactly at 0x7FFD2000 and passes, while one byte more fails. A zero-size
  // read passes even on ---.
  const Case cases[] = {
      {0x03400000, 4, true},
      {0x03400FFE, 4, true},   // rw into r--
      {0x03401FFE, 4, false},  // r-- into ---
      {0x03402000, 1, false},
      {0x00470000, 0xC0000, true},
      {0x0052FFFF, 2, false},  // r-x into --x
      {0x00530000, 1, false},
      {0x03404FFF, 2, false},  // into nothing
      {0x0046FFFF, 2, false},  // from nothing
      {0x00000000, 4, false},
      {0x7FFD1FFC, 4, true},   // the end of the last mapping
      {0x7FFD1FFD, 4, false},  // past it
      {0x03402000, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.AllowsRead(c.address, c.size), c.allowed)
        << std::hex << c.address << " + " << c.size;
  }
  EXPECT_FALSE(MappingView().AllowsRead(0x03400000, 1));
  // Malformed lines and a zero-length 0-0 mapping add nothing readable.
  EXPECT_FALSE(MappingView("not a mapping\n\n0-0 rw-p\n").AllowsRead(0, 1));
}

// Safe words stay bare. Others are single-quoted, and an embedded ' becomes '\'' (close the quote,
// escaped quote, reopen). An empty word becomes ''.
TEST(ProcTextTest, ShellWordQuotesWhatAShellWouldSplitOrExpand) {
  const struct {
    std::string_view word;
    std::string expected;
  } cases[] = {
      {"/usr/bin/tarnwick", "/usr/bin/tarnwick"},
      {"/home/a b/tarnwick", "'/home/a b/tarnwick'"},
      {"/it's/tarnwick", "'/it'\\''s/tarnwick'"},
      {"/a/$HOME;rm", "'/a/$HOME;rm'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellWord(c.word), c.expected) << c.word;
}

}  // namespace
}  // namespace tarnwick
