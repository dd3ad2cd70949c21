// File mode driven through its handlers: the start state, opening, the list,
// hovering, editing, saving, and the faults handled on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "listedit/edit_commands.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/file_commands.hpp"
#include "paramfile/parameter_file.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"
#include "support/app_fixture.hpp"
#include "support/file_faults.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Cancel;
using testing::Confirm;
using testing::Gbk;
using testing::HexBytes;
using testing::Int32At;
using testing::ReadFileBytes;
using testing::SyntheticParameterImage;
using testing::WithInt32At;
using testing::WriteFileBytes;

// Fixture for file-mode tests: each test runs the program's handlers against a fake view, so the
// menus, rows, dialogs and messages are read back from `view` and the data from `app`.
class FileModeTest : public testing::AppFixture {
 protected:
  // Opens the synthetic image with a small catalogue.
  std::string OpenSynthetic() {
    // Only four catalogue keys are named: LP1, LP6, LP[1] and LP[2]. Text after "//" becomes the
    // comment, and the blank inside the LP[1] name is kept. Every other row is named by its own
    // key, such as LP[467].
    WriteCatalogue("LP1=" + Gbk("首项 // 第一个") + "\r\nLP6=" + Gbk("第六//六号说明") +
                   "\r\nLP[1]=" + Gbk("攻击 力 // 一号说明") + "\r\nLP[2]=Defence\r\n");
    const std::string path = WriteParameterFile(SyntheticParameterImage());
    // The path is returned so that tests can read the file's bytes after saving.
    OpenFile(path);
    return path;
  }

  // Edits `row` through the edit dialog, typing `text` and confirming.
  void EditRow(int row, const std::string& text) {
    view.Select({row});
    // The answer must be queued before the double click, because the edit dialog is shown and
    // answered during that click.
    view.editAnswers.push_back(Confirm(text));
    DoubleClick();
  }

  std::string RowText(const std::string& name, std::int32_t value) const {
    // The entry is {name, comment, value, location}. Padding to the table's maxNameLength makes
    // the expected text match the rows the list builds.
    return FormatListRow({name, "", value, 0}, app.fileParameterTable.maxNameLength);
  }
};

// With no source yet, only the commands that need an open source are greyed out.
TEST_F(FileModeTest, StartState) {
  EXPECT_FALSE(view.IsEnabled(Command::kDetach));
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  for (Command item : {Command::kAttach, Command::kOpen, Command::kMemoryItems,
                           Command::kCoordinateRepair, Command::kMultiEdit,
                           Command::kRestoreStock}) {
    EXPECT_TRUE(view.IsEnabled(item)) << static_cast<int>(item);
  }
  EXPECT_FALSE(view.IsRepairChecked());
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.TimerPeriod(TimerId::kHover), 500);
  EXPECT_EQ(view.TimerPeriod(TimerId::kRepair), 0);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_EQ(app.gameTarget.processName, "San12.exe");
  ASSERT_EQ(app.gameTarget.layouts.size(), 1u);
  const ParameterLayout& layout = app.gameTarget.layouts[0];
  // fileTableOffset is where the six 4-byte singles start in the file. Later tests find single i
  // at 8 + 4 * i.
  EXPECT_EQ(layout.liveAnchorAddress, 0x035F9BF0);
  EXPECT_EQ(layout.fileBaseAddress, 0x035F9BD4);
  EXPECT_EQ(layout.fileTableOffset, 8);
  EXPECT_EQ(layout.singleCount, 6);
  // 6 singles plus 467 pairs give the 473 rows that every open lists.
  EXPECT_EQ(layout.pairCount, 467);
  EXPECT_EQ(app.unitStrideHex, "658");
  EXPECT_EQ(app.unitCoordinateLayout.presenceField.offsetHex, "c");
  EXPECT_EQ(app.openFileDialog.filterDescription, Gbk("San12全局参数文件(AdjustParam.dat)"));
  EXPECT_EQ(app.openFileDialog.filterPattern, "AdjustParam.dat");
  // No directory has been remembered yet, so the dialog starts with no folder.
  EXPECT_EQ(app.openFileDialog.initialDirectory, "");
}

TEST_F(FileModeTest, TheRememberedDirectoryIsTheDialogsStartingPlace) {
  // The remembered directory is read from the Adjust_Pach key of the [base] section when the
  // session starts.
  WriteFileBytes(SettingsFile(), "[base]\r\nAdjust_Pach=" + Gbk("D:\\游戏\\") + "\r\n");
  StartSession(app);
  EXPECT_EQ(app.openFileDialog.initialDirectory, Gbk("D:\\游戏\\"));
}

