// Where the Linux program keeps San12.ini and the stock copy: its own folder
// when run from where it was built or copied, the user's configuration
// folder for it when installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/program_folder_linux.hpp"
#include "support/temp_dir.hpp"

namespace tarnwick::testing {
namespace {

// The choice is made from given facts rather than the live environment. An uninstalled run keeps
// the program's folder. An installed one uses an absolute XDG_CONFIG_HOME, else an absolute home
// plus .config, with trailing slashes trimmed. It falls back to the program folder when neither is
// usable.
TEST(ProgramFolderTest, ChoosesByInstalledAndTheXdgRules) {
  struct Case {
    const char* what;
    bool installed;
    const char* xdgConfigHome;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"build tree", false, "/x/config", "/home/p", "/src/build/native/bin"},
      {"installed, XDG set", true, "/x/config", "/home/p", "/x/config/tarnwick"},
      {"installed, XDG with a trailing slash", true, "/x/config/", "/home/p", "/x/config/tarnwick"},
      {"installed, XDG unset", true, "", "/home/p", "/home/p/.config/tarnwick"},
      {"installed, XDG relative is ignored", true, "config", "/home/p", "/home/p/.config/tarnwick"},
      {"installed, home with a trailing slash", true, "", "/home/p/", "/home/p/.config/tarnwick"},
      {"installed, home is the root", true, "", "/", "/.config/tarnwick"},
      {"installed, no home at all", true, "", "", "/src/build/native/bin"},
      {"installed, relative home", true, "", "p", "/src/build/native/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramFolderFacts facts{"/src/build/native/bin", c.installed, c.xdgConfigHome, c.home};
    EXPECT_EQ(ChooseProgramFolder(facts), c.expected);
  }
}

// Builds trees under a temporary root. Native gives the platform path of a name under it, and
// Touch writes a desktop-entry file there after creating the file's parent folders.
class InstalledFolderTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) { return (NativePath(root.path()) / name).string(); }
  void Touch(const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(Native(name)).parent_path());
    WriteFileBytes(root.File(name), "[Desktop Entry]\n");
  }
  TempDir root;
};

// A writable bin folder counts as installed only once its own prefix holds share/applications with
// the program's desktop entry. A sibling folder, or the bin of another prefix, does not.
TEST_F(InstalledFolderTest, APrefixsBinWithTheDesktopEntryIsInstalled) {
  std::filesystem::create_directories(Native("usr/bin"));
  EXPECT_FALSE(IsInstalledProgramFolder(Native("usr/bin"))) << "a writable folder, no entry";
  Touch("usr/share/applications/org.tarnwick.Tarnwick.desktop");
  EXPECT_TRUE(IsInstalledProgramFolder(Native("usr/bin")));
  // The entry marks only the bin folder of its own prefix.
  std::filesystem::create_directories(Native("usr/lib"));
  EXPECT_FALSE(IsInstalledProgramFolder(Native("usr/lib")));
  std::filesystem::create_directories(Native("other/bin"));
  EXPECT_FALSE(IsInstalledProgramFolder(Native("other/bin")));
}

TEST_F(InstalledFolderTest, AFolderTheUserMayNotWriteIsInstalled) {
  // Root is not held back by mode bits, so a 0555 folder would not stop it writing and the check
  // would show nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  std::filesystem::create_directories(Native("opt/tarnwick"));
  ASSERT_EQ(::chmod(Native("opt/tarnwick").c_str(), 0555), 0);
  EXPECT_TRUE(IsInstalledProgramFolder(Native("opt/tarnwick")));
  ::chmod(Native("opt/tarnwick").c_str(), 0755);
}

TEST_F(InstalledFolderTest, MakeFoldersMakesEveryMissingParentPrivate) {
  const std::string folder = Native("config/deeper/tarnwick");
  ASSERT_TRUE(MakeFolders(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // Only the deepest folder's mode is checked, masked to its permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(MakeFolders(folder)) << "an existing folder is fine";
  Touch("file");
  // A regular file in the path makes MakeFolders return false rather than create anything.
  EXPECT_FALSE(MakeFolders(Native("file/tarnwick"))) << "a file stands in the way";
}

}  // namespace
}  // namespace tarnwick::testing
