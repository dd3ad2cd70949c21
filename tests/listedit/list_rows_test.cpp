#include "listedit/list_rows.hpp"

#include <gtest/gtest.h>

#include "listedit/pending_edits.hpp"
#include "support/fake_view.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;

ParameterEntry Entry(std::string name, std::int32_t value, std::int32_t location = 0) {
  return {std::move(name), "", value, location};
}

TEST(ListRowsTest, FormatListRowPadsNamesToTheLongestInBytes) {
  struct Case {
    ParameterEntry entry;
    std::int32_t maxNameLength;
    std::string expected;
  };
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
  EXPECT_EQ(FormatListRow(Entry("Speed", -12), 8).size(), 20u);
}

TEST(ListRowsTest, ParseListRowReadsBackNameValueAndLocation) {
  testing::FakeView view;
  view.AppendRow("Speed      -12      ", 36);
  view.AppendRow(Gbk("攻击 力") + "   7      ", 44);
  view.AppendRow(Gbk("速度") + "   " + Gbk("１２") + "      ", 52);

  const ParameterEntry first = ParseListRow(view.RowText(0), 0, true, view);
  EXPECT_EQ(first, (ParameterEntry{"Speed", "", -12, 36}));
  EXPECT_EQ(ParseListRow(view.RowText(0), 0, false, view).location, 0);
  // The name ends at the first blank, however the parameter is really called.
  EXPECT_EQ(ParseListRow(view.RowText(1), 1, true, view), (ParameterEntry{Gbk("攻击"), "", 7, 44}));
  // The value is read like typed text: full-width digits count.
  EXPECT_EQ(ParseListRow(view.RowText(2), 2, true, view).value, 12);
}

TEST(ListRowsTest, RewriteListRowCanBeReadBack) {
  testing::FakeView view;
  view.AppendRow("old", 8);
  RewriteListRow(view, 0, Entry(Gbk("速度"), -1), 10);
  EXPECT_EQ(view.rows[0].text, FormatListRow(Entry(Gbk("速度"), -1), 10));
  EXPECT_EQ(view.rows[0].stored, 8);  // the stored location never changes
  EXPECT_EQ(ParseListRow(view.rows[0].text, 0, true, view), (ParameterEntry{Gbk("速度"), "", -1, 8}));
}

TEST(PendingEditsTest, OneElementPerLocationKeepingTheFirstEditsPlace) {
  std::vector<ParameterEntry> pending;
  EXPECT_EQ(FindPendingEdit(pending, Entry("a", 1, 8)), 0u);
  RecordPendingEdit(pending, Entry("a", 1, 8));
  RecordPendingEdit(pending, Entry("b", 2, 12));
  RecordPendingEdit(pending, Entry("c", 3, 16));
  RecordPendingEdit(pending, Entry("a2", 9, 8));  // same location as the first
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0], Entry("a2", 9, 8));
  EXPECT_EQ(pending[1], Entry("b", 2, 12));
  EXPECT_EQ(FindPendingEdit(pending, Entry("anything", 0, 16)), 3u);
  EXPECT_EQ(FindPendingEdit(pending, Entry("c", 3, 20)), 0u);
}

TEST(ListRowsTest, LongestNameLengthCountsBytesOverBothLists) {
  const std::vector<ParameterEntry> singles = {Entry("", 0), Entry("abc", 0)};
  const std::vector<ParameterEntry> pairs = {Entry(Gbk("速度速"), 0), Entry("ab", 0)};
  EXPECT_EQ(LongestNameLength(singles, pairs), 6);
  EXPECT_EQ(LongestNameLength({}, {}), 0);
}

}  // namespace
}  // namespace tarnwick
