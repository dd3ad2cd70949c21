// "导出参数集…", "导入参数集…", "与文件比较…" and "与原值比较" through the
// controller, as the windows drive them: what each writes or shows, what
// "确定" and "取消" do, and that nothing reaches the file before "保存修改".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "listedit/list_rows.hpp"
#include "paramfile/stock_image.hpp"
#include "paramset/parameter_keys.hpp"
#include "paramset/set_commands.hpp"
#include "paramset/set_text.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/number_text.hpp"
#include "shell/sha256.hpp"
#include "support/gbk_literal.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::ConfirmAll;
using testing::Gbk;
using testing::ReadFileBytes;
using testing::SyntheticPairValue;
using testing::SyntheticParameterImage;
using testing::WithInt32At;
using testing::WriteFileBytes;

// Pair j lies 8 bytes after pair j-1, starting at 36 for pair 1; pair 3, for example, is at 36 +
// 16 = 52.
constexpr std::size_t PairOffset(int j) { return static_cast<std::size_t>(36 + 8 * (j - 1)); }

// The synthetic image with LP[1] = 111 and LP[2] = 222.
std::string EditedImage() {
  // LP[3] onwards keep the synthetic values, so only the LP[1] and LP[2] rows differ from the
  // synthetic image.
  return WithInt32At(WithInt32At(SyntheticParameterImage(), PairOffset(1), 111), PairOffset(2), 222);
}

// A default PreviewAnswer acts as 取消 in the import test: nothing becomes pending after it.
PreviewAnswer Cancelled(const SetPreview&) { return {}; }

class SetCommandsTest : public testing::LiveFixture {
 protected:
  // The catalogue names LP6, LP[1] and LP[2]. These names appear as the trailing comments of
  // exported lines and in the name column of previews; an unnamed LP[3] is shown under its key.
  void SetUp() override {
    WriteCatalogue("LP6=" + Gbk("第六") + "\r\nLP[1]=Attack\r\nLP[2]=" + Gbk("弓兵射程") + "\r\n");
  }

  // The list row of `key`.
  int Row(const std::string& key) const {
    // Scans the listed parameters on each call. An unlisted key is a non-fatal failure that yields
    // -1, so the test reports it and goes on.
    for (const KeyedParameter& p : ListedParameters(app)) {
      if (p.key == key) return p.row;
    }
    ADD_FAILURE() << key << " is not listed";
    return -1;
  }

  // Types `value` into the edit dialog of `key`'s row.
  void Edit(const std::string& key, std::int32_t value) {
    // The queued answer is consumed by the edit dialog that DoubleClick opens on the selected row.
    view.Select({Row(key)});
    view.editAnswers.push_back(Confirm(std::to_string(value)));
    DoubleClick();
  }

  std::string Path(const std::string& name) const { return JoinPath(programDirectory.path(), name); }

  // Writes `utf8` as a set file and imports it, answering the preview with
  // `answer` when one is shown.
  Outcome Import(const std::string& utf8, PreviewAnswer (*answer)(const SetPreview&) = ConfirmAll) {
    // Every call overwrites the same set.txt, so an import reads only the latest text. The file
    // and preview answers are queued for the dialogs the command opens.
    const std::string path = Path("set.txt");
    WriteFileBytes(path, utf8);
    view.openFileAnswers.push_back(path);
    view.previewAnswers.push_back(answer);
    return Run(Command::kImportSet);
  }

  // Names each pending edit by matching its location against the listed parameters, keeping the
  // order of app.pendingEdits.
  std::vector<std::pair<std::string, std::int32_t>> Pending() const {
    std::vector<std::pair<std::string, std::int32_t>> pending;
    for (const ParameterEntry& edit : app.pendingEdits) {
      for (const KeyedParameter& p : ListedParameters(app)) {
        if (p.location == edit.location) pending.emplace_back(p.key, edit.value);
      }
    }
    return pending;
  }
};

