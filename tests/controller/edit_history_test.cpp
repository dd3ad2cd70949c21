// Undo and redo of the pending edits through the controller, as the windows
// drive them: what each step takes back (a single edit, a multi-row edit, a
// restore of selected rows), the texts and states of "撤销" and "重做", and
// where the history starts anew.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "paramfile/stock_image.hpp"
#include "shell/sha256.hpp"
#include "support/gbk_literal.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::Gbk;
using testing::Int32At;
using testing::SyntheticPairValue;
using testing::SyntheticParameterImage;
using testing::WithInt32At;

// File mode: list rows 6, 7, 8 are LP[1], LP[2], LP[3].
constexpr int kRow1 = 6;
constexpr int kRow2 = 7;
constexpr int kRow3 = 8;

// The value of pair j sits at 36 + 8(j − 1): j = 1 gives 36, and j = 3 gives 52.
constexpr std::size_t PairOffset(int j) { return static_cast<std::size_t>(36 + 8 * (j - 1)); }

// The file opened: LP[1] and LP[2] differ from stock, LP[3] is stock.
std::string OpenedImage() {
  // LP[1] is set to 111 and LP[2] to 222, while LP[3] keeps the synthetic stock value.
  std::string image = WithInt32At(SyntheticParameterImage(), PairOffset(1), 111);
  return WithInt32At(std::move(image), PairOffset(2), 222);
}

enum class Act { kEdit, kMultiEdit, kRestore, kUndo, kRedo };

struct Action {
  Act act;
  // Undo and redo keep the default empty list, so they run with nothing selected.
  std::vector<int> rows = {};  // list rows selected (shown rows: no filter)
  std::int32_t value = 0;      // typed into the edit dialog
};

class EditHistoryTest : public testing::LiveFixture {
 protected:
  void SetUp() override {
    // The names are stored in GBK with CRLF line ends. The texts for the steps name keys such as
    // LP[1], not these names.
    WriteCatalogue("LP6=" + Gbk("第六") + "\r\nLP[1]=Attack\r\nLP[2]=" + Gbk("弓兵射程") + "\r\n");
  }

  // The selection is made first, and then, for an edit, the answer the edit dialog will read is
  // queued before the command that opens it. A single edit goes through a double-click on the row,
  // and a multi-row edit goes through its command.
  Outcome Do(const Action& action) {
    view.Select(action.rows);
    switch (action.act) {
      case Act::kEdit:
        view.editAnswers.push_back(Confirm(std::to_string(action.value)));
        return DoubleClick();
      case Act::kMultiEdit:
        view.editAnswers.push_back(Confirm(std::to_string(action.value)));
        return Run(Command::kMultiEdit);
      case Act::kRestore:
        return Run(Command::kRestoreStock);
      case Act::kUndo:
        return Run(Command::kUndo);
      case Act::kRedo:
        return Run(Command::kRedo);
    }
    // This line is reached only for an Act value that the switch does not list.
    return Outcome::Refused();
  }

  // The value the View shows in `row`: the last word of its text.
  std::int32_t ShownValue(int row) const {
    const std::string& text = view.rows.at(static_cast<std::size_t>(row)).text;
    // Trailing spaces are skipped. For example, "… 111  " gives end at the last '1' and start at
    // the space before it, so "111" is read. A text with no space makes start npos, and start + 1
    // wraps to 0, so the whole text is read.
    const std::size_t end = text.find_last_not_of(' ');
    const std::size_t start = text.find_last_of(' ', end);
    return std::stoi(text.substr(start + 1, end - start));
  }

  std::int32_t Location(int row) const {
    // This is the entry's location in the parameter image, matched against the locations of the
    // pending edits.
    return app.listRows.at(static_cast<std::size_t>(row)).entry.location;
  }

  // The pending edits as (list row, value), in their order; rows looked up
  // among `rows`.
  std::vector<std::pair<int, std::int32_t>> PendingByRow(const std::vector<int>& rows) const {
    std::vector<std::pair<int, std::int32_t>> pending;
    for (const ParameterEntry& edit : app.pendingEdits) {
      int found = -1;
      for (int row : rows) {
        // If more than one of the given rows had this location, the last one would win. An edit on
        // none of them keeps -1, so it makes the comparison fail instead of vanishing.
        if (Location(row) == edit.location) found = row;
      }
      pending.emplace_back(found, edit.value);
    }
    return pending;
  }

  // "撤销" and "重做" as the View shows them: their texts (UTF-8 here),
  // each enabled exactly when it names a step.
  void ExpectUndoRedo(const char* undo, const char* redo) {
    // The View holds GBK text, so the UTF-8 expectations are converted before they are compared.
    EXPECT_EQ(view.commandTexts[Command::kUndo], Gbk(undo));
    EXPECT_EQ(view.commandTexts[Command::kRedo], Gbk(redo));
    EXPECT_EQ(view.IsEnabled(Command::kUndo), std::string(undo) != "撤销");
    EXPECT_EQ(view.IsEnabled(Command::kRedo), std::string(redo) != "重做");
  }
};

