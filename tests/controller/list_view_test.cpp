// Which rows the list shows (find text, "只看修改"), the rows' marks, and
// every row event on a filtered list reaching the entries the user sees.
#include <gtest/gtest.h>

#include "listedit/list_filter.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/sha256.hpp"
#include "support/app_fixture.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::Gbk;
using testing::Int32At;
using testing::ReadFileBytes;
using testing::SyntheticPairValue;
using testing::SyntheticParameterImage;
using testing::WithInt32At;

// --- matching ---------------------------------------------------------------

struct MatchCase {
  // Label printed when a case fails, naming it.
  const char* what;
  const char* name;     // UTF-8; stored as GBK
  const char* comment;  // UTF-8; stored as GBK
  // Key as the catalogue writes it, passed beside the entry rather than stored in it.
  const char* key;
  const char* findText;  // UTF-8, as typed
  bool matches;
};

TEST(FindTextTest, MatchesNameKeyAndCommentAsTyped) {
  const MatchCase cases[] = {
      {"cleared filter", "骑兵防御", "", "LP[12]", "", true},
      {"blanks only", "骑兵防御", "", "LP[12]", "   ", true},
      {"Chinese in the name", "骑兵突击伤害倍率", "", "LP[1]", "突击", true},
      {"Chinese with blanks around", "骑兵突击伤害倍率", "", "LP[1]", " 骑兵 ", true},
      {"Chinese not there", "骑兵突击伤害倍率", "", "LP[1]", "步兵", false},
      {"Chinese in the comment", "Speed", "骑兵的移动速度", "LP3", "移动", true},
      {"Latin, other case", "Speed", "", "LP3", "sPEED", true},
      {"Latin in the comment, other case", "速度", "Cavalry charge", "LP[7]", "CHARGE", true},
      {"key as written", "骑兵防御", "", "LP[12]", "lp[12]", true},
      {"key without brackets", "骑兵防御", "", "LP[12]", "LP12", true},
      {"key's number", "骑兵防御", "", "LP[12]", "12", true},
      {"part of the key", "骑兵防御", "", "LP[12]", "lp1", true},
      {"another key", "骑兵防御", "", "LP[12]", "LP13", false},
      {"single key", "城池耐久系数", "", "LP3", "Lp3", true},
      {"single key's number", "城池耐久系数", "", "LP3", "3", true},
      {"single key is not a pair's", "城池耐久系数", "", "LP3", "LP[3", false},
      {"nothing matches", "骑兵防御", "防御力", "LP[12]", "xyz", false},
      // B0 41: the trail byte is "A"; a byte search would find "a" in it.
      {"a GBK trail byte is no letter", "癆气", "", "LP[40]", "a", false},
      {"full text of that name", "癆气", "", "LP[40]", "癆", true},
  };
  // Each case builds an entry with zero values, so only name, comment and key decide the match.
  // The find text is UTF-8 while name and comment are GBK, so matching has to bridge the two
  // encodings.
  for (const MatchCase& c : cases) {
    ParameterEntry entry{Gbk(c.name), Gbk(c.comment), 0, 0};
    EXPECT_EQ(EntryMatchesFindText(entry, c.key, c.findText), c.matches) << c.what;
  }
}

// --- a filtered list in file mode -------------------------------------------

class ListViewTest : public testing::AppFixture {
 protected:
  // Rows 6, 7, 9 and 17 have "兵" in their name or comment.
  void SetUp() override {
    // Catalogue lines are key=name//comment in GBK with CRLF endings. Pair LP[j] lists at row 5 +
    // j, so LP[1], LP[2], LP[4] and LP[12] are rows 6, 7, 9 and 17.
    WriteCatalogue(Gbk("LP1=武将寿命上限//武将寿命的最大值\r\n"
                       "LP3=Speed//Cavalry speed\r\n"
                       "LP[1]=骑兵突击伤害倍率//骑兵突击时伤害的倍率\r\n"
                       "LP[2]=弓兵射程\r\n"
                       "LP[3]=计略成功率修正\r\n"
                       "LP[4]=枪兵攻击\r\n"
                       "LP[12]=骑兵防御\r\n"));
  }

