// On Linux a file's name is the bytes it is: names that GBK cannot hold open,
// save and back up as they are, and only the settings file, which holds GBK,
// does without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "listedit/list_rows.hpp"
#include "paramfile/parameter_file.hpp"
#include "shell/files.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/settings.hpp"
#include "shell/system_texts.hpp"
#include "support/app_fixture.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::Gbk;
using testing::Int32At;
using testing::SyntheticParameterImage;

class FilePathsTest : public testing::AppFixture {};

TEST_F(FilePathsTest, NamesGbkCannotHoldOpenSaveAndBackUpAsTheyAre) {
  WriteCatalogue("");
  const struct {
    const char* name;
    std::string folder;  // the name's bytes, as the system has them
  } cases[] = {
      {"German", "stra\xC3\x9F" "e"},
      {"Korean", "\xED\x95\x9C\xEA\xB5\xAD"},
      {"Chinese with a character outside GBK", "\xE7\xA4\xBA\xE4\xBE\x8B\xF0\x9F\x98\x80"},
      {"Latin-1, which is no UTF-8", "\xE9t\xE9"},
  };
  const std::filesystem::path base(programDirectory.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = base / c.folder;
    std::filesystem::create_directory(folder);
    const std::string file = (folder / "AdjustParam.dat").string();
    testing::WriteFileBytes(PathFromSystem(file).value(), SyntheticParameterImage());
    ASSERT_TRUE(std::filesystem::is_regular_file(file));

    view.openFileAnswersAsSystem.push_back(file);
    EXPECT_FALSE(Run(Command::kOpen).failed());
    ASSERT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
    ASSERT_EQ(view.rows.size(), 473u);

    view.Select({0});
    view.editAnswers.push_back(Confirm("77"));
    DoubleClick();
    EXPECT_FALSE(Run(Command::kSave).failed());
    EXPECT_TRUE(app.pendingEdits.empty());
    // Written into the file of that name, and backed up beside it; never
    // into a file whose name lost its bytes.
    EXPECT_EQ(Int32At(testing::ReadFileBytes(PathFromSystem(file).value()), 8), 77);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "AdjustParam.dat.bak"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base), {}),
              static_cast<std::ptrdiff_t>(&c - cases) + 1 + 1)
        << "one folder per case beside the settings file, and no other";
    Run(Command::kDetach);
  }

  // The settings file holds GBK, which would name another folder: none of
  // these is remembered, and the user is told once why.
  EXPECT_EQ(ReadProfileString(SettingsFile(), "base", "Adjust_Pach"), "");
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string shown = GbkToUtf8Lossy(view.messages[0]);
  EXPECT_TRUE(shown.starts_with(GbkToUtf8Lossy(
      Gbk("这个文件夹的路径中有San12.ini无法保存的字符，下次打开文件时不会从这里开始："))))
      << shown;
  EXPECT_TRUE(shown.ends_with(cases[0].folder + "/")) << shown;

  // A folder GBK holds is remembered as before.
  const std::string held = WriteParameterFile(SyntheticParameterImage(), Gbk("游戏"));
  OpenFile(held);
  EXPECT_EQ(ReadProfileString(SettingsFile(), "base", "Adjust_Pach"), DirectoryPart(held));
}

}  // namespace
}  // namespace tarnwick
