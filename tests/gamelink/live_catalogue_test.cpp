// The catalogue as the attach handler reads it: once per attach, afresh
// each time.
#include <gtest/gtest.h>

#include "controller/commands.hpp"
#include "support/gbk_literal.hpp"
#include "support/live_fixture.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::SyntheticParameterImage;

// Uses LiveFixture unchanged.
class LiveCatalogueTest : public testing::LiveFixture {};

TEST_F(LiveCatalogueTest, ACatalogueChangedBetweenTwoAttachesIsSeenByTheSecond) {
  StartGame(SyntheticParameterImage());
  // Text before "//" becomes the name and text after it the comment, with the surrounding spaces
  // dropped, as the expected names show.
  WriteCatalogue("LP6=" + Gbk("旧名 // 旧说明") + "\r\nLP[467]=Old\r\n");
  Attach();
  ASSERT_EQ(view.rows.size(), 468u);
  EXPECT_EQ(app.liveParameterTable.singles[5].name, Gbk("旧名"));
  EXPECT_EQ(app.liveParameterTable.pairs[466].name, "Old");

  Run(Command::kDetach);
  // The second catalogue drops LP[467] and adds a lower-case lp[1]. The second attach must read
  // the file again rather than reuse the first attach's table.
  WriteCatalogue("LP6=" + Gbk("新名 // 新说明") + "\r\nlp[1]=First\r\n");
  Attach();
  ASSERT_TRUE(view.messages.empty());
  ASSERT_EQ(view.rows.size(), 468u);
  const LiveParameterTable& table = app.liveParameterTable;
  EXPECT_EQ(table.singles[5].name, Gbk("新名"));
  EXPECT_EQ(table.singles[5].comment, Gbk("新说明"));
  EXPECT_EQ(table.pairs[0].name, "First");
  // A pair with no catalogue entry falls back to its key as its name.
  EXPECT_EQ(table.pairs[466].name, "LP[467]");
  EXPECT_EQ(view.rows[1].text.substr(0, 5), "First");
  // Row 0 is single 6, so pair j is row j, and the last pair is row 467.
  EXPECT_EQ(view.rows[468 - 1].text.substr(0, 7), "LP[467]");
}

}  // namespace
}  // namespace tarnwick