// Cancelling the open dialog still switches to file mode, but with no file the list stays empty.
TEST_F(FileModeTest, CancellingTheDialogStillEntersFileMode) {
  view.openFileAnswers.push_back(std::nullopt);
  Run(Command::kOpen);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
  EXPECT_FALSE(view.IsEnabled(Command::kAttach));
  EXPECT_TRUE(view.IsEnabled(Command::kDetach));
  EXPECT_TRUE(view.rows.empty());
  // A second open does nothing until detached: no dialog is shown.
  Run(Command::kOpen);
  // The second open is ignored in file mode without showing the dialog, so the request count stays
  // at one.
  EXPECT_EQ(view.openFileRequests.size(), 1u);
}

TEST_F(FileModeTest, OpeningListsAll473ValuesInOrderWithTheirOffsets) {
  OpenSynthetic();
  EXPECT_EQ(view.openFileRequests.at(0).filterPattern, "AdjustParam.dat");
  ASSERT_EQ(view.rows.size(), 473u);
  const FileParameterTable& table = app.fileParameterTable;
  // maxNameLength counts bytes, so a GBK name and "LP[100]" both have length 7.
  EXPECT_EQ(table.maxNameLength, 7);  // Gbk("攻击 力") is 7 bytes, as is "LP[100]"
  const std::int32_t singles[6] = {20, 24, 3768, 127, 0, 1500};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(view.rows[i].stored, 8 + 4 * i);
    EXPECT_EQ(view.rows[i].text, FormatListRow(table.singles[i], 7));
    EXPECT_EQ(table.singles[i].value, singles[i]);
  }
  for (int j = 1; j <= 467; ++j) {
    // Pair j sits in row 5 + j, and its value is 8 bytes apart from the next. Pair 1 is at 36 and
    // pair 467 at 36 + 8 * 466 = 3764.
    EXPECT_EQ(view.rows[5 + j].stored, 36 + 8 * (j - 1)) << "pair " << j;
    EXPECT_EQ(view.rows[5 + j].text, FormatListRow(table.pairs[j - 1], 7)) << "pair " << j;
  }
  // Each name is padded to width 7, followed by 3 more blanks, the value and 6 trailing blanks.
  // The 4-byte name here gets 3 + 3 blanks.
  EXPECT_EQ(view.rows[0].text, Gbk("首项") + std::string(3 + 3, ' ') + "20      ");
  EXPECT_EQ(view.rows[6].text, Gbk("攻击 力") + "   750      ");
  EXPECT_EQ(view.rows[7].text, "Defence   1000      ");
  EXPECT_EQ(view.rows[472].text, "LP[467]   15      ");
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
  EXPECT_TRUE(app.openFileSlots.parameterFile.IsOpen());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  EXPECT_TRUE(view.messages.empty());

  // While a file is open, kOpen shows no dialog and leaves the list as it is.
  Run(Command::kOpen);  // ignored while a file is open
  EXPECT_EQ(view.openFileRequests.size(), 1u);
  EXPECT_EQ(view.rows.size(), 473u);
}

// With nothing remembered, the first open stores its folder in the settings, ending in the
// separator, and the dialog starts there from then on.
TEST_F(FileModeTest, TheFirstDirectoryIsRememberedWithItsTrailingSeparator) {
  const std::string path = WriteParameterFile(SyntheticParameterImage(), Gbk("游戏 目录"));
  OpenFile(path);
  const std::string expected = DirectoryPart(path);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.back(), PathSeparator());
  EXPECT_EQ(ReadProfileString(SettingsFile(), "base", "Adjust_Pach"), expected);
  EXPECT_EQ(app.openFileDialog.initialDirectory, expected);
}

TEST_F(FileModeTest, ALaterOpenElsewhereKeepsTheRememberedDirectory) {
  // The settings already hold a remembered directory. An open in another folder must not overwrite
  // it.
  WriteCatalogue("", "[base]\r\nAdjust_Pach=D:\\Game\\\r\n");
  OpenFile(WriteParameterFile(SyntheticParameterImage(), "elsewhere"));
  EXPECT_EQ(ReadProfileString(SettingsFile(), "base", "Adjust_Pach"), "D:\\Game\\");
}

// After an open that failed, the menus are as at start and both ways on work.
void ExpectBackAtNoSource(const App& app, const testing::FakeView& view) {
  // Expects the state after a failed open: no source and no open file, with attach and open
  // enabled and detach and save greyed out.
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_FALSE(app.openFileSlots.parameterFile.IsOpen());
  for (Command item : {Command::kAttach, Command::kOpen}) {
    EXPECT_TRUE(view.IsEnabled(item)) << static_cast<int>(item);
  }
  for (Command item : {Command::kDetach, Command::kSave}) {
    EXPECT_FALSE(view.IsEnabled(item)) << static_cast<int>(item);
  }
}