struct HistoryCase {
  const char* what;
  std::vector<Action> script;
  // Pending edits after the script, in their order, as (list row, value).
  std::vector<std::pair<int, std::int32_t>> pending;
  const char* undoText;
  const char* redoText;
  // This is true when the final action of the script was refused; earlier refusals are not
  // checked.
  bool lastRefused = false;  // the script's last action did nothing
};

TEST_F(EditHistoryTest, EachStepIsTakenBackAndAgainWhole) {
  const std::int32_t stock1 = SyntheticPairValue(1);
  const std::int32_t stock2 = SyntheticPairValue(2);
  const std::int32_t stock3 = SyntheticPairValue(3);
  const HistoryCase cases[] = {
      {"nothing done: undo is refused", {{Act::kUndo}}, {}, "撤销", "重做", true},
      {"single edit undone",
       {{Act::kEdit, {kRow1}, 5}, {Act::kUndo}},
       {},
       "撤销",
       "重做 修改 LP[1]"},
      {"single edit undone and redone",
       {{Act::kEdit, {kRow1}, 5}, {Act::kUndo}, {Act::kRedo}},
       {{kRow1, 5}},
       "撤销 修改 LP[1]",
       "重做"},
      {"second edit of a row undone: the first stays pending",
       {{Act::kEdit, {kRow1}, 5}, {Act::kEdit, {kRow1}, 7}, {Act::kUndo}},
       {{kRow1, 5}},
       "撤销 修改 LP[1]",
       "重做 修改 LP[1]"},
      {"multi-row edit undone as one step",
       {{Act::kMultiEdit, {kRow1, kRow2, kRow3}, 9}, {Act::kUndo}},
       {},
       "撤销",
       "重做 修改 3 项"},
      {"multi-row edit over an edited row gives that row its edit back",
       {{Act::kEdit, {kRow2}, 1}, {Act::kMultiEdit, {kRow1, kRow2, kRow3}, 9}, {Act::kUndo}},
       {{kRow2, 1}},
       "撤销 修改 LP[2]",
       "重做 修改 3 项"},
      {"multi-row edit redone",
       {{Act::kMultiEdit, {kRow1, kRow2}, 9}, {Act::kUndo}, {Act::kRedo}},
       {{kRow1, 9}, {kRow2, 9}},
       "撤销 修改 2 项",
       "重做"},
      {"multi-row edit of one row names it",
       {{Act::kMultiEdit, {kRow3}, 9}},
       {{kRow3, 9}},
       "撤销 修改 LP[3]",
       "重做"},
      {"restore undone as one step",
       {{Act::kEdit, {kRow3}, 4}, {Act::kRestore, {kRow1, kRow2, kRow3}}, {Act::kUndo}},
       {{kRow3, 4}},
       "撤销 修改 LP[3]",
       "重做 修改 3 项"},
      {"restore redone",
       {{Act::kRestore, {kRow1, kRow2, kRow3}}, {Act::kUndo}, {Act::kRedo}},
       {{kRow1, stock1}, {kRow2, stock2}, {kRow3, stock3}},
       "撤销 修改 3 项",
       "重做"},
      {"undo past the start does nothing",
       {{Act::kEdit, {kRow1}, 5}, {Act::kUndo}, {Act::kUndo}},
       {},
       "撤销",
       "重做 修改 LP[1]",
       true},
      {"redo past the end does nothing",
       {{Act::kEdit, {kRow1}, 5}, {Act::kRedo}},
       {{kRow1, 5}},
       "撤销 修改 LP[1]",
       "重做",
       true},
      {"a new edit after an undo cuts the redo branch",
       {{Act::kEdit, {kRow1}, 5}, {Act::kUndo}, {Act::kEdit, {kRow2}, 3}, {Act::kRedo}},
       {{kRow2, 3}},
       "撤销 修改 LP[2]",
       "重做",
       true},
      {"every step undone and redone keeps the edits' order",
       {{Act::kEdit, {kRow2}, 1},
        {Act::kEdit, {kRow1}, 2},
        {Act::kUndo},
        {Act::kUndo},
        {Act::kRedo},
        {Act::kRedo}},
       {{kRow2, 1}, {kRow1, 2}},
       "撤销 修改 LP[1]",
       "重做"},
  };
  TrustSyntheticImage();
  // These are the values in the opened file for kRow1 to kRow3, indexed by row − kRow1.
  const std::int32_t opened[] = {111, 222, stock3};
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case ends with the file still open, so it is detached, with its edits discarded, before
    // the next case opens a fresh copy. This keeps one case's history out of the next.
    if (app.sourceState.sourceMode != SourceMode::kNone) DetachDiscarding();
    OpenImage(OpenedImage());
    ASSERT_EQ(view.rows.size(), 473u);
    // Cleared so that the empty-messages check below sees only what this script raised.
    view.messages.clear();
    Outcome last = Outcome::Done();
    // Only the outcome of the last action is kept.
    for (const Action& action : c.script) last = Do(action);
    EXPECT_EQ(last.kind == Outcome::Kind::kRefused, c.lastRefused);
    EXPECT_TRUE(view.messages.empty());

    EXPECT_EQ(PendingByRow({kRow1, kRow2, kRow3}), c.pending);
    for (int row : {kRow1, kRow2, kRow3}) {
      std::optional<std::int32_t> pending;
      for (const auto& [pendingRow, value] : c.pending) {
        if (pendingRow == row) pending = value;
      }
      // A row with no pending edit shows the value from the opened file. For example, kRow2 shows
      // 222 once its edit is undone.
      EXPECT_EQ(ShownValue(row), pending ? *pending : opened[row - kRow1]) << "row " << row;
      EXPECT_EQ(view.rows[static_cast<std::size_t>(row)].pending, pending.has_value()) << "row " << row;
    }
    // LP[1] differs from stock exactly while it shows another value.
    EXPECT_EQ(view.rows[kRow1].differsFromStock, ShownValue(kRow1) != stock1);
    // Save is enabled exactly when at least one edit is pending.
    EXPECT_EQ(view.IsEnabled(Command::kSave), !c.pending.empty());
    ExpectUndoRedo(c.undoText, c.redoText);
  }
}