  // Passes the current selection, in shown-row indices, so the handler can carry it across the
  // change of rows.
  void Find(const std::string& utf8) { OnFindTextChanged(app, utf8, view.selection); }

  std::vector<std::int32_t> ShownLocations() const {
    std::vector<std::int32_t> locations;
    // stored is the file offset behind each shown row, so the shown set is checked by location
    // rather than by text.
    for (const auto& row : view.rows) locations.push_back(row.stored);
    return locations;
  }

  // File offset of pair j's value: Pair(1) = 36, Pair(2) = 44, Pair(4) = 60, Pair(12) = 124.
  static std::int32_t Pair(int j) { return 36 + 8 * (j - 1); }
};

TEST_F(ListViewTest, TypingNarrowsTheRowsAndEscapeBringsThemBackSelected) {
  OpenImage(SyntheticParameterImage());
  ASSERT_EQ(view.rows.size(), 473u);
  Find("兵");
  // List rows 6, 7, 9 and 17 remain, in list order.
  EXPECT_EQ(ShownLocations(), (std::vector<std::int32_t>{Pair(1), Pair(2), Pair(4), Pair(12)}));
  EXPECT_EQ(view.rows[3].text, app.listRows[17].text);  // texts as they are

  // Selection indices count shown rows, not list rows.
  view.Select({1, 3});  // LP[2] and LP[12]
  Find("兵x");
  // "兵x" matches nothing, so no row is left to hold the selection.
  EXPECT_TRUE(view.rows.empty());
  Find("兵");
  // What stayed selected through the empty list is gone; select again.
  view.Select({1, 3});
  // Closing the find box clears its text, and shown rows 1 and 3 map back to list rows 7 and 17.
  OnFindClosed(app, view.selection);
  EXPECT_FALSE(view.findBoxShown);
  ASSERT_EQ(view.rows.size(), 473u);
  EXPECT_EQ(view.selection, (std::vector<int>{7, 17}));
  EXPECT_EQ(app.listFilter.findText, "");
}

TEST_F(ListViewTest, AnEmptyBoxShowsEveryRowAndKeepsTheSelection) {
  OpenImage(SyntheticParameterImage());
  Run(Command::kFind);
  EXPECT_TRUE(view.findBoxShown);
  Find("LP[4]");
  ASSERT_EQ(ShownLocations(), std::vector<std::int32_t>{Pair(4)});
  // Shown row 0 is list row 9, the index the selection takes once every row is back.
  view.Select({0});
  Find("");
  EXPECT_EQ(view.rows.size(), 473u);
  EXPECT_EQ(view.selection, std::vector<int>{9});
  EXPECT_TRUE(view.findBoxShown);  // only Escape hides it
}

TEST_F(ListViewTest, DoubleClickOnTheThirdShownRowEditsThatRowsEntry) {
  const std::string path = OpenImage(SyntheticParameterImage());
  Find("兵");
  view.Select({2});  // LP[4], list row 9
  view.editAnswers.push_back(Confirm("4321"));
  // The edit reaches list row 9, the entry under shown index 2, not list row 2.
  DoubleClick();
  ASSERT_EQ(view.editDialogs.size(), 1u);
  EXPECT_EQ(view.editDialogs[0].label, Gbk("枪兵攻击"));
  EXPECT_EQ(view.editDialogs[0].boxText, std::to_string(SyntheticPairValue(4)));
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].location, Pair(4));
  EXPECT_EQ(app.listRows[9].entry.value, 4321);
  // List row 2 still holds the value at offset 16 of the image.
  EXPECT_EQ(app.listRows[2].entry.value, Int32At(SyntheticParameterImage(), 16));  // untouched
  EXPECT_EQ(view.rows[2].text, app.listRows[9].text);
  // The shown row copies its list row's new text and carries the pending mark.
  EXPECT_TRUE(view.rows[2].pending);

  // Enter on the list is the same event.
  view.Select({3});  // LP[12]
  view.editAnswers.push_back(Confirm("12"));
  DoubleClick();
  EXPECT_EQ(app.pendingEdits.back().location, Pair(12));
}