TEST_F(FileModeTest, AFileThatCannotBeOpenedIsReportedAndLeavesNoSource) {
  const std::string path = programDirectory.File("gone.dat");
  OpenFile(path);
  ASSERT_EQ(view.messages.size(), 1u);
  // The message is the cannot-open text with the path, then a newline, then the system's reason.
  const std::string prefix = Gbk("无法打开文件：") + path + "\n";
  EXPECT_EQ(view.messages[0].substr(0, prefix.size()), prefix);
  EXPECT_GT(view.messages[0].size(), prefix.size());  // the system's reason follows
  ExpectBackAtNoSource(app, view);

  // The next open shows the dialog again and lists the file chosen then.
  OpenFile(WriteParameterFile(SyntheticParameterImage()));
  // The failed open left no file mode behind, so this open shows the dialog a second time.
  EXPECT_EQ(view.openFileRequests.size(), 2u);
  EXPECT_EQ(view.rows.size(), 473u);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
  EXPECT_FALSE(view.IsEnabled(Command::kAttach));
  EXPECT_TRUE(view.IsEnabled(Command::kDetach));
}

// Each case opens its own folder, edits single 1 to 5 and answers the question asked on detach
// with the case's answer.
TEST_F(FileModeTest, DetachingWithEditsPendingAsksFirst) {
  struct Case {
    const char* what;
    CloseAnswer answer;
    bool backupBlocked;      // a folder where the backup goes: the save fails
    bool detached;
    std::int32_t savedValue;  // the edited word in the file afterwards
  };
  const std::int32_t before = Int32At(SyntheticParameterImage(), 8);
  const Case cases[] = {
      {"yes saves, then detaches", CloseAnswer::kSave, false, true, 5},
      {"yes with a failed save stays", CloseAnswer::kSave, true, false, before},
      {"no discards and detaches", CloseAnswer::kDiscard, false, true, before},
      {"cancel stays", CloseAnswer::kCancel, false, false, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteParameterFile(SyntheticParameterImage(), c.what);
    // A directory at the backup's path makes the backup impossible, so the save that kSave starts
    // fails.
    if (c.backupBlocked) std::filesystem::create_directory(testing::NativePath(path + ".bak"));
    OpenFile(path);
    EditRow(0, "5");
    view.messages.clear();
    view.closeQuestions.clear();
    view.closeAnswers.push_back(c.answer);
    Run(Command::kDetach);
    // The question carries the number of pending edits, which is one here.
    EXPECT_EQ(view.closeQuestions, std::vector<std::string>{Gbk("有1项修改尚未保存。保存后断开吗？")});
    EXPECT_EQ(app.sourceState.sourceMode, c.detached ? SourceMode::kNone : SourceMode::kFile);
    EXPECT_EQ(app.pendingEdits.size(), c.detached ? 0u : 1u);
    // Save stays enabled exactly when the program stays attached with the edit still pending.
    EXPECT_EQ(view.IsEnabled(Command::kSave), !c.detached);
    EXPECT_EQ(Int32At(ReadFileBytes(path), 8), c.savedValue);
    // Only the failed save speaks, and says why.
    EXPECT_EQ(view.messages.size(), c.backupBlocked ? 1u : 0u);
    // Discards the pending edit so the next case can open its own file.
    if (!c.detached) DetachDiscarding();
  }
  // Nothing pending: no question.
  OpenFile(WriteParameterFile(SyntheticParameterImage(), "clean"));
  view.closeQuestions.clear();
  Run(Command::kDetach);
  EXPECT_TRUE(view.closeQuestions.empty());
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
}

TEST_F(FileModeTest, AFileThatCannotBeReadIsReportedAndLeavesNoSource) {
  const std::string path = WriteParameterFile(SyntheticParameterImage());
  // A first open remembers the directory; from then on an open reads the
  // settings once for it before it reads the file.
  OpenFile(path);
  Run(Command::kDetach);
  // Counts the reads that one settings lookup makes. For example, if it takes 2 reads, FailNth(3)
  // hits the first read of the parameter file itself and not the settings.
  std::size_t settingsReads = 0;
  {
    testing::FileFaults counter;
    ReadProfileString(SettingsFile(), "base", "Adjust_Pach");
    settingsReads = static_cast<std::size_t>(
        std::count(counter.seen().begin(), counter.seen().end(), FileOperation::kRead));
  }
  {
    testing::FileFaults faults;
    faults.FailNth(static_cast<int>(settingsReads) + 1, FileOperation::kRead);
    OpenFile(path);
    EXPECT_TRUE(faults.fired());
  }
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string prefix = Gbk("无法打开文件：") + path;
  EXPECT_EQ(view.messages[0].substr(0, prefix.size()), prefix);
  ExpectBackAtNoSource(app, view);
  // A failed read must leave no table behind, not even one filled with unread values.
  EXPECT_TRUE(app.fileParameterTable.singles.empty()) << "no table of -1 values is kept";
}

TEST_F(FileModeTest, ADisabledCommandIsRefusedByTheCoreWhateverTheFrontEndShows) {
  OpenSynthetic();
  EditRow(0, "5");
  ASSERT_TRUE(IsCommandEnabled(app, Command::kSave));
  // A front end that failed to grey the item out, or a shortcut: still refused.
  app.commandStates.enabled[static_cast<std::size_t>(Command::kSave)] = false;
  const Outcome outcome = Run(Command::kSave);
  EXPECT_EQ(outcome.kind, Outcome::Kind::kRefused);
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  // 20 is single 1's value in the synthetic image, so nothing reached the file.
  EXPECT_EQ(Int32At(ReadFileBytes(app.openFileDialog.chosenPath), 8), 20);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(FileModeTest, ShortAndEmptyFilesListZerosBeyondTheirEnd) {
  // A 34-byte file holds every single (8 to 31) but ends before pair 1's value at 36 to 39, which
  // is listed as 0.
  OpenFile(WriteParameterFile(SyntheticParameterImage().substr(0, 34)));
  ASSERT_EQ(view.rows.size(), 473u);
  EXPECT_EQ(app.fileParameterTable.singles[5].value, 1500);
  EXPECT_EQ(app.fileParameterTable.pairs[0].value, 0);
  // "LP[1]" is 5 bytes, so 2 blanks pad it to width 7, then the usual 3 before the value.
  EXPECT_EQ(view.rows[6].text, "LP[1]  " + std::string(3, ' ') + "0      ");
}

TEST_F(FileModeTest, HoverShowsTheCommentOfTheOneSelectedRow) {
  OpenSynthetic();
  struct Case {
    std::vector<int> selection;
    bool mouseOverList;
    bool visible;
    std::string caption;
  };
  // The caption appears only when exactly one row is selected and the mouse is over the list. A
  // row without a comment still shows, with an empty caption.
  const Case cases[] = {
      {{0}, true, true, Gbk("第一个")},
      {{5}, true, true, Gbk("六号说明")},   // LP6
      {{6}, true, true, Gbk("一号说明")},   // row 6 is pair 1, LP[1]
      {{7}, true, true, ""},               // no comment: shown, but empty
      {{5}, false, false, ""},             // mouse elsewhere
      {{5, 6}, true, false, ""},           // two rows
      {{}, true, false, ""},               // none
  };
  for (const auto& c : cases) {
    view.Select(c.selection);
    view.mouseOverList = c.mouseOverList;
    view.hoverCaption.clear();
    Tick(TimerId::kHover);
    EXPECT_EQ(view.hoverVisible, c.visible) << "selection size " << c.selection.size();
    if (c.visible) {
      EXPECT_EQ(view.hoverCaption, c.caption);
    }
  }
  // Past the last row (index 472), the hover comment is empty.
  EXPECT_EQ(HoverComment(app, 473), "");  // beyond the table
}

TEST_F(FileModeTest, ThePopUpMenuOpensOnlyWithASource) {
  // With no source, a right click shows no menu.
  RightClick();
  EXPECT_EQ(view.popupMenusShown, 0);
  OpenSynthetic();
  view.Select({});
  RightClick();  // even without a selection
  EXPECT_EQ(view.popupMenusShown, 1);
}

// The command chosen in the pop-up runs at once, on the rows selected when
// the list was right-clicked; closing the menu runs nothing.
TEST_F(FileModeTest, ThePopUpMenusChoiceRunsOnTheRightClickedRows) {
  OpenSynthetic();
  view.Select({7, 6});
  // A null answer stands for the menu being closed, which runs nothing, yet the click still counts
  // as done.
  view.popupAnswers.push_back(std::nullopt);
  EXPECT_TRUE(RightClick().done());
  EXPECT_TRUE(view.editDialogs.empty());

  view.popupAnswers.push_back(Command::kMultiEdit);
  view.editAnswers.push_back(Confirm("4"));
  // The multi-edit chosen from the menu uses the {7, 6} selection from the right click and gives
  // both rows 4.
  EXPECT_TRUE(RightClick().done());
  ASSERT_EQ(view.editDialogs.size(), 1u);
  EXPECT_EQ(view.rows[6].text, Gbk("攻击 力") + "   4      ");
  EXPECT_EQ(view.rows[7].text, RowText("Defence", 4));
  EXPECT_EQ(app.pendingEdits.size(), 2u);
}

TEST_F(FileModeTest, DoubleClickNeedsExactlyOneSelectedRow) {
  OpenSynthetic();
  // Neither no selection nor two rows opens the single-value edit dialog.
  for (const std::vector<int>& selection : {std::vector<int>{}, std::vector<int>{3, 4}}) {
    view.Select(selection);
    DoubleClick();
  }
  EXPECT_TRUE(view.editDialogs.empty());
}

TEST_F(FileModeTest, AConfirmedChangeRewritesTheRowAndBecomesPending) {
  OpenSynthetic();
  // Row 7 is pair 2, whose value is at 36 + 8 = 44. The dialog is labelled with its name and shows
  // its current value, 1000.
  EditRow(7, "-3");
  ASSERT_EQ(view.editDialogs.size(), 1u);
  EXPECT_EQ(view.editDialogs[0].label, "Defence");
  EXPECT_EQ(view.editDialogs[0].boxText, "1000");
  EXPECT_EQ(view.rows[7].text, RowText("Defence", -3));
  EXPECT_EQ(view.rows[7].stored, 44);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
  // editConfirmed counts the confirmed changes that have not been saved yet.
  EXPECT_EQ(app.sourceState.editConfirmed, 1);
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].location, 44);
  EXPECT_EQ(app.pendingEdits[0].value, -3);
  // The table keeps the value read when the file was loaded.
  EXPECT_EQ(app.fileParameterTable.pairs[1].value, 1000);
}