TEST_F(EditHistoryTest, ASessionStartsWithNothingToUndo) {
  // Nothing has been opened in this test, so both steps are disabled and refused.
  EXPECT_FALSE(view.IsEnabled(Command::kUndo));
  EXPECT_FALSE(view.IsEnabled(Command::kRedo));
  EXPECT_EQ(Run(Command::kUndo).kind, Outcome::Kind::kRefused);
  EXPECT_EQ(Run(Command::kRedo).kind, Outcome::Kind::kRefused);
}

TEST_F(EditHistoryTest, DetachAndOpenStartTheHistoryAnew) {
  OpenImage(OpenedImage());
  Do({Act::kEdit, {kRow1}, 5});
  Do({Act::kEdit, {kRow2}, 6});
  Do({Act::kUndo});
  // After two edits and one undo, one step remains on each side.
  ExpectUndoRedo("撤销 修改 LP[1]", "重做 修改 LP[2]");
  DetachDiscarding();
  // Detaching clears both the undo side and the redo side.
  ExpectUndoRedo("撤销", "重做");
  OpenImage(OpenedImage());
  ExpectUndoRedo("撤销", "重做");
  EXPECT_EQ(Run(Command::kUndo).kind, Outcome::Kind::kRefused);
  EXPECT_EQ(Run(Command::kRedo).kind, Outcome::Kind::kRefused);
  // The edits are gone, so the rows show the opened values again.
  EXPECT_EQ(ShownValue(kRow1), 111);
  EXPECT_EQ(ShownValue(kRow2), 222);
  EXPECT_TRUE(app.pendingEdits.empty());
}

TEST_F(EditHistoryTest, ASaveThatWroteEverythingIsNotUndone) {
  const std::string path = OpenImage(OpenedImage());
  Do({Act::kEdit, {kRow1}, 5});
  Do({Act::kMultiEdit, {kRow2, kRow3}, 6});
  ASSERT_TRUE(Run(Command::kSave).done());
  // A save that wrote everything also empties the history.
  ExpectUndoRedo("撤销", "重做");
  EXPECT_EQ(Run(Command::kUndo).kind, Outcome::Kind::kRefused);
  EXPECT_EQ(ShownValue(kRow1), 5);

  // A step after the save goes back to the saved value, not the opened one.
  Do({Act::kEdit, {kRow1}, 8});
  // The undo returns the row to the saved 5, which is the value the file now holds, so no edit is
  // left pending and Save is disabled.
  ASSERT_TRUE(Do({Act::kUndo}).done());
  EXPECT_EQ(ShownValue(kRow1), 5);
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  // Pair 1 is at offset 36, and the file holds the 5 from the earlier save.
  EXPECT_EQ(Int32At(testing::ReadFileBytes(path), PairOffset(1)), 5);
}