TEST_F(ListViewTest, MultiEditAndRestoreOnFilteredRowsChangeExactlyThoseEntries) {
  // Treats the synthetic image as the stock file, which the restore below needs.
  TrustSyntheticImage();
  OpenImage(SyntheticParameterImage());
  Find("兵");
  view.Select({0, 3});  // LP[1], LP[12]
  view.editAnswers.push_back(Confirm("-5"));
  // One answer sets both selected entries to -5, while the unselected LP[2] and LP[4] keep their
  // values.
  ASSERT_TRUE(Run(Command::kMultiEdit).done());
  ASSERT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_EQ(app.pendingEdits[0].location, Pair(1));
  EXPECT_EQ(app.pendingEdits[1].location, Pair(12));
  EXPECT_EQ(app.listRows[6].entry.value, -5);
  EXPECT_EQ(app.listRows[17].entry.value, -5);
  EXPECT_EQ(app.listRows[7].entry.value, SyntheticPairValue(2));
  EXPECT_EQ(app.listRows[9].entry.value, SyntheticPairValue(4));

  // A restore from the pop-up on the second shown row alone.
  view.Select({3});
  view.popupAnswers.push_back(Command::kRestoreStock);
  // The restore puts pair 12 back to its stock value, LP[1] keeps -5, and the pending count stays
  // at two.
  ASSERT_TRUE(RightClick().done());
  EXPECT_EQ(app.listRows[17].entry.value, SyntheticPairValue(12));
  EXPECT_EQ(app.listRows[6].entry.value, -5);
  EXPECT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_EQ(view.rows[3].text, app.listRows[17].text);
}

TEST_F(ListViewTest, HiddenRowsKeepTheirEditsAndAreSaved) {
  const std::string path = OpenImage(SyntheticParameterImage());
  view.Select({0});
  view.editAnswers.push_back(Confirm("77"));
  DoubleClick();
  // LP1 at list row 0 no longer matches and is hidden, but its pending edit remains.
  Find("兵");  // row 0 is hidden now
  // Shown row 0 is now LP[1], list row 6.
  view.Select({0});
  view.editAnswers.push_back(Confirm("88"));
  DoubleClick();
  ASSERT_TRUE(Run(Command::kSave).done());
  const std::string saved = ReadFileBytes(path);
  // Both edits reach the file: 77 at offset 8 from the hidden row, and 88 at offset 36.
  EXPECT_EQ(Int32At(saved, 8), 77);
  EXPECT_EQ(Int32At(saved, static_cast<std::size_t>(Pair(1))), 88);
  EXPECT_TRUE(app.pendingEdits.empty());
}

TEST_F(ListViewTest, MarksShowPendingEditsAndValuesOffStock) {
  TrustSyntheticImage();
  // The player's file has single 1 and pair 2 changed from stock.
  std::string image = WithInt32At(SyntheticParameterImage(), 8, 99);
  image = WithInt32At(std::move(image), static_cast<std::size_t>(Pair(2)), 750);
  const std::string path = OpenImage(image);
  // A stock image is known despite the two changed values, so every row can be compared with it.
  ASSERT_TRUE(app.knownStockImage.has_value());
  EXPECT_TRUE(view.rows[0].differsFromStock);
  EXPECT_TRUE(view.rows[7].differsFromStock);
  EXPECT_FALSE(view.rows[6].differsFromStock);
  EXPECT_FALSE(view.rows[0].pending);

  // The hover label ends with the stock value of a changed row only.
  view.mouseOverList = true;
  view.Select({7});
  // The hover timer fills the caption from the selected row.
  Tick(TimerId::kHover);
  // Row 7 differs from stock, so its caption carries the stock value.
  EXPECT_EQ(view.hoverCaption, Gbk("（原值 ") + std::to_string(SyntheticPairValue(2)) + Gbk("）"));
  view.Select({6});
  Tick(TimerId::kHover);
  // Row 6 equals stock, so its caption is its comment alone.
  EXPECT_EQ(view.hoverCaption, Gbk("骑兵突击时伤害的倍率"));

  // An edit back to the stock value: pending, no longer off stock.
  view.Select({7});
  // Typing the stock value back still makes a pending edit, but the row no longer differs.
  view.editAnswers.push_back(Confirm(std::to_string(SyntheticPairValue(2))));
  DoubleClick();
  EXPECT_TRUE(view.rows[7].pending);
  EXPECT_FALSE(view.rows[7].differsFromStock);
  view.Select({6});
  view.editAnswers.push_back(Confirm("1"));
  DoubleClick();
  EXPECT_TRUE(view.rows[6].pending);
  EXPECT_TRUE(view.rows[6].differsFromStock);

  ASSERT_TRUE(Run(Command::kSave).done());
  // Saving clears the pending marks, and only those.
  EXPECT_FALSE(view.rows[6].pending);
  EXPECT_FALSE(view.rows[7].pending);
  EXPECT_TRUE(view.rows[6].differsFromStock);  // saved, still not the stock value
}