TEST_F(FileModeTest, ConfirmingTheShownValueOrCancellingChangesNothing) {
  OpenSynthetic();
  const std::string before = view.rows[7].text;
  // Confirming the value already shown is no change: nothing is counted and nothing becomes
  // pending.
  EditRow(7, "1000");
  EXPECT_EQ(app.sourceState.editConfirmed, 0);
  view.editAnswers.push_back(Cancel());
  DoubleClick();
  EXPECT_EQ(app.sourceState.editConfirmed, 0);
  EXPECT_EQ(view.rows[7].text, before);
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
}

TEST_F(FileModeTest, TypedTextIsReadAsItsLeadingNumber) {
  OpenSynthetic();
  // Full-width digits are read as digits, so "１２abc" gives 12.
  EditRow(8, Gbk("１２abc"));
  EXPECT_EQ(app.pendingEdits.at(0).value, 12);
  EditRow(9, "pasted text");  // no leading number: 0
  EXPECT_EQ(app.pendingEdits.at(1).value, 0);
  // 4294967297 is 2^32 + 1, which keeps only its low 32 bits: 1.
  EditRow(10, "4294967297");  // wraps at 32 bits
  EXPECT_EQ(app.pendingEdits.at(2).value, 1);
}

TEST_F(FileModeTest, RepeatedEditsOfOneLocationKeepOnePendingElementInFirstPlace) {
  OpenSynthetic();
  EditRow(10, "1");
  EditRow(11, "2");
  // Row 10's second edit replaces the value of its pending entry rather than adding a third.
  EditRow(10, "3");
  ASSERT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_EQ(app.pendingEdits[0].location, view.rows[10].stored);
  EXPECT_EQ(app.pendingEdits[0].value, 3);
  // The last dialog, for row 10, showed 1, the value that was pending then, and not the file's
  // value.
  EXPECT_EQ(view.editDialogs.back().boxText, "1");  // the dialog shows the row's pending value
}