TEST_F(EditHistoryTest, ASaveThatWroteNothingKeepsTheHistory) {
  const std::string path = OpenImage(OpenedImage());
  Do({Act::kEdit, {kRow1}, 5});
  Do({Act::kEdit, {kRow2}, 6});
  // The file was cut short behind the program's back: the save refuses to
  // write into it.
  testing::WriteFileBytes(path, SyntheticParameterImage().substr(0, 100));
  EXPECT_TRUE(Run(Command::kSave).failed());
  // The failed save leaves both edits in the history, with LP[2] as the latest step.
  ExpectUndoRedo("撤销 修改 LP[2]", "重做");
  ASSERT_TRUE(Do({Act::kUndo}).done());
  EXPECT_EQ(PendingByRow({kRow1, kRow2}), (std::vector<std::pair<int, std::int32_t>>{{kRow1, 5}}));
  // LP[2] shows its opened value again, while LP[1]'s edit stays pending.
  EXPECT_EQ(ShownValue(kRow2), 222);
}

// --- live mode ---------------------------------------------------------------

class LiveHistoryTest : public EditHistoryTest {
 protected:
  // In live mode, pair j is 8·j bytes past kAnchor. Rows 1 to 3 of the live list are LP[1] to
  // LP[3].
  static TargetAddress PairAddress(int j) { return kAnchor + 8 * static_cast<TargetAddress>(j); }
};

TEST_F(LiveHistoryTest, AttachStartsTheHistoryAnew) {
  StartGame(SyntheticParameterImage());
  Attach();
  ExpectUndoRedo("撤销", "重做");
  Do({Act::kEdit, {1}, 11});
  ExpectUndoRedo("撤销 修改 LP[1]", "重做");
  Do({Act::kUndo});
  ExpectUndoRedo("撤销", "重做 修改 LP[1]");
  DetachDiscarding();
  Attach();
  // A new attach has an empty history, even though the previous attach had a step left to redo.
  ExpectUndoRedo("撤销", "重做");
  EXPECT_EQ(Run(Command::kRedo).kind, Outcome::Kind::kRefused);
  EXPECT_TRUE(app.pendingEdits.empty());
}

TEST_F(LiveHistoryTest, ASaveThatFailedKeepsTheHistory) {
  StartGame(SyntheticParameterImage());
  Attach();
  Do({Act::kEdit, {1}, 11});
  Do({Act::kEdit, {2}, 22});
  game().FailEveryTransfer();
  EXPECT_TRUE(Run(Command::kSave).failed());
  game().ClearFaults();
  ExpectUndoRedo("撤销 修改 LP[2]", "重做");
  Do({Act::kUndo});
  EXPECT_EQ(PendingByRow({1, 2}), (std::vector<std::pair<int, std::int32_t>>{{1, 11}}));
  EXPECT_EQ(ShownValue(2), SyntheticPairValue(2));
  // LP[2] goes back to the value the game holds, so it has no pending edit.
  EXPECT_FALSE(view.rows[2].pending);
  // LP[1]'s edit was never written, so it is still pending and Save stays enabled.
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
}

TEST_F(LiveHistoryTest, UndoAfterASaveThatWrotePartBringsTheWrittenRowsBackAsEdits) {
  StartGame(SyntheticParameterImage());
  Attach();
  Do({Act::kEdit, {1}, 11});
  Do({Act::kEdit, {2}, 22});
  Do({Act::kEdit, {3}, 33});
  // Only the second write fails, so the save stops partway through.
  game().FailNthWrite(2);  // LP[1] and LP[3] are written, LP[2] is not
  EXPECT_TRUE(Run(Command::kSave).failed());
  game().ClearFaults();
  // Only the edit that failed stays pending, yet the history still holds all three steps.
  ASSERT_EQ(PendingByRow({1, 2, 3}), (std::vector<std::pair<int, std::int32_t>>{{2, 22}}));
  ExpectUndoRedo("撤销 修改 LP[3]", "重做");

  // Each row shows its value from before its step; those the game now holds
  // otherwise are edits to write.
  Do({Act::kUndo});
  EXPECT_EQ(ShownValue(3), SyntheticPairValue(3));
  // The game now holds 33, so showing the stock value again makes it an edit to write.
  EXPECT_TRUE(view.rows[3].pending);
  Do({Act::kUndo});
  EXPECT_EQ(ShownValue(2), SyntheticPairValue(2));
  // LP[2] was never written, so the game already holds its stock value and no edit is needed.
  EXPECT_FALSE(view.rows[2].pending);
  Do({Act::kUndo});
  EXPECT_EQ(ShownValue(1), SyntheticPairValue(1));
  EXPECT_TRUE(view.rows[1].pending);
  ExpectUndoRedo("撤销", "重做 修改 LP[1]");

  // The save writes the stock values back to LP[1] and LP[3]. A full save then empties the
  // history.
  ASSERT_TRUE(Run(Command::kSave).done());
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(PeekInt32(PairAddress(j)), SyntheticPairValue(j)) << j;
  ExpectUndoRedo("撤销", "重做");
}

}  // namespace
}  // namespace tarnwick
