// "刷新" (F5) through the controller: the source read again under the
// pending edits, in both modes, and a game that exited while attached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controller/commands.hpp"
#include "shell/files.hpp"
#include "support/gbk_literal.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::Gbk;
using testing::Int32At;
using testing::SyntheticParameterImage;
using testing::WithInt32At;

class RefreshTest : public testing::LiveFixture {
 protected:
  void EditRow(int row, const std::string& text) {
    view.Select({row});
    view.editAnswers.push_back(Confirm(text));
    DoubleClick();
  }

  // The live address of pair `j`, which live row j lists.
  static TargetAddress PairAddress(int j) { return kAnchor + 8 * static_cast<TargetAddress>(j); }
  // The file offset of pair `j`'s value, which file row 5 + j lists.
  static std::size_t PairOffset(int j) { return 28 + 8 * static_cast<std::size_t>(j); }

  // The rows marked changed in the source.
  std::vector<int> ChangedRows() const {
    std::vector<int> rows;
    for (std::size_t row = 0; row < view.rows.size(); ++row) {
      if (view.rows[row].changedInSource) rows.push_back(static_cast<int>(row));
    }
    return rows;
  }

  static std::string Value(std::int32_t value) { return "   " + std::to_string(value) + "      "; }

  bool RowShows(int row, std::int32_t value) const {
    const std::string& text = view.rows[static_cast<std::size_t>(row)].text;
    return text.size() >= Value(value).size() && text.ends_with(Value(value));
  }
};

TEST_F(RefreshTest, TheGamesChangesShowUnderThePendingEdits) {
  StartGame(SyntheticParameterImage());
  Run(Command::kAttach);
  EXPECT_TRUE(view.IsEnabled(Command::kRefresh));
  EditRow(1, "5");
  // The game changes the edited row, two others, and one back to what it was.
  PokeInt32(PairAddress(1), 111);
  PokeInt32(PairAddress(2), 222);
  PokeInt32(PairAddress(3), 333);
  const std::int32_t fourth = PeekInt32(PairAddress(4));
  PokeInt32(PairAddress(4), fourth + 1);
  PokeInt32(PairAddress(4), fourth);
  const std::size_t transfers = game().log().size();
  view.Select({3});

  EXPECT_TRUE(Run(Command::kRefresh).done());
  EXPECT_EQ(game().log().size(), transfers + 1) << "one read of the whole table";
  EXPECT_TRUE(view.messages.empty());
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].value, 5);
  EXPECT_TRUE(RowShows(1, 5)) << view.rows[1].text;
  EXPECT_TRUE(view.rows[1].pending);
  EXPECT_TRUE(RowShows(2, 222));
  EXPECT_TRUE(RowShows(3, 333));
  EXPECT_EQ(ChangedRows(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(view.status.lastSave, Gbk("游戏中有 3 项已变"));
  EXPECT_EQ(view.selection, std::vector<int>{3}) << "the selection stays";
  EXPECT_TRUE(view.IsEnabled(Command::kSave));

  // An edit takes its row's mark away; the next read takes every mark that
  // did not change again.
  EditRow(2, "7");
  EXPECT_EQ(ChangedRows(), (std::vector<int>{1, 3}));
  Run(Command::kRefresh);
  EXPECT_EQ(ChangedRows(), std::vector<int>{});
  EXPECT_EQ(view.status.lastSave, Gbk("游戏中有 0 项已变"));

  // What is saved is the pending edits, over the game's fresh values.
  Run(Command::kSave);
  EXPECT_EQ(PeekInt32(PairAddress(1)), 5);
  EXPECT_EQ(PeekInt32(PairAddress(2)), 7);
  EXPECT_EQ(PeekInt32(PairAddress(3)), 333);
}

TEST_F(RefreshTest, WhatThisProgramSavedIsNoChangeAndUndoShowsTheFreshValue) {
  StartGame(SyntheticParameterImage());
  Run(Command::kAttach);
  EditRow(1, "5");
  Run(Command::kSave);
  EditRow(2, "6");
  PokeInt32(PairAddress(2), 222);
  Run(Command::kRefresh);
  // The saved row is no change of the game's; the game's change to the
  // pending row is.
  EXPECT_EQ(ChangedRows(), std::vector<int>{2});
  EXPECT_EQ(view.status.lastSave, Gbk("游戏中有 1 项已变"));
  // Undoing the edit shows what the game holds now, not what it held
  // before the refresh.
  EXPECT_TRUE(Run(Command::kUndo).done());
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_TRUE(RowShows(2, 222)) << view.rows[2].text;
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  // A refresh keeps the history: redo brings the edit back.
  EXPECT_TRUE(Run(Command::kRedo).done());
  EXPECT_TRUE(RowShows(2, 6));
  EXPECT_EQ(app.pendingEdits.size(), 1u);
}

TEST_F(RefreshTest, AGameThatExitedKeepsTheEditsUntilItsNextRunIsAttached) {
  StartGame(SyntheticParameterImage());
  Run(Command::kAttach);
  EditRow(1, "5");
  const std::vector<testing::FakeView::Row> rowsBefore = view.rows;
  game().EndProcess(kGameId);

  // F5 and F6 both say that it is not running yet, and keep everything.
  for (Command command : {Command::kRefresh, Command::kAttach}) {
    view.messages.clear();
    EXPECT_TRUE(Run(command).failed());
    EXPECT_EQ(view.messages,
              std::vector<std::string>{Gbk("游戏已退出，且尚未再次运行。列表中的1项修改仍保留：游戏再次运行后，"
                                           "按F5重新连接并保存；或选择“Dettach from San12”断开。")});
    EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kLive);
    EXPECT_EQ(app.pendingEdits.size(), 1u);
    EXPECT_EQ(view.rows.size(), rowsBefore.size());
    EXPECT_TRUE(view.rows[1].pending);
    EXPECT_EQ(view.status.source.find(Gbk("已退出")) != std::string::npos, true) << view.status.source;
  }

  // The game runs again (another process): F6 attaches to it, the edit
  // still pending, and the save goes into the new run.
  ReplaceGame(WithInt32At(SyntheticParameterImage(), PairOffset(2), 222));
  view.messages.clear();
  EXPECT_TRUE(Run(Command::kAttach).done());
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.status.source.find(Gbk("已退出")), std::string::npos) << view.status.source;
  EXPECT_TRUE(RowShows(1, 5));
  EXPECT_TRUE(RowShows(2, 222));
  EXPECT_EQ(ChangedRows(), std::vector<int>{2});
  Run(Command::kSave);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(PeekInt32(PairAddress(1)), 5);
  EXPECT_TRUE(app.pendingEdits.empty());

  // Running, F6 is no second attach.
  EXPECT_EQ(Run(Command::kAttach).kind, Outcome::Kind::kRefused);
}