// With no list the four commands are off. With a list all but the stock comparison are on until a
// stock image is trusted, and detaching turns all four off again.
TEST_F(SetCommandsTest, EnabledWithAListAndTheStockComparisonWithStockValues) {
  const Command commands[] = {Command::kExportSet, Command::kImportSet, Command::kCompareFile,
                              Command::kCompareStock};
  for (Command command : commands) EXPECT_FALSE(view.IsEnabled(command));
  OpenImage(EditedImage());
  EXPECT_TRUE(view.IsEnabled(Command::kExportSet));
  EXPECT_TRUE(view.IsEnabled(Command::kImportSet));
  EXPECT_TRUE(view.IsEnabled(Command::kCompareFile));
  EXPECT_FALSE(view.IsEnabled(Command::kCompareStock)) << "no stock values are known";

  DetachDiscarding();
  TrustSyntheticImage();
  OpenFile(WriteParameterFile(EditedImage(), "other"));
  EXPECT_TRUE(view.IsEnabled(Command::kCompareStock));
  DetachDiscarding();
  for (Command command : commands) EXPECT_FALSE(view.IsEnabled(command));
}

TEST_F(SetCommandsTest, ExportWritesTheChosenRowsAsTheCommandLineWritesThem) {
  TrustSyntheticImage();
  OpenImage(EditedImage());
  // LP[3] becomes pending at 5. It is then the only pending row and, together with LP[1] = 111 and
  // LP[2] = 222, one of three rows that differ from stock.
  Edit("LP[3]", 5);
  const std::string lp3 = "LP[3]=5  # LP[3]\n";
  const std::string differ = "LP[1]=111  # Attack\nLP[2]=222  # 弓兵射程\n" + lp3;
  struct Case {
    ExportChoice choice;
    std::string expected;  // after the header
  };
  const Case cases[] = {
      {ExportChoice::kDifferFromStock, differ},
      {ExportChoice::kPending, lp3},
  };
  for (const Case& c : cases) {
    const std::string path = Path("export.txt");
    view.exportChoiceAnswers.push_back(c.choice);
    view.saveFileAnswers.push_back(path);
    ASSERT_TRUE(Run(Command::kExportSet).done());
    EXPECT_EQ(ReadFileBytes(path), std::string(kParameterSetHeader) + c.expected);
    // The status counts written lines, so the differ case reports 3 and the pending case reports
    // 1.
    const int lines = static_cast<int>(std::count(c.expected.begin(), c.expected.end(), '\n'));
    EXPECT_EQ(view.status.lastSave, FormatText(TextId::kStatusExported, {FormatDecimal(lines), path}));
  }
  ASSERT_EQ(view.exportChoiceRequests.size(), 2u);
  EXPECT_TRUE(view.exportChoiceRequests[0].stockKnown);
  EXPECT_TRUE(view.exportChoiceRequests[0].anyPending);
  EXPECT_EQ(view.saveFileRequests[0].suggestedName, Gbk("参数集.txt"));

  // Every parameter, each once, in row order, with the pending value shown.
  const std::string path = Path("all.txt");
  // kAll writes the header line plus one line for each of the 473 rows. LP1 starts right after the
  // header, and LP[3] shows its pending 5.
  view.exportChoiceAnswers.push_back(ExportChoice::kAll);
  view.saveFileAnswers.push_back(path);
  ASSERT_TRUE(Run(Command::kExportSet).done());
  const std::string all = ReadFileBytes(path);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1 + 473);
  EXPECT_EQ(all.find("LP1=", 0), std::string(kParameterSetHeader).size());
  EXPECT_NE(all.find("\n" + lp3), std::string::npos);
  EXPECT_NE(all.find("\nLP[467]="), std::string::npos);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(SetCommandsTest, ExportThatWouldWriteNothingOrIsCancelledWritesNothing) {
  // No stock image is trusted and nothing is pending, so the choice dialog is told both are false
  // and kPending has nothing to write.
  OpenImage(EditedImage());
  // Nothing pending: said, and no file asked for.
  view.exportChoiceAnswers.push_back(ExportChoice::kPending);
  ASSERT_TRUE(Run(Command::kExportSet).done());
  EXPECT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgNothingToExport)});
  EXPECT_FALSE(view.exportChoiceRequests.back().stockKnown);
  EXPECT_FALSE(view.exportChoiceRequests.back().anyPending);
  // "取消" in either dialog.
  view.exportChoiceAnswers.push_back(std::nullopt);
  // A nullopt answer is 取消. Cancelling the choice asks for no file, while cancelling the save
  // dialog is the single save request counted below.
  ASSERT_TRUE(Run(Command::kExportSet).done());
  view.exportChoiceAnswers.push_back(ExportChoice::kAll);
  view.saveFileAnswers.push_back(std::nullopt);
  ASSERT_TRUE(Run(Command::kExportSet).done());
  // Only the third run reached the save dialog: the first stopped at nothing-to-export and the
  // second at the choice.
  EXPECT_TRUE(view.saveFileRequests.size() == 1u);
  EXPECT_FALSE(FileExists(Path("参数集.txt")));
  EXPECT_EQ(view.status.lastSave, "");

  // A file that cannot be written fails with its reason, and the list stays.
  view.exportChoiceAnswers.push_back(ExportChoice::kAll);
  // A path inside a missing folder cannot be written. The failure message starts with the
  // formatted kMsgCannotWriteSet text, which the rfind at 0 checks, and the list keeps its 473
  // rows.
  view.saveFileAnswers.push_back(JoinPath(Path("no such folder"), "set.txt"));
  const Outcome failed = Run(Command::kExportSet);
  EXPECT_TRUE(failed.failed());
  EXPECT_EQ(OutcomeMessage(failed).rfind(FormatText(TextId::kMsgCannotWriteSet,
                                                    {JoinPath(Path("no such folder"), "set.txt")}),
                                         0),
            0u);
  EXPECT_EQ(view.rows.size(), 473u);
}