TEST_F(FileModeTest, ANameWithABlankIsKeptWhole) {
  OpenSynthetic();
  EditRow(6, "5");
  EXPECT_EQ(view.editDialogs.at(0).label, Gbk("攻击 力"));
  EXPECT_EQ(view.rows[6].text, Gbk("攻击 力") + "   5      ");
  EXPECT_EQ(app.pendingEdits.at(0).name, Gbk("攻击 力"));
}

TEST_F(FileModeTest, MultiEditGivesOneValueToEverySelectedRow) {
  OpenSynthetic();
  EditRow(9, "77");  // already pending before the multi-edit
  // Rows are taken in row order whatever the selection's order, so row 6 leads the dialog.
  view.Select({12, 6, 9});
  view.editAnswers.push_back(Confirm("-5"));
  Run(Command::kMultiEdit);
  ASSERT_EQ(view.editDialogs.size(), 2u);
  EXPECT_EQ(view.editDialogs[1].label, Gbk("攻击 力"));  // the first selected row
  EXPECT_EQ(view.editDialogs[1].boxText, "750");
  EXPECT_EQ(view.rows[6].text, Gbk("攻击 力") + "   -5      ");
  EXPECT_EQ(view.rows[9].text, RowText("LP[4]", -5));
  EXPECT_EQ(view.rows[12].text, RowText("LP[7]", -5));
  ASSERT_EQ(app.pendingEdits.size(), 3u);
  // Row 9 is pair 4 at 36 + 8 * 3 = 60. Row 6 is at 36 and row 12 (pair 7) at 36 + 8 * 6 = 84.
  EXPECT_EQ(app.pendingEdits[0].location, 60);  // row 9 kept its place
  EXPECT_EQ(app.pendingEdits[1].location, 36);  // then new ones in row order
  EXPECT_EQ(app.pendingEdits[2].location, 84);
  for (const ParameterEntry& edit : app.pendingEdits) EXPECT_EQ(edit.value, -5);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
}