TEST_F(RefreshTest, AGameThatExitedWithNothingPendingIsSimplyNotRunning) {
  StartGame(SyntheticParameterImage());
  Run(Command::kAttach);
  game().EndProcess(kGameId);
  EXPECT_TRUE(Run(Command::kRefresh).failed());
  EXPECT_EQ(view.messages, std::vector<std::string>{Gbk("游戏尚未运行")});
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kLive);
}

TEST_F(RefreshTest, TheFileOnDiskIsTakenUnderThePendingEdits) {
  const std::string path = WriteParameterFile(SyntheticParameterImage());
  OpenFile(path);
  EditRow(0, "5");
  // Another program replaces the file: saving refuses it, refreshing takes
  // it. Where the system lets no open file be replaced (Windows), the other
  // program changes it in place.
  const std::string replacement = WriteParameterFile(WithInt32At(SyntheticParameterImage(), PairOffset(1), 111),
                                                     "elsewhere");
  std::error_code error;
  std::filesystem::rename(testing::NativePath(replacement), testing::NativePath(path), error);
  if (!error) {
    EXPECT_TRUE(Run(Command::kSave).failed());
  } else {
    std::fstream inPlace(testing::NativePath(path), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(inPlace.is_open()) << "the file could not be opened beside the program";
    inPlace.seekp(static_cast<std::streamoff>(PairOffset(1)));
    inPlace.write("\x6F\x00\x00\x00", 4);  // 111
    inPlace.close();
    ASSERT_FALSE(inPlace.fail()) << "the file could not be changed in place";
  }
  view.messages.clear();

  EXPECT_TRUE(Run(Command::kRefresh).done());
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(RowShows(0, 5));
  EXPECT_TRUE(view.rows[0].pending);
  EXPECT_TRUE(RowShows(6, 111));
  EXPECT_EQ(ChangedRows(), std::vector<int>{6});
  EXPECT_EQ(view.status.lastSave, Gbk("文件中有 1 项已变"));

  Run(Command::kSave);
  EXPECT_TRUE(view.messages.empty());
  const std::string saved = testing::ReadFileBytes(path);
  EXPECT_EQ(Int32At(saved, 8), 5);
  EXPECT_EQ(Int32At(saved, PairOffset(1)), 111);
}

TEST_F(RefreshTest, AFileThatIsGoneKeepsTheListAndItsEdits) {
  const std::string path = WriteParameterFile(SyntheticParameterImage());
  OpenFile(path);
  EditRow(0, "5");
  const std::vector<testing::FakeView::Row> rowsBefore = view.rows;
  std::error_code error;
  if (!std::filesystem::remove(testing::NativePath(path), error)) {
    GTEST_SKIP() << "this system lets no open file be removed: " << error.message();
  }

  EXPECT_TRUE(Run(Command::kRefresh).failed());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].rfind(Gbk("无法打开文件：") + path, 0), 0u) << view.messages[0];
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  ASSERT_EQ(view.rows.size(), rowsBefore.size());
  EXPECT_EQ(view.rows[0].text, rowsBefore[0].text);
}

TEST_F(RefreshTest, ThereIsNothingToRefreshWithoutASource) {
  EXPECT_FALSE(view.IsEnabled(Command::kRefresh));
  EXPECT_EQ(Run(Command::kRefresh).kind, Outcome::Kind::kRefused);
  OpenFile(WriteParameterFile(SyntheticParameterImage()));
  EXPECT_TRUE(view.IsEnabled(Command::kRefresh));
  Run(Command::kDetach);
  EXPECT_FALSE(view.IsEnabled(Command::kRefresh));
}

}  // namespace
}  // namespace tarnwick