// Every value of one file reaches another through a set: exported from the
// first, imported into the second, saved; the second then holds exactly the
// first's bytes.
TEST_F(SetCommandsTest, AllValuesTravelThroughASetByteForByte) {
  std::string source = SyntheticParameterImage();
  // Each pair gets its own value and the extremes are covered. LP[1] gets INT32_MIN and LP[2] gets
  // INT32_MAX; LP[3] gets 3 * 7919 - 1000000 = -976243, and so on up to LP[467] at 2698173.
  for (int j = 1; j <= 467; ++j) {
    const std::int32_t value = j == 1 ? INT32_MIN : j == 2 ? INT32_MAX : j * 7919 - 1000000;
    source = WithInt32At(std::move(source), PairOffset(j), value);
  }
  // The singles lie where the file's layout puts them.
  OpenFile(WriteParameterFile(source, "from"));
  // The singles' offsets come from the list after opening the file once, and each single then gets
  // the negative of its index. The file is written again under the same name with those values.
  for (const KeyedParameter& p : ListedParameters(app)) {
    if (!p.pair) source = WithInt32At(std::move(source), static_cast<std::size_t>(p.location), -p.index);
  }
  DetachDiscarding();
  const std::string from = WriteParameterFile(source, "from");
  OpenFile(from);
  const std::string set = Path("all.txt");
  view.exportChoiceAnswers.push_back(ExportChoice::kAll);
  view.saveFileAnswers.push_back(set);
  ASSERT_TRUE(Run(Command::kExportSet).done());

  DetachDiscarding();
  // The target starts as the synthetic image, so all 473 rows differ and each appears as a change
  // with no problems.
  const std::string to = WriteParameterFile(SyntheticParameterImage(), "to");
  OpenFile(to);
  view.openFileAnswers.push_back(set);
  view.previewAnswers.push_back(ConfirmAll);
  ASSERT_TRUE(Run(Command::kImportSet).done());
  ASSERT_EQ(view.previews.size(), 1u);
  EXPECT_EQ(view.previews[0].changes.size(), 473u);
  EXPECT_TRUE(view.previews[0].problems.empty());
  // Import only queues pending edits; the target file keeps its bytes until Save.
  EXPECT_EQ(ReadFileBytes(to), SyntheticParameterImage()) << "written before 保存修改";
  ASSERT_TRUE(Run(Command::kSave).done());
  EXPECT_EQ(ReadFileBytes(to), source);
}

