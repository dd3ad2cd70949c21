/*
 * Checks how parameter entries become list rows and back. FormatListRow lays out a name and value
 * with padding, and ShowListRows puts rows into the App and its View. ParseListRow and
 * RewriteListRow read and replace one row. EntryAtRow and ListRowsOf map row numbers onto a
 * ParameterTable's singles and pairs by source mode. Pending edits must keep one element per
 * location, and LongestNameLength measures names in bytes, the unit FormatListRow pads in, with
 * Gbk building names of two-byte characters.
 */
#include "listedit/list_rows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "listedit/pending_edits.hpp"
#include "support/app_fixture.hpp"
#include "support/fake_view.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;

// Leaves the second field empty, and location defaults to 0 for tests where it plays no part.
ParameterEntry Entry(std::string name, std::int32_t value, std::int32_t location = 0) {
  return {std::move(name), "", value, location};
}

TEST(ListRowsTest, FormatListRowPadsNamesToTheLongestInBytes) {
  struct Case {
    ParameterEntry entry;
    std::int32_t maxNameLength;
    std::string expected;
  };
  // A row is the name padded with blanks to maxNameLength bytes, then three blanks, the decimal
  // value and six trailing blanks.
  const Case cases[] = {
      {Entry("Speed", -12), 8, "Speed" + std::string(3 + 3, ' ') + "-12" + std::string(6, ' ')},
      {Entry("Longest", 7), 7, "Longest   7      "},
      {Entry("Name", 100), 10, "Name" + std::string(6 + 3, ' ') + "100" + std::string(6, ' ')},
      {Entry("Toolong", 1), 3, "Toolong   1      "},  // never negative padding
      {Entry("", 0), 0, "   0      "},
      {Entry("x", -2147483647 - 1), 1, "x   -2147483648      "},
      // A GBK name counts its bytes: 速度 is 4 bytes, padded to 6 by 2 blanks.
      {Entry(Gbk("速度"), 5), 6, Gbk("速度") + std::string(2 + 3, ' ') + "5      "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatListRow(c.entry, c.maxNameLength), c.expected) << c.entry.name;
  }
  // Traced from the first case: 5 name bytes, 3 pad blanks, 3 gap blanks, 3 value bytes and 6
  // trailing blanks make 20.
  EXPECT_EQ(FormatListRow(Entry("Speed", -12), 8).size(), 20u);
}

// An App whose list holds `rows` (text, location), without a source.
class ListRowsAppTest : public ::testing::Test {
 protected:
  // Every row's entry is named "whole name" with value 0, so a parsed name and value can only come
  // from the row text, while the location comes from the stored entry.
  void List(const std::vector<std::pair<std::string, std::int32_t>>& rows) {
    std::vector<ListRow> listed;
    for (const auto& [text, location] : rows) listed.push_back({Entry("whole name", 0, location), text});
    ShowListRows(app_, std::move(listed));
  }

  testing::FakeView view_;
  testing::UntouchedProcessMemory memory_;
  // Declared after view_ and memory_ because members are built in declaration order and App is
  // handed both when it is constructed.
  App app_{view_, memory_, "."};
};

TEST_F(ListRowsAppTest, ParseListRowReadsBackNameValueAndLocationFromTheCoresRows) {
  List({{"Speed      -12      ", 36},
        {Gbk("攻击 力") + "   7      ", 44},
        {Gbk("速度") + "   " + Gbk("１２") + "      ", 52}});
  ASSERT_EQ(view_.rows.size(), 3u);  // the View was told to show them

  // With the third argument true the location is taken from the stored entry (36); with false it
  // stays 0.
  EXPECT_EQ(ParseListRow(app_, 0, true), (ParameterEntry{"Speed", "", -12, 36}));
  EXPECT_EQ(ParseListRow(app_, 0, false).location, 0);
  // The name ends at the first blank, however the parameter is really called.
  EXPECT_EQ(ParseListRow(app_, 1, true), (ParameterEntry{Gbk("攻击"), "", 7, 44}));
  // The value is read like typed text: full-width digits count.
  EXPECT_EQ(ParseListRow(app_, 2, true).value, 12);
}

