// The command line's own parsing, and its commands run in-process where the
// test must stand in for the stock image: the synthetic image, trusted under
// its own digest as the stock-image tests of the core do.
#include <gtest/gtest.h>

#include "cli/messages.hpp"
#include "cli/run.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/sha256.hpp"
#include "support/app_fixture.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick::cli {
namespace {

using testing::Int32At;
using testing::ReadFileBytes;
using testing::SyntheticPairValue;
using testing::SyntheticParameterImage;
using testing::WithInt32At;
using testing::WriteFileBytes;

// TerminalMessage turns the program's GBK text into UTF-8 under the prefix "tarnwick-cli: " and
// glosses each text it knows in English, in parentheses; text it does not know passes with no
// gloss. A line appended after a known message, as in the backup case, comes after that message's
// gloss and is indented two spaces. A reason of several lines inside a message keeps its lines
// together, and the one gloss follows the last of them.
TEST(MessagesTest, ProgramMessagesGoToTheTerminalWithAnEnglishGloss) {
  using testing::Gbk;
  // Each case pairs the program's text, in GBK, with the UTF-8 the terminal should get.
  struct Case {
    std::string gbk;
    std::string shown;
  };
  const Case cases[] = {
      {Text(TextId::kMsgGameNotRunning), "tarnwick-cli: 游戏尚未运行 (the game is not running)\n"},
      {FormatText(TextId::kMsgEditsNotWritten, {"3"}),
       "tarnwick-cli: 有3项修改未能写入，已保留待保存 (3 changes could not be written)\n"},
      // A reason inside a message is glossed as itself.
      {FormatText(TextId::kMsgCannotReadGame, {Text(TextId::kReasonProcessGone)}),
       "tarnwick-cli: 无法读取游戏内存：游戏进程已退出 (cannot read the game's memory: the game has "
       "exited)\n"},
      {Text(TextId::kMsgCannotCreateBackup) + "\n" + Gbk("磁盘已满"),
       "tarnwick-cli: 无法创建备份文件AdjustParam.dat.bak，修改未保存 (cannot create the backup "
       "AdjustParam.dat.bak; the changes were not saved)\n  磁盘已满\n"},
      {Gbk("别的文字"), "tarnwick-cli: 别的文字\n"},
      // A reason of several lines inside a message: every line shown, the
      // whole glossed once.
      {FormatText(TextId::kMsgCannotReadGame,
                  {FormatText(TextId::kReasonAccessDeniedLinux, {"/usr/bin/tarnwick-cli"})}),
       "tarnwick-cli: 无法读取游戏内存：权限不足：Linux不允许本程序读写游戏进程的内存。"
       "Tarnwick直接读写游戏内存中的参数，Linux只让有权调试（ptrace）游戏进程的程序这样做："
       "Yama的ptrace_scope设置不为0时，程序不能调试不是由它自己启动的进程；其他用户的进程也不能调试。\n"
       "  请任选一种办法，然后重试：\n"
       "  1. 给本程序调试权限：sudo setcap cap_sys_ptrace=eip /usr/bin/tarnwick-cli\n"
       "  2. 以运行游戏的用户身份运行本程序，并执行 sudo sysctl kernel.yama.ptrace_scope=0（重启后恢复原设置）\n"
       "  (cannot read the game's memory: permission denied: Linux lets only a program with the "
       "right to debug (ptrace) the game's process read or write its memory, and Yama's "
       "ptrace_scope, or the game running as another user, keeps this program from it. Either "
       "give the program that right with sudo setcap cap_sys_ptrace=eip /usr/bin/tarnwick-cli, or "
       "run it as the game's user after sudo sysctl kernel.yama.ptrace_scope=0 (until the next "
       "reboot); then try again)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalMessage(c.gbk), c.shown);

  // The message takes the path as its argument, and the status carries a reason that is itself a
  // known text, so both are glossed: the reason sits on its own line, indented two spaces.
  const Outcome failed = Outcome::Failed(TextId::kMsgCannotOpenFile, {Gbk("D:\\游戏\\AdjustParam.dat")},
                                         Status::NotFound(Text(TextId::kReasonPathNotConvertible)), true);
  EXPECT_EQ(TerminalMessage(failed),
            "tarnwick-cli: 无法打开文件：D:\\游戏\\AdjustParam.dat (cannot open the file)\n"
            "  路径含有无法转换的字符 (the path has characters that cannot be converted)\n");
}

// The command line's output, kept.
class CapturedStreams final : public CliStreams {
 public:
  void Out(std::string_view utf8) override { out.append(utf8); }
  void Err(std::string_view utf8) override { err.append(utf8); }
  std::string out;
  std::string err;
};

// Runs the command line in-process against a program folder whose AdjustParm.dat.bak1001 holds the
// synthetic image. The settings name that image's own SHA-256 as the stock digest, so the copy
// counts as the stock values, and the AdjustParam.dat beside it is off stock in just two
// parameters.
class StockImageCliTest : public ::testing::Test {
 protected:
  StockImageCliTest() {
    // The verified copy beside the program, as a player's first open leaves it.
    WriteFileBytes(programDirectory_.File("AdjustParm.dat.bak1001"), SyntheticParameterImage());
    // LP1 lives at offset 8 (stock 20, now 99) and LP[2] at offset 44 (now -1).
    edited_ = WithInt32At(WithInt32At(SyntheticParameterImage(), 8, 99), 44, -1);  // LP1, LP[2]
    file_ = programDirectory_.File("AdjustParam.dat");
    WriteFileBytes(file_, edited_);
  }

  int Run(std::vector<std::string> arguments) {
    // Cleared on each run, so a test sees only the output of the command it just ran.
    streams_.out.clear();
    streams_.err.clear();
    // noGame_ stands where the game's memory would go; these tests run no live command.
    CliContext context{streams_, noGame_, programDirectory_.path(), std::string(),
                       StockImageSettings{Sha256Hex(SyntheticParameterImage()), ""}};
    return RunCli(arguments, context);
  }

  // The fixture keeps the path as GBK bytes, and the commands take their arguments in UTF-8.
  std::string FileUtf8() const { return GbkToUtf8Lossy(file_); }

  testing::TempDir programDirectory_;
  testing::UntouchedProcessMemory noGame_;
  CapturedStreams streams_;
  std::string edited_;
  std::string file_;
};

TEST_F(StockImageCliTest, ListShowsTheStockValues) {
  ASSERT_EQ(Run({"list", FileUtf8(), "--csv"}), 0) << streams_.err;
  const std::string pair2 = std::to_string(SyntheticPairValue(2));
  // The CSV columns are key, offset, value, stock, name and comment, and with no catalogue the
  // name is the key itself. The leading newline makes each find match a whole line.
  EXPECT_NE(streams_.out.find("\nLP1,8,99,20,LP1,\n"), std::string::npos) << streams_.out;
  EXPECT_NE(streams_.out.find("\nLP[2],44,-1," + pair2 + ",LP[2],\n"), std::string::npos);
}

TEST_F(StockImageCliTest, DiffAndExportAgainstTheStockValues) {
  const std::string pair2 = std::to_string(SyntheticPairValue(2));
  ASSERT_EQ(Run({"diff", FileUtf8()}), 0) << streams_.err;
  // diff lists the key, the name, the file's value and the stock value, and only for parameters
  // that differ.
  EXPECT_EQ(streams_.out, "LP1\tLP1\t99\t20\nLP[2]\tLP[2]\t-1\t" + pair2 + "\n");
  ASSERT_EQ(Run({"export", FileUtf8(), "--stock"}), 0) << streams_.err;
  // With --stock, the export holds only the values that are off stock, each with its name as a
  // comment.
  EXPECT_EQ(streams_.out, "# Tarnwick parameter set\nLP1=99  # LP1\nLP[2]=-1  # LP[2]\n");
}

TEST_F(StockImageCliTest, RestoreSavesTheStockValuesOfTheChosenParameters) {
  // --dry-run reports the change but leaves the file byte for byte as it was.
  ASSERT_EQ(Run({"restore", FileUtf8(), "LP[2]", "--dry-run"}), 0) << streams_.err;
  EXPECT_EQ(ReadFileBytes(file_), edited_);
  ASSERT_EQ(Run({"restore", FileUtf8(), "LP[2]"}), 0) << streams_.err;
  // Only LP[2] goes back to stock, and its line shows the old value, then the stock one. LP1 keeps
  // 99.
  EXPECT_EQ(streams_.out, "LP[2]\tLP[2]\t-1\t" + std::to_string(SyntheticPairValue(2)) + "\n");
  EXPECT_EQ(ReadFileBytes(file_), WithInt32At(SyntheticParameterImage(), 8, 99));
  ASSERT_EQ(Run({"restore", FileUtf8(), "--all"}), 0) << streams_.err;
  EXPECT_EQ(ReadFileBytes(file_), SyntheticParameterImage());
  // The first save's backup keeps the file as it was before any.
  EXPECT_EQ(ReadFileBytes(programDirectory_.File("AdjustParam.dat.bak")), edited_);
}


TEST_F(StockImageCliTest, ListChangedShowsTheParametersOffStockAndCombinesWithMatch) {
  const std::string pair2 = std::to_string(SyntheticPairValue(2));
  ASSERT_EQ(Run({"list", FileUtf8(), "--changed", "--csv"}), 0) << streams_.err;
  // The CSV output opens with a UTF-8 byte order mark, then the header row.
  EXPECT_EQ(streams_.out, "\xEF\xBB\xBFkey,offset,value,stock,name,comment\nLP1,8,99,20,LP1,\nLP[2],44,-1," +
                              pair2 + ",LP[2],\n");
  // --match "lp[2]" finds LP[2] whatever its case, and together with --changed it keeps LP1 out.
  ASSERT_EQ(Run({"list", FileUtf8(), "--changed", "--match", "lp[2]", "--json"}), 0) << streams_.err;
  EXPECT_NE(streams_.out.find("\"key\": \"LP[2]\""), std::string::npos) << streams_.out;
  EXPECT_EQ(streams_.out.find("\"key\": \"LP1\""), std::string::npos) << streams_.out;
}

}  // namespace
}  // namespace tarnwick::cli