TEST_F(FileModeTest, MultiEditChangesNothingUnlessTheFirstRowsValueChanges) {
  OpenSynthetic();
  view.Select({});
  Run(Command::kMultiEdit);
  EXPECT_TRUE(view.editDialogs.empty());  // no selection: no dialog

  view.Select({6, 7});
  // Only a change to the first row's value counts, so row 7 stays at 1000 even though its value
  // differs from 750.
  view.editAnswers.push_back(Confirm("750"));  // row 6's own value
  Run(Command::kMultiEdit);
  view.editAnswers.push_back(Cancel());
  Run(Command::kMultiEdit);
  EXPECT_EQ(view.editDialogs.size(), 2u);
  EXPECT_EQ(view.rows[7].text, RowText("Defence", 1000));
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
}

TEST_F(FileModeTest, SavingWritesExactlyTheChangedValuesAfterOneBackup) {
  const std::string path = OpenSynthetic();
  const std::string original = SyntheticParameterImage();
  EditRow(0, "-1");
  EditRow(472, "123456");
  Run(Command::kSave);

  // Only the two edited words may differ from the original: single 1 at 8 and pair 467 at 3764.
  std::string expected = WithInt32At(original, 8, -1);
  expected = WithInt32At(expected, 3764, 123456);
  const std::string saved = ReadFileBytes(path);
  EXPECT_EQ(saved, expected);
  // -1 is written as all four bytes FF.
  EXPECT_EQ(saved.substr(8, 4), HexBytes("FF FF FF FF"));
  const std::string backup = DirectoryPart(path) + "AdjustParam.dat.bak";
  EXPECT_EQ(ReadFileBytes(backup), original);
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  EXPECT_EQ(app.sourceState.editConfirmed, 0);
  EXPECT_TRUE(view.messages.empty());
  // The rows keep showing the saved values.
  EXPECT_EQ(view.rows[0].text, RowText(Gbk("首项"), -1));

  // A second save leaves the backup as it was before the first one.
  EditRow(1, "42");
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
  Run(Command::kSave);
  EXPECT_EQ(Int32At(ReadFileBytes(path), 12), 42);
  EXPECT_EQ(ReadFileBytes(backup), original);
}

// The backup is named AdjustParam.dat.bak and placed in the file's own folder, whatever the file
// is called. None is made in the program's directory.
TEST_F(FileModeTest, TheBackupLiesBesideTheFileWhateverItsName) {
  WriteCatalogue("");
  const std::string path =
      WriteParameterFile(SyntheticParameterImage(), Gbk("存档"), "Params-copy.dat");
  OpenFile(path);
  EditRow(0, "1");
  Run(Command::kSave);
  EXPECT_EQ(ReadFileBytes(DirectoryPart(path) + "AdjustParam.dat.bak"), SyntheticParameterImage());
  EXPECT_FALSE(FileExists(programDirectory.File("AdjustParam.dat.bak")));
}

TEST_F(FileModeTest, WithoutAPossibleBackupNothingIsWritten) {
  // The save fails before writing: the file is untouched, the edit stays pending and Save stays
  // enabled for a retry.
  const std::string path = OpenSynthetic();
  // A directory in the backup's place: no file can be made there.
  testing::MakeDirectory(DirectoryPart(path) + "AdjustParam.dat.bak");
  EditRow(0, "5");
  Run(Command::kSave);
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string expected = Gbk("无法创建备份文件AdjustParam.dat.bak，修改未保存");
  EXPECT_EQ(view.messages[0].substr(0, expected.size()), expected);
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
}

