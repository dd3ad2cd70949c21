// On Windows the core holds a path in GBK: a name that GBK cannot hold would,
// in a lossy form, name another file, so the core refuses it.
#include <gtest/gtest.h>

#include <string>

#include "shell/settings.hpp"
#include "support/app_fixture.hpp"
#include "support/gbk_literal.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;

class FilePathsTest : public testing::AppFixture {};

TEST_F(FilePathsTest, APathWithoutAGbkFormIsRefusedByTheCoreWithItsMessage) {
  // U+1F600 has no GBK form: the program could neither open nor remember it.
  const std::string chosen = programDirectory.path() + "/\xF0\x9F\x98\x80/AdjustParam.dat";
  view.openFileAnswersAsSystem.push_back(chosen);
  const Outcome outcome = Run(Command::kOpen);
  EXPECT_TRUE(outcome.failed());
  ASSERT_EQ(view.messages.size(), 1u);
  // The path shows with "?" where a character has no GBK form.
  const std::string prefix = Gbk("文件路径中有本程序无法处理的字符，请将文件放到其他文件夹后重试：") +
                             programDirectory.path() + "/?";
  const std::string suffix = "?/AdjustParam.dat";
  EXPECT_EQ(view.messages[0].substr(0, prefix.size()), prefix);
  EXPECT_TRUE(view.messages[0].ends_with(suffix)) << view.messages[0];
  EXPECT_EQ(app.openFileDialog.chosenPath, "");
  EXPECT_EQ(ReadProfileString(SettingsFile(), "base", "Adjust_Pach"), "");
  // Back at no source: opening and attaching work again.
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_TRUE(view.IsEnabled(Command::kOpen));
  EXPECT_TRUE(view.IsEnabled(Command::kAttach));
  EXPECT_FALSE(view.IsEnabled(Command::kDetach));
}

}  // namespace
}  // namespace tarnwick