TEST_F(SetCommandsTest, ThePreviewListsTheChangesAndApartEveryLineThatCannotBeTaken) {
  const std::string path = OpenImage(EditedImage());
  const std::string lp2 = FormatDecimal(222);
  // Each SetProblem's first field counts set lines from 1, with the BOM and header line as the
  // first.
  const std::string set =
      "\xEF\xBB\xBF# Tarnwick parameter set\r\n"
      "LP[1]=5  # Attack\r\n"
      "LP[2]=222\r\n"               // the value shown: no change
      "LP[3]=0x10\r\n"
      "LP[999]=1\r\n"
      "LP[4]=99999999999\r\n"
      "LP[5]=1\r\n"
      "LP[5]=2\r\n"                 // two values: neither taken
      "LP[6]=3\r\n"
      "lp[6]=3\r\n"                 // the same value twice: one change
      "garbage\r\n"
      "LP[7]=\r\n"
      "弓兵射程=-4\r\n";            // a catalogue name, as the command line takes it
  ASSERT_TRUE(Import(set, Cancelled).done());
  ASSERT_EQ(view.previews.size(), 1u);
  const SetPreview& preview = view.previews[0];
  EXPECT_EQ(preview.caption, FormatText(TextId::kPreviewImportCaption, {Path("set.txt")}));
  EXPECT_EQ(preview.wantedColumn, Gbk("新值"));
  // Changes keep row order and pair the shown value with the wanted one. 0x10 becomes 16, and the
  // repeated lp[6] with the same 3 makes a single change.
  const std::vector<SetChange> changes = {
      {Row("LP[1]"), "LP[1]", "Attack", 111, 5},
      {Row("LP[3]"), "LP[3]", "LP[3]", SyntheticPairValue(3), 16},
      {Row("LP[6]"), "LP[6]", "LP[6]", SyntheticPairValue(6), 3},
  };
  EXPECT_EQ(preview.changes, changes);
  // LP[5]'s second line conflicts with its first, which held 1. The catalogue name at the end
  // resolves to LP[2] and conflicts with the earlier 222. An out-of-range number, a line without
  // '=' and an empty value are each refused.
  const std::vector<SetProblem> problems = {
      {5, "LP[999]=1", FormatText(TextId::kReasonSetUnknownKey, {"LP[999]"})},
      {6, "LP[4]=99999999999", FormatText(TextId::kReasonSetBadValue, {"99999999999"})},
      {8, "LP[5]=2", FormatText(TextId::kReasonSetConflict, {"LP[5]", "7", "1"})},
      {11, "garbage", Text(TextId::kReasonSetNotAssignment)},
      {12, "LP[7]=", FormatText(TextId::kReasonSetBadValue, {""})},
      {13, Gbk("弓兵射程=-4"), FormatText(TextId::kReasonSetConflict, {"LP[2]", "3", lp2})},
  };
  EXPECT_EQ(preview.problems, problems);

  // "取消": nothing changed.
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  EXPECT_FALSE(view.IsEnabled(Command::kUndo));

  // "确定" with two of the three chosen: they become pending edits, shown
  // and marked, as one step; the file is not written.
  view.openFileAnswers.push_back(Path("set.txt"));
  // The indices pick entries of preview.changes, so {0, 2} takes LP[1] = 5 and LP[6] = 3 and
  // leaves LP[3].
  view.previewAnswers.push_back([](const SetPreview&) { return PreviewAnswer{true, {0, 2}}; });
  ASSERT_TRUE(Run(Command::kImportSet).done());
  const std::vector<std::pair<std::string, std::int32_t>> taken = {{"LP[1]", 5}, {"LP[6]", 3}};
  EXPECT_EQ(Pending(), taken);
  EXPECT_TRUE(view.rows[Row("LP[1]")].pending);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
  // Both taken values form one undo step, and a single undo clears them.
  EXPECT_EQ(view.commandTexts[Command::kUndo], Gbk("撤销 修改 2 项"));
  EXPECT_EQ(view.status.lastSave, FormatText(TextId::kStatusTaken, {"2"}));
  EXPECT_EQ(ReadFileBytes(path), EditedImage());
  ASSERT_TRUE(Run(Command::kUndo).done());
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
}