// Each case changes the opened file after opening it and before saving. The save must then report
// the change and touch neither the path nor a backup.
TEST_F(FileModeTest, SavingIntoAFileThatIsNoLongerTheOneOpenedWritesNothing) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // Changes the file at `path` behind the program's back; false where the
    // system does not let it happen while the file is open (Windows opens it
    // without delete sharing).
    std::function<bool(const fs::path& path)> change;
  };
  const Case cases[] = {
      {"removed", [](const fs::path& p) { std::error_code e; return fs::remove(p, e); }},
      {"renamed away",
       [](const fs::path& p) {
         std::error_code e;
         fs::rename(p, fs::path(p).concat(".moved"), e);
         return !e;
       }},
      {"replaced",
       [](const fs::path& p) {
         std::error_code e;
         const fs::path other = fs::path(p).concat(".new");
         std::ofstream(other, std::ios::binary) << SyntheticParameterImage();
         fs::rename(other, p, e);
         return !e;
       }},
      {"truncated",
       [](const fs::path& p) {
         std::error_code e;
         fs::resize_file(p, 100, e);
         return !e;
       }},
  };
  for (const Case& c : cases) {
    const std::string path = WriteParameterFile(SyntheticParameterImage(), c.what);
    OpenFile(path);
    EditRow(0, "5");
    view.messages.clear();
    const fs::path native = testing::NativePath(path);
    // Where the system refused the change, the case is dropped after discarding the edit.
    if (!c.change(native)) {
      DetachDiscarding();
      continue;
    }
    // The bytes at the path before the save (empty if nothing is there) are what must remain there
    // after it.
    const std::string atPathBefore = fs::exists(native) ? ReadFileBytes(path) : "";
    Run(Command::kSave);
    EXPECT_EQ(view.messages,
              std::vector<std::string>{Gbk("参数文件已被移动、替换或截短，修改未保存：") + path})
        << c.what;
    EXPECT_EQ(app.pendingEdits.size(), 1u) << c.what;
    EXPECT_TRUE(view.IsEnabled(Command::kSave)) << c.what;
    EXPECT_FALSE(FileExists(DirectoryPart(path) + "AdjustParam.dat.bak")) << c.what;
    EXPECT_EQ(fs::exists(native) ? ReadFileBytes(path) : "", atPathBefore) << c.what;
    // The file that was renamed away is still the untouched original.
    if (FileExists(path + ".moved")) {
      EXPECT_EQ(ReadFileBytes(path + ".moved"), SyntheticParameterImage()) << c.what;
    }
    DetachDiscarding();
  }
}

// A value saved past the end of a short file grows it; that growth is the
// program's own, so the next save in the same session still writes.
TEST_F(FileModeTest, SavingAgainAfterASaveGrewAShortFileWrites) {
  // Pair 1's value at 36 lies past this 34-byte file's end, so the first save grows the file to 40
  // bytes and the second to 48.
  const std::string path = WriteParameterFile(SyntheticParameterImage().substr(0, 34));
  OpenFile(path);
  EditRow(6, "11");  // pair 1's value, at offset 36
  ASSERT_TRUE(Run(Command::kSave).done());
  ASSERT_EQ(ReadFileBytes(path).size(), 40u);
  EditRow(7, "12");  // pair 2's value, at offset 44
  EXPECT_TRUE(Run(Command::kSave).done());
  EXPECT_EQ(view.messages, std::vector<std::string>{});
  const std::string saved = ReadFileBytes(path);
  ASSERT_EQ(saved.size(), 48u);
  EXPECT_EQ(Int32At(saved, 36), 11);
  EXPECT_EQ(Int32At(saved, 44), 12);
  EXPECT_EQ(app.pendingEdits.size(), 0u);
}

// A backup already in place counts only if its length is that of the file as it was opened. An
// empty one is refused and never overwritten.
TEST_F(FileModeTest, ABackupCountsOnlyAtTheLengthOfTheOpenedFile) {
  const std::string path = OpenSynthetic();
  const std::string backup = DirectoryPart(path) + "AdjustParam.dat.bak";
  // Left by another program: not a copy of this file.
  WriteFileBytes(backup, "");
  EditRow(0, "5");
  Run(Command::kSave);
  EXPECT_EQ(view.messages, std::vector<std::string>{
                               Gbk("AdjustParam.dat.bak不是完整的备份，修改未保存：") + backup});
  EXPECT_EQ(ReadFileBytes(backup), "");  // never overwritten
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
  EXPECT_EQ(app.pendingEdits.size(), 1u);

  // A backup of the file's length is taken as the backup, and left as it is.
  const std::string earlier = WithInt32At(SyntheticParameterImage(), 12, 1);
  WriteFileBytes(backup, earlier);
  view.messages.clear();
  Run(Command::kSave);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(Int32At(ReadFileBytes(path), 8), 5);
  EXPECT_EQ(ReadFileBytes(backup), earlier);
  EXPECT_TRUE(app.pendingEdits.empty());
}

