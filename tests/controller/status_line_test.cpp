// The status line's texts in each state of the work, as the controller
// renders them after each event.
#include <gtest/gtest.h>

#include <functional>

#include "controller/status_line.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "support/gbk_literal.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::Gbk;
using testing::SyntheticParameterImage;

// Fixture that drives the controller through events and checks all five status texts after each
// one, on top of LiveFixture's fake game, view and app.
class StatusLineTest : public testing::LiveFixture {
 protected:
  // One event of a walk: a label printed when a check fails, the action that drives the
  // controller, and the five texts the status line should then hold.
  struct Step {
    const char* what;
    std::function<void()> action;
    StatusLine expected;  // UTF-8 here; compared as GBK
  };

  // Steps run in the order given and each builds on the state the previous ones left, so a step
  // cannot be moved or removed without changing what later steps expect.
  void Walk(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      step.action();
      const StatusLine& expected = step.expected;
      // Each field is checked separately so that a failure names both the step and the field that
      // differs.
      EXPECT_EQ(view.status.source, Gbk(expected.source)) << step.what;
      EXPECT_EQ(view.status.pending, Gbk(expected.pending)) << step.what;
      EXPECT_EQ(view.status.lastSave, Gbk(expected.lastSave)) << step.what;
      EXPECT_EQ(view.status.repair, Gbk(expected.repair)) << step.what;
      EXPECT_EQ(view.status.comment, Gbk(expected.comment)) << step.what;
    }
  }

  // The confirmed answer must be queued before the double click, because the double click opens
  // the edit prompt that consumes it. Selecting only `row` makes the edit apply to that row alone.
  void Edit(int row, const std::string& value) {
    view.Select({row});
    view.editAnswers.push_back(Confirm(value));
    DoubleClick();
  }
};

TEST_F(StatusLineTest, FileMode) {
  // Only LP1 gets a catalogue entry; the text after "//" is its comment, which appears in the
  // comment field once row 0 is selected.
  WriteCatalogue(Gbk("LP1=武将寿命上限//武将寿命的最大值\r\n"));
  const std::string path = WriteParameterFile(SyntheticParameterImage());
  // Expected source text: the prefix followed by the GBK path read back as UTF-8.
  const std::string shownPath = "文件：" + GbkToUtf8Lossy(path);
  Walk({
      {"no source", [&] { ShowStatusLine(app); }, {"未打开数据源", "无待保存修改", "", "坐标修复：关", ""}},
      {"a file", [&] { OpenFile(path); }, {shownPath, "无待保存修改", "", "坐标修复：关", ""}},
      {"one row selected",
       [&] { OnListSelectionChanged(app, {0}); },
       {shownPath, "无待保存修改", "", "坐标修复：关", "武将寿命的最大值"}},
      {"two edits",
       [&] {
         // Two different rows are edited, so the pending field counts 2. Neither row has a
         // catalogue comment, so the comment field is empty.
         Edit(1, "5");
         Edit(2, "6");
       },
       {shownPath, "待保存 2 项", "", "坐标修复：关", ""}},
      {"after a save", [&] { Run(Command::kSave); }, {shownPath, "无待保存修改", "已保存 2 项", "坐标修复：关", ""}},
      {"a failed save",
       [&] {
         // One pending edit, then the file is cut to its first 100 bytes so the save fails. The
         // edit stays pending and the last-save field gives the failure with the path.
         Edit(1, "7");
         // The file is cut short behind the program's back.
         testing::WriteFileBytes(path, SyntheticParameterImage().substr(0, 100));
         view.messages.clear();
         Run(Command::kSave);
       },
       {shownPath, "待保存 1 项",
        "保存失败：参数文件已被移动、替换或截短，修改未保存：" + GbkToUtf8Lossy(path), "坐标修复：关", ""}},
      {"detached", [&] { DetachDiscarding(); }, {"未打开数据源", "无待保存修改", "", "坐标修复：关", ""}},
  });
}

// Live-mode walk: attach, repair on, an edit, the game exiting, a failed save, and a detach while
// the repair still runs.
TEST_F(StatusLineTest, LiveMode) {
  StartGame(SyntheticParameterImage());
  Walk({
      {"the game", [&] { Attach(); }, {"游戏：San12.exe（进程 4242）", "无待保存修改", "", "坐标修复：关", ""}},
      {"repair on",
       [&] { Run(Command::kCoordinateRepair); },
       {"游戏：San12.exe（进程 4242）", "无待保存修改", "", "坐标修复：开", ""}},
      {"an edit", [&] { Edit(3, "9"); }, {"游戏：San12.exe（进程 4242）", "待保存 1 项", "", "坐标修复：开", ""}},
      {"the game exited",
       [&] {
         game().EndProcess(kGameId);
         // Ending the process changes nothing by itself. The exit appears in the source text only
         // after this hover tick.
         Tick(TimerId::kHover);
       },
       {"游戏：San12.exe（进程 4242）已退出，F5 重新连接", "待保存 1 项", "", "坐标修复：开", ""}},
      {"a save into the ended game",
       [&] {
         view.messages.clear();
         // The save into the exited game fails and keeps the edit pending. The last-save field
         // joins the count of unwritten edits with the exit reason.
         Run(Command::kSave);
       },
       {"游戏：San12.exe（进程 4242）已退出，F5 重新连接", "待保存 1 项",
        "保存失败：有1项修改未能写入，已保留待保存 游戏进程已退出", "坐标修复：开", ""}},
      {"detached, the repair still on",
       [&] { DetachDiscarding(); },
       {"未打开数据源", "无待保存修改", "", "坐标修复：已断开，仍在运行", ""}},
  });
}

// The process ends during the save itself, after the first of its two writes. With no timer tick,
// the source text already shows the exit and one of the two edits is still pending.
TEST_F(StatusLineTest, ASaveThatEndsTheGameSaysSoWithoutATick) {
  StartGame(SyntheticParameterImage());
  Attach();
  Edit(3, "9");
  Edit(4, "10");
  game().EndProcessAfterNthWrite(kGameId, 1);
  Run(Command::kSave);
  EXPECT_EQ(view.status.source, Gbk("游戏：San12.exe（进程 4242）已退出，F5 重新连接"));
  EXPECT_EQ(view.status.pending, Gbk("待保存 1 项"));
}

}  // namespace
}  // namespace tarnwick