TEST_F(ListViewTest, WithoutAKnownStockImageNoRowDiffers) {
  // The shipped digest stays: the synthetic image is not the stock file.
  OpenImage(WithInt32At(SyntheticParameterImage(), 8, 99));
  EXPECT_FALSE(app.knownStockImage.has_value());
  for (const auto& row : view.rows) EXPECT_FALSE(row.differsFromStock);
  view.mouseOverList = true;
  view.Select({0});
  Tick(TimerId::kHover);
  EXPECT_EQ(view.hoverCaption, Gbk("武将寿命的最大值"));
}

TEST_F(ListViewTest, OnlyChangedCombinesWithTheFindTextAndNeedsASource) {
  TrustSyntheticImage();
  // Before any source is opened, both filters are disabled and the command is refused.
  EXPECT_FALSE(view.IsEnabled(Command::kFind));
  EXPECT_FALSE(view.IsEnabled(Command::kOnlyChanged));
  EXPECT_EQ(Run(Command::kOnlyChanged).kind, Outcome::Kind::kRefused);

  // Pair 2 off stock, plus a pending edit on list row 17, give the two changed rows.
  OpenImage(WithInt32At(SyntheticParameterImage(), static_cast<std::size_t>(Pair(2)), 750));
  EXPECT_TRUE(view.IsEnabled(Command::kFind));
  EXPECT_TRUE(view.IsEnabled(Command::kOnlyChanged));
  view.Select({17});
  view.editAnswers.push_back(Confirm("1"));
  DoubleClick();

  ASSERT_TRUE(Run(Command::kOnlyChanged).done());
  EXPECT_TRUE(view.onlyChangedChecked);
  EXPECT_EQ(ShownLocations(), (std::vector<std::int32_t>{Pair(2), Pair(12)}));
  EXPECT_EQ(view.selection, std::vector<int>{1});  // LP[12] stays selected
  Find("弓");
  // The find text narrows the changed rows further: only LP[2]'s name holds "弓".
  EXPECT_EQ(ShownLocations(), std::vector<std::int32_t>{Pair(2)});
  Find("");
  ASSERT_TRUE(Run(Command::kOnlyChanged).done());
  EXPECT_FALSE(view.onlyChangedChecked);
  // Unchecking with an empty find box shows every row again.
  EXPECT_EQ(view.rows.size(), 473u);

  // A detach takes the filter with the rows.
  ASSERT_TRUE(Run(Command::kOnlyChanged).done());
  Run(Command::kFind);
  Find("兵");
  // The pending edit makes detach ask first, and discarding lets it go ahead.
  view.closeAnswers.push_back(CloseAnswer::kDiscard);
  Run(Command::kDetach);
  EXPECT_FALSE(view.onlyChangedChecked);
  EXPECT_FALSE(view.findBoxShown);
  EXPECT_FALSE(view.IsEnabled(Command::kFind));
  EXPECT_FALSE(view.IsEnabled(Command::kOnlyChanged));
  EXPECT_EQ(app.listFilter.findText, "");
  // A later open starts unfiltered.
  OpenImage(SyntheticParameterImage());
  EXPECT_EQ(view.rows.size(), 473u);
}

}  // namespace
}  // namespace tarnwick