TEST_F(SetCommandsTest, ASetThatChangesNothingSaysSoWithoutAPreview) {
  OpenImage(EditedImage());
  struct Case {
    const char* what;
    std::string bytes;
    TextId message;
  };
  // A set with no assignments says kMsgSetEmpty, and one whose values all match the list says
  // kMsgSetNothingNew. Neither opens a preview, so no preview answer is queued.
  const Case cases[] = {
      {"empty", "", TextId::kMsgSetEmpty},
      {"only comments and blanks", "# Tarnwick parameter set\r\n\r\n  # LP[1]=5\n", TextId::kMsgSetEmpty},
      {"the values shown", "LP[1]=111\nLP[2]=222  # x\n", TextId::kMsgSetNothingNew},
  };
  for (const Case& c : cases) {
    view.messages.clear();
    WriteFileBytes(Path("set.txt"), c.bytes);
    view.openFileAnswers.push_back(Path("set.txt"));
    ASSERT_TRUE(Run(Command::kImportSet).done()) << c.what;
    EXPECT_EQ(view.messages, std::vector<std::string>{FormatText(c.message, {Path("set.txt")})}) << c.what;
  }
  EXPECT_TRUE(view.previews.empty());

  // Text in no encoding a set may have fails, naming the file.
  WriteFileBytes(Path("set.txt"), "LP[1]=5\n\xFF\xFF\n");
  // These bytes read as neither UTF-8 nor GBK, so the import fails with kMsgSetNotDecodable before
  // any preview.
  view.openFileAnswers.push_back(Path("set.txt"));
  const Outcome failed = Run(Command::kImportSet);
  EXPECT_TRUE(failed.failed());
  EXPECT_EQ(failed.message, TextId::kMsgSetNotDecodable);
  // So does a file that cannot be read.
  view.openFileAnswers.push_back(Path("no such set.txt"));
  const Outcome missing = Run(Command::kImportSet);
  EXPECT_TRUE(missing.failed());
  EXPECT_EQ(missing.message, TextId::kMsgCannotReadSet);
  EXPECT_EQ(missing.args, std::vector<std::string>{Path("no such set.txt")});
  EXPECT_TRUE(view.previews.empty());
  EXPECT_TRUE(app.pendingEdits.empty());
}