TEST_F(FileModeTest, ValuesThatCannotBeWrittenStayPendingAndAreCounted) {
  const std::string path = OpenSynthetic();
  EditRow(0, "5");
  EditRow(1, "6");
  // A location no file position can have stands for a value that fails.
  app.pendingEdits.insert(app.pendingEdits.begin() + 1, ParameterEntry{"bad", "", 7, -4});
  Run(Command::kSave);
  EXPECT_EQ(Int32At(ReadFileBytes(path), 8), 5);
  EXPECT_EQ(Int32At(ReadFileBytes(path), 12), 6);
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].location, -4);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
  // The seek error is shown, then the count of values that failed, with the same reason.
  EXPECT_EQ(view.messages, (std::vector<std::string>{Text(TextId::kMsgSeekFailed),
                                                     WithReason(Gbk("有1项修改未能写入，已保留待保存"),
                                                                Text(TextId::kMsgSeekFailed))}));
}

TEST_F(FileModeTest, WithTheFileGoneEveryValueStaysPending) {
  const std::string path = OpenSynthetic();
  // An earlier backup of the whole file, which saving leaves as it is.
  const std::string earlier = WithInt32At(SyntheticParameterImage(), 8, 99);
  WriteFileBytes(DirectoryPart(path) + "AdjustParam.dat.bak", earlier);
  EditRow(0, "5");
  EditRow(1, "6");
  // With the file handle closed, no value can be written. Both stay pending and the existing
  // backup is left as it was.
  app.openFileSlots.parameterFile.Close();
  Run(Command::kSave);
  EXPECT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_EQ(view.messages, std::vector<std::string>{Gbk("有2项修改未能写入，已保留待保存\n文件未打开")});
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
  EXPECT_EQ(ReadFileBytes(DirectoryPart(path) + "AdjustParam.dat.bak"), earlier);
}

// OnCloseRequested returns whether the window may close. Edits that are discarded on closing stay
// in pendingEdits but are never written.
TEST_F(FileModeTest, ClosingWithPendingEditsAsksAndDoesWhatTheAnswerSays) {
  // Nothing pending: the window closes without a question.
  EXPECT_TRUE(OnCloseRequested(app));
  const std::string path = OpenSynthetic();
  EXPECT_TRUE(OnCloseRequested(app));
  EXPECT_TRUE(view.closeQuestions.empty());

  EditRow(0, "5");
  EditRow(1, "6");
  const std::string question = Gbk("有2项修改尚未保存。保存后退出吗？");
  view.closeAnswers.push_back(CloseAnswer::kCancel);
  EXPECT_FALSE(OnCloseRequested(app));
  view.closeAnswers.push_back(CloseAnswer::kDiscard);
  EXPECT_TRUE(OnCloseRequested(app));
  EXPECT_EQ(view.closeQuestions, std::vector<std::string>(2, question));
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());  // neither answer saved
  EXPECT_EQ(app.pendingEdits.size(), 2u);

  // A save answer writes both pending values before the window is allowed to close.
  view.closeAnswers.push_back(CloseAnswer::kSave);
  EXPECT_TRUE(OnCloseRequested(app));
  EXPECT_EQ(Int32At(ReadFileBytes(path), 8), 5);
  EXPECT_EQ(Int32At(ReadFileBytes(path), 12), 6);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(FileModeTest, ClosingAfterASaveThatFailsKeepsTheWindow) {
  const std::string path = OpenSynthetic();
  // The blocked backup makes the save fail, so the close is refused and the failure is shown.
  testing::MakeDirectory(DirectoryPart(path) + "AdjustParam.dat.bak");
  EditRow(0, "5");
  view.closeAnswers.push_back(CloseAnswer::kSave);
  EXPECT_FALSE(OnCloseRequested(app));
  ASSERT_EQ(view.messages.size(), 1u);  // the save's own failure, shown
  const std::string expected = Gbk("无法创建备份文件AdjustParam.dat.bak，修改未保存");
  EXPECT_EQ(view.messages[0].substr(0, expected.size()), expected);
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
}

// With no source there is nothing to save, and Save stays greyed out.
TEST_F(FileModeTest, SavingWithoutASourceDoesNothing) {
  Run(Command::kSave);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
}

TEST_F(FileModeTest, ClosingTheMainWindowClosesTheFiles) {
  OpenSynthetic();
  ASSERT_TRUE(app.openFileSlots.parameterFile.IsOpen());
  // Ending the session closes both the parameter file and the stock copy, and a second call does
  // nothing.
  EndSession(app);
  EXPECT_FALSE(app.openFileSlots.parameterFile.IsOpen());
  EXPECT_FALSE(app.openFileSlots.stockCopy.IsOpen());
  EndSession(app);  // closing again has no effect
}

}  // namespace
}  // namespace tarnwick
