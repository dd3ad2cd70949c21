// The catalogue as the open handler reads it: once per open, afresh each
// time, with every row named as the per-key reader names it.
#include <gtest/gtest.h>

#include "controller/commands.hpp"
#include "listedit/list_rows.hpp"
#include "shell/settings.hpp"
#include "support/app_fixture.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::SyntheticParameterImage;
using testing::WriteFileBytes;

class CatalogueReloadTest : public testing::AppFixture {
 protected:
  // Every row's text as the list shows it, with the table's names.
  void ExpectRowsShowTheTable() {
    const FileParameterTable& table = app.fileParameterTable;
    ASSERT_EQ(view.rows.size(), 473u);
    for (int row = 0; row < 473; ++row) {
      const ParameterEntry& entry = row < 6 ? table.singles[row] : table.pairs[row - 6];
      EXPECT_EQ(view.rows[row].text, FormatListRow(entry, table.maxNameLength)) << "row " << row;
    }
  }
};

TEST_F(CatalogueReloadTest, ACatalogueChangedBetweenTwoOpensIsSeenByTheSecond) {
  const std::string path = WriteParameterFile(SyntheticParameterImage());
  WriteCatalogue("LP1=" + Gbk("旧名 // 旧说明") + "\r\nLP[2]=Old\r\n");
  OpenFile(path);
  ASSERT_TRUE(view.messages.empty());
  EXPECT_EQ(app.fileParameterTable.singles[0].name, Gbk("旧名"));
  EXPECT_EQ(app.fileParameterTable.pairs[1].name, "Old");
  EXPECT_EQ(app.fileParameterTable.pairs[2].name, "LP[3]");
  ExpectRowsShowTheTable();

  Run(Command::kDetach);
  WriteCatalogue("LP1=" + Gbk("新的名字 // 新说明") + "\r\nLP[3]=Third\r\n");
  OpenFile(path);
  ASSERT_TRUE(view.messages.empty());
  const FileParameterTable& table = app.fileParameterTable;
  EXPECT_EQ(table.singles[0].name, Gbk("新的名字"));
  EXPECT_EQ(table.singles[0].comment, Gbk("新说明"));
  EXPECT_EQ(table.pairs[1].name, "LP[2]");  // gone from the catalogue: named by its key
  EXPECT_EQ(table.pairs[2].name, "Third");
  EXPECT_EQ(table.maxNameLength, 8);  // the new, longer first name
  ExpectRowsShowTheTable();
  EXPECT_EQ(HoverComment(app, 0), Gbk("新说明"));
}

TEST_F(CatalogueReloadTest, OpeningNamesEveryRowAsThePerKeyReaderDoes) {
  // The catalogue late in the file, written the way people write it: cases,
  // blanks, quotes, repeated keys and a second section of the same name.
  std::string later;
  std::string lines;
  for (int j = 1; j <= 467; j += 3) {
    const std::string key = j % 2 ? PairCatalogueKey(j) : "lp[" + std::to_string(j) + "]";
    lines += "  " + key + " = \"" + Gbk("参数") + std::to_string(j) + " // " + Gbk("说明") +
             std::to_string(j) + "\"\r\n";
    lines += PairCatalogueKey(j) + "=ignored\r\n";
    later += PairCatalogueKey(j + 1) + "=ignored\r\n";
  }
  lines += "LP6=" + Gbk("第六") + "//\r\n; LP5=commented out\r\n";
  WriteFileBytes(SettingsFile(),
                 "[base]\r\nLP1=other section\r\n" + std::string(20000, ';') + "\r\n[ " +
                     Gbk("adjustparam命名") + " ]\r\n" + lines + "[" + Gbk("AdjustParam命名") +
                     "]\r\n" + later);
  OpenFile(WriteParameterFile(SyntheticParameterImage()));
  ASSERT_EQ(view.rows.size(), 473u);
  const FileParameterTable& table = app.fileParameterTable;
  for (int i = 1; i <= 6; ++i) {
    const CatalogueEntry expected = ReadParameterCatalogueEntry(SettingsFile(), SingleCatalogueKey(i));
    EXPECT_EQ(table.singles[i - 1].name, expected.name) << "single " << i;
    EXPECT_EQ(table.singles[i - 1].comment, expected.comment) << "single " << i;
  }
  for (int j = 1; j <= 467; ++j) {
    const CatalogueEntry expected = ReadParameterCatalogueEntry(SettingsFile(), PairCatalogueKey(j));
    EXPECT_EQ(table.pairs[j - 1].name, expected.name) << "pair " << j;
    EXPECT_EQ(table.pairs[j - 1].comment, expected.comment) << "pair " << j;
  }
  EXPECT_EQ(table.pairs[3].name, Gbk("参数4"));
  EXPECT_EQ(table.pairs[3].comment, Gbk("说明4"));
  EXPECT_EQ(table.pairs[4].name, "LP[5]");
  EXPECT_EQ(table.singles[4].name, "LP5");
  EXPECT_EQ(table.singles[5].name, Gbk("第六"));
}

}  // namespace
}  // namespace tarnwick