TEST_F(SetCommandsTest, CompareWithAnotherFileAndWithStockTakesWhatIsChosen) {
  TrustSyntheticImage();
  const std::string path = OpenImage(EditedImage());
  // The other file differs from the list in LP[1], which stays synthetic there, in LP[2] = 333 and
  // in LP[3] = 444. Taking only change 1 queues LP[2] = 333.
  const std::string other =
      WriteParameterFile(WithInt32At(WithInt32At(SyntheticParameterImage(), PairOffset(2), 333), PairOffset(3), 444),
                         "other");
  view.openFileAnswers.push_back(other);
  view.previewAnswers.push_back([](const SetPreview&) { return PreviewAnswer{true, {1}}; });
  ASSERT_TRUE(Run(Command::kCompareFile).done());
  ASSERT_EQ(view.previews.size(), 1u);
  EXPECT_EQ(view.previews[0].caption, FormatText(TextId::kPreviewCompareFileCaption, {other}));
  EXPECT_EQ(view.previews[0].wantedColumn, Gbk("文件中的值"));
  const std::vector<SetChange> fromFile = {
      {Row("LP[1]"), "LP[1]", "Attack", 111, SyntheticPairValue(1)},
      {Row("LP[2]"), "LP[2]", Gbk("弓兵射程"), 222, 333},
      {Row("LP[3]"), "LP[3]", "LP[3]", SyntheticPairValue(3), 444},
  };
  EXPECT_EQ(view.previews[0].changes, fromFile);
  EXPECT_TRUE(view.previews[0].problems.empty());
  EXPECT_EQ(Pending(), (std::vector<std::pair<std::string, std::int32_t>>{{"LP[2]", 333}}));

  // Against stock, the pending value is what the row shows.
  view.previewAnswers.push_back(ConfirmAll);
  // Against stock, LP[2] shows its pending 333 as the current value. LP[3] is absent because the
  // list already holds its stock value, and confirming all queues both remaining changes.
  ASSERT_TRUE(Run(Command::kCompareStock).done());
  ASSERT_EQ(view.previews.size(), 2u);
  EXPECT_EQ(view.previews[1].caption, Gbk("与原值比较"));
  EXPECT_EQ(view.previews[1].wantedColumn, Gbk("原值"));
  const std::vector<SetChange> fromStock = {
      {Row("LP[1]"), "LP[1]", "Attack", 111, SyntheticPairValue(1)},
      {Row("LP[2]"), "LP[2]", Gbk("弓兵射程"), 333, SyntheticPairValue(2)},
  };
  EXPECT_EQ(view.previews[1].changes, fromStock);
  EXPECT_EQ(ReadFileBytes(path), EditedImage());

  // A file that ends before the parameter table is refused, not read as 0s.
  const std::string shortFile = WriteParameterFile(SyntheticParameterImage().substr(0, 100), "short");
  // A 100-byte file is refused with its size in the message instead of being compared, and no
  // third preview is added.
  view.openFileAnswers.push_back(shortFile);
  const Outcome refused = Run(Command::kCompareFile);
  EXPECT_TRUE(refused.failed());
  EXPECT_EQ(OutcomeMessage(refused), FormatText(TextId::kMsgCompareFileTooShort, {shortFile, "100", "3768"}));
  ASSERT_EQ(view.previews.size(), 2u);
  view.messages.clear();

  // Now the list shows the stock values: said, without a preview.
  ASSERT_TRUE(Run(Command::kCompareStock).done());
  // With LP[1] and LP[2] pending at their stock values the list matches stock, and saving makes
  // the file equal the synthetic image.
  EXPECT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgNoDifferenceStock)});
  ASSERT_TRUE(Run(Command::kSave).done());
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
}

TEST_F(SetCommandsTest, LiveTheSetHoldsTheGamesValuesAndWhatTheGameLacksIsALineNotTaken) {
  // In the live case the list comes from the game's memory. The game lists no LP1, so exporting
  // omits it and importing reports it as a line the game does not hold, while LP[1] = 7 is still
  // taken.
  StartGame(EditedImage());
  Attach();
  const std::string path = Path("live.txt");
  view.exportChoiceAnswers.push_back(ExportChoice::kAll);
  view.saveFileAnswers.push_back(path);
  ASSERT_TRUE(Run(Command::kExportSet).done());
  const std::string exported = ReadFileBytes(path);
  EXPECT_NE(exported.find("\nLP[1]=111  # Attack\n"), std::string::npos);
  EXPECT_EQ(exported.find("LP1="), std::string::npos) << "the game lists no LP1";
  EXPECT_NE(exported.find("\nLP6="), std::string::npos);

  ASSERT_TRUE(Import("LP1=5\nLP[1]=7\n").done());
  ASSERT_EQ(view.previews.size(), 1u);
  EXPECT_EQ(view.previews[0].problems,
            (std::vector<SetProblem>{{1, "LP1=5", FormatText(TextId::kReasonSetNotHeldByGame, {"LP1"})}}));
  EXPECT_EQ(Pending(), (std::vector<std::pair<std::string, std::int32_t>>{{"LP[1]", 7}}));
  ASSERT_TRUE(Run(Command::kSave).done());
  // Save writes into the game's memory, at pair 1's offset from kImageAddress.
  EXPECT_EQ(PeekInt32(kImageAddress + PairOffset(1)), 7);
}

}  // namespace
}  // namespace tarnwick