TEST_F(ListRowsAppTest, RewriteListRowUpdatesTheCoresRowAndTheView) {
  List({{"old", 8}, {"other", 12}});
  // Passes location 999 to show the row keeps its stored 8, while the text is reformatted with a
  // maximum length of 10 and the View gets exactly one update.
  RewriteListRow(app_, 0, Entry(Gbk("速度"), -1, 999), 10);
  const std::string expected = FormatListRow(Entry(Gbk("速度"), -1), 10);
  EXPECT_EQ(app_.listRows[0].text, expected);
  EXPECT_EQ(app_.listRows[0].entry.value, -1);
  EXPECT_EQ(app_.listRows[0].entry.location, 8);  // a row's location never changes
  EXPECT_EQ(view_.rows[0].text, expected);
  EXPECT_EQ(view_.rows[0].stored, 8);
  EXPECT_EQ(view_.rowsUpdated, 1);
  EXPECT_EQ(view_.rows[1].text, "other");
  EXPECT_EQ(ParseListRow(app_, 0, true), (ParameterEntry{Gbk("速度"), "", -1, 8}));
}

TEST(ListRowsTest, EntryAtRowKnowsTheRowOrderOfBothModes) {
  ParameterTable table;
  for (int i = 1; i <= 6; ++i) table.singles.push_back(Entry("LP" + std::to_string(i), i));
  for (int j = 1; j <= 3; ++j) table.pairs.push_back(Entry("LP[" + std::to_string(j) + "]", 100 + j));
  struct Case {
    SourceMode mode;
    int row;
    std::optional<std::string> name;  // nullopt: no entry
  };
  // In kFile every single comes first (rows 0 to 5), then the pairs (6 to 8). In kLive only the
  // last single, LP6, is row 0, and the pairs follow from row 1. kNone has no rows, and rows out
  // of range or negative give null.
  const Case cases[] = {
      {SourceMode::kFile, 0, "LP1"},   {SourceMode::kFile, 5, "LP6"},
      {SourceMode::kFile, 6, "LP[1]"}, {SourceMode::kFile, 8, "LP[3]"},
      {SourceMode::kFile, 9, {}},      {SourceMode::kFile, -1, {}},
      {SourceMode::kLive, 0, "LP6"},   {SourceMode::kLive, 1, "LP[1]"},
      {SourceMode::kLive, 3, "LP[3]"}, {SourceMode::kLive, 4, {}},
      {SourceMode::kNone, 0, {}},
  };
  for (const auto& c : cases) {
    const ParameterEntry* entry = EntryAtRow(table, c.mode, c.row);
    // Asserting presence first stops the dereference below from running on null.
    ASSERT_EQ(entry != nullptr, c.name.has_value()) << static_cast<int>(c.mode) << " row " << c.row;
    if (entry) {
      EXPECT_EQ(entry->name, *c.name) << static_cast<int>(c.mode) << " row " << c.row;
    }
  }
  EXPECT_EQ(ListRowsOf(table, SourceMode::kFile).size(), 9u);
  EXPECT_EQ(ListRowsOf(table, SourceMode::kLive).size(), 4u);
  EXPECT_TRUE(ListRowsOf(table, SourceMode::kNone).empty());
}

TEST(PendingEditsTest, OneElementPerLocationKeepingTheFirstEditsPlace) {
  std::vector<ParameterEntry> pending;
  // FindPendingEdit answers a 1-based position found by location, or 0 when absent.
  EXPECT_EQ(FindPendingEdit(pending, Entry("a", 1, 8)), 0u);
  RecordPendingEdit(pending, Entry("a", 1, 8));
  RecordPendingEdit(pending, Entry("b", 2, 12));
  RecordPendingEdit(pending, Entry("c", 3, 16));
  // Replaces the element at index 0 in place rather than appending, so the order stays a2, b, c.
  RecordPendingEdit(pending, Entry("a2", 9, 8));  // same location as the first
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0], Entry("a2", 9, 8));
  EXPECT_EQ(pending[1], Entry("b", 2, 12));
  // Location 16 belongs to the third element, hence 3; location 20 matches none, hence 0.
  EXPECT_EQ(FindPendingEdit(pending, Entry("anything", 0, 16)), 3u);
  EXPECT_EQ(FindPendingEdit(pending, Entry("c", 3, 20)), 0u);
}

TEST(ListRowsTest, LongestNameLengthCountsBytesOverBothLists) {
  const std::vector<ParameterEntry> singles = {Entry("", 0), Entry("abc", 0)};
  const std::vector<ParameterEntry> pairs = {Entry(Gbk("速度速"), 0), Entry("ab", 0)};
  // The six-byte GBK name beats the three-byte abc, and two empty lists give 0.
  EXPECT_EQ(LongestNameLength(singles, pairs), 6);
  EXPECT_EQ(LongestNameLength({}, {}), 0);
}

}  // namespace
}  // namespace tarnwick
