/*
 * Tests the file layer's File type and its whole-file helpers against real files in a temporary
 * directory. Each test writes its starting bytes with the support helpers, drives File's open,
 * seek, read, write, flush and close or one of CreateNewFile, ReplaceFileContents and
 * ReadWholeFile, and then reads the result back through the support helpers rather than the layer
 * under test. The fault tests create a FileFaults object, which records the file operations the
 * layer performs while it lives and can be armed to make the nth one fail. The replace test first
 * records one clean replace and then fails each of its steps in turn.
 */
#include "shell/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "support/file_faults.hpp"
#include "support/gbk_literal.hpp"
#include "support/temp_dir.hpp"
#include "support/this_process.hpp"

namespace tarnwick {
namespace {

using testing::Gbk;
using testing::MakeDirectory;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Returns the file's contents through ReadAll. A failed read is recorded as a non-fatal failure
// carrying the layer's reason, so callers compare only the returned bytes.
std::string ReadAllOf(File& file) {
  std::string bytes;
  const Status read = file.ReadAll(&bytes);
  EXPECT_TRUE(read.ok()) << read.reason();
  return bytes;
}

TEST(FilesTest, OpenExistingReadsSeeksAndWritesInPlace) {
  TempDir dir;
  const std::string path = dir.File("AdjustParam.dat");
  WriteFileBytes(path, "0123456789");
  Status result;
  File file = File::OpenExisting(path, &result);
  ASSERT_TRUE(file.IsOpen()) << result.reason();
  // Seek takes an absolute offset from the start: after Seek(4), the next four bytes of
  // "0123456789" are "4567".
  ASSERT_TRUE(file.Seek(4));
  char buffer[4];
  EXPECT_EQ(file.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "4567");
  ASSERT_TRUE(file.Seek(8));
  EXPECT_EQ(file.Read(buffer, 4), 2);  // short at the end
  // Seeking past the end is allowed; only the following read shows that nothing is there.
  ASSERT_TRUE(file.Seek(20));
  EXPECT_EQ(file.Read(buffer, 4), 0);  // beyond the end
  ASSERT_TRUE(file.Seek(2));
  ASSERT_TRUE(file.Write("ab", 2).ok());
  ASSERT_TRUE(file.Flush().ok());
  // ReadAll gives the whole file from its first byte. Reading from the position after the write at
  // offset 2 would give "456789" instead.
  EXPECT_EQ(ReadAllOf(file), "01ab456789");
  // A negative offset is refused.
  EXPECT_FALSE(file.Seek(-1));
  EXPECT_TRUE(file.Close().ok());
  EXPECT_FALSE(file.IsOpen());
  // The bytes read outside File after Close match what ReadAll saw, so the flushed write reached
  // the disk.
  EXPECT_EQ(ReadFileBytes(path), "01ab456789");
}

TEST(FilesTest, TheFileStaysReadableAndWritableByOthersWhileOpen) {
  TempDir dir;
  const std::string path = dir.File("AdjustParam.dat");
  WriteFileBytes(path, "abcd");
  File file = File::OpenExisting(path);
  ASSERT_TRUE(file.IsOpen());
  // A second OpenExisting on the same path succeeds while the first File is still open, so opening
  // takes no exclusive hold on the file.
  File second = File::OpenExisting(path);
  EXPECT_TRUE(second.IsOpen());
  EXPECT_EQ(ReadFileBytes(path), "abcd");
}

TEST(FilesTest, ANotOpenFileFailsEveryOperation) {
  File none;
  char buffer[4];
  EXPECT_FALSE(none.IsOpen());
  EXPECT_FALSE(none.Seek(0));
  // A read on a File that is not open returns -1. This is distinct from the 0 that means end of
  // file.
  EXPECT_EQ(none.Read(buffer, 4), -1);
  EXPECT_FALSE(none.Write("x", 1).ok());
  EXPECT_FALSE(none.Flush().ok());
  // ReadAll must clear its output even when it fails; the text placed here beforehand shows that
  // nothing is left over.
  std::string bytes = "left over";
  const Status read = none.ReadAll(&bytes);
  EXPECT_FALSE(read.ok());
  EXPECT_FALSE(read.reason().empty());  // a failure always says why
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(none.Close().ok());  // no effect
  // Close can be repeated: a second call on a File that is not open still succeeds.
  EXPECT_TRUE(none.Close().ok());
}

TEST(FilesTest, OpeningAMissingFileOrADirectorySaysWhy) {
  TempDir dir;
  Status result;
  File missing = File::OpenExisting(dir.File("nothing.dat"), &result);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(result.ok());
  // A missing file is reported as IsNotFound and still carries a non-empty reason.
  EXPECT_TRUE(result.IsNotFound());
  EXPECT_FALSE(result.reason().empty());

  // A directory exists but is not a file to open. This test asks only that the open fails, not
  // which kind of failure it is.
  File directory = File::OpenExisting(dir.path(), &result);
  EXPECT_FALSE(directory.IsOpen());
  EXPECT_FALSE(result.ok());
}

TEST(FilesTest, PathsWithChineseNamesWork) {
  TempDir dir;
  // Gbk turns the literal into its GBK bytes, so the folder name (with its inner space) and the
  // file name reach the layer as GBK text.
  const std::string folder = dir.File(Gbk("三国志 游戏"));
  MakeDirectory(folder);
  const std::string path = JoinPath(folder, Gbk("参数.dat"));
  ASSERT_TRUE(CreateNewFile(path, "xyz").ok());
  EXPECT_TRUE(FileExists(path));
  File file = File::OpenExisting(path);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(ReadAllOf(file), "xyz");
}

TEST(FilesTest, CreateNewFileNeverReplaces) {
  TempDir dir;
  const std::string path = dir.File("AdjustParam.dat.bak");
  // The second call finds the path taken and fails rather than overwriting it, so "first" stays.
  ASSERT_TRUE(CreateNewFile(path, "first").ok());
  const Status second = CreateNewFile(path, "second");
  EXPECT_FALSE(second.ok());
  EXPECT_FALSE(second.reason().empty());
  EXPECT_EQ(ReadFileBytes(path), "first");
}

TEST(FilesTest, ReplaceFileContentsReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("copy.dat");
  ASSERT_TRUE(ReplaceFileContents(path, "one").ok());
  ASSERT_TRUE(ReplaceFileContents(path, "two!").ok());
  EXPECT_EQ(ReadFileBytes(path), "two!");
  // Counting directory entries shows that the replace left no temporary file behind: only copy.dat
  // may remain.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(testing::NativePath(dir.path()))) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// The name ReplaceFileContents tries first for its temporary file.
std::string FirstTemporaryName(const std::string& path) {
  // Builds the target path, ".~", this process's id and ".tmp". For example, San12.ini in process
  // 1234 gives San12.ini.~1234.tmp.
  return path + ".~" + std::to_string(testing::ThisProcessId()) + ".tmp";
}

// What already stands at the temporary file's name belongs to someone else:
// it is neither written through nor moved into place.
TEST(FilesTest, ReplaceLeavesAFileAtTheTemporaryNameAlone) {
  TempDir dir;
  const std::string path = dir.File("San12.ini");
  WriteFileBytes(path, "old");
  // This file already holds that name, so the replace must neither write into it nor move it onto
  // San12.ini.
  WriteFileBytes(FirstTemporaryName(path), "someone else's");
  ASSERT_TRUE(ReplaceFileContents(path, "new").ok());
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(ReadFileBytes(FirstTemporaryName(path)), "someone else's");
}

TEST(FilesTest, ReplaceNeverFollowsALinkAtTheTemporaryName) {
  TempDir dir;
  const std::string path = dir.File("San12.ini");
  const std::string victim = dir.File("victim.txt");
  WriteFileBytes(path, "old");
  WriteFileBytes(victim, "untouched");
  std::error_code error;
  // The link at the temporary name points at victim.txt, so a write through it would change
  // victim's bytes.
  std::filesystem::create_symlink(testing::NativePath(victim),
                                  testing::NativePath(FirstTemporaryName(path)), error);
  // If creating the link reports an error or yields no link, the system is taken as one without
  // symbolic links and the test is skipped.
  if (error || !std::filesystem::is_symlink(testing::NativePath(FirstTemporaryName(path)))) {
    GTEST_SKIP() << "this system makes no symbolic links";
  }
  ASSERT_TRUE(ReplaceFileContents(path, "new").ok());
  EXPECT_EQ(ReadFileBytes(victim), "untouched");
  EXPECT_EQ(ReadFileBytes(path), "new");
  // The target must end as a regular file, not as the link moved into its place.
  EXPECT_FALSE(std::filesystem::is_symlink(testing::NativePath(path)));
}

TEST(FilesTest, WritesIntoAMissingDirectoryFail) {
  TempDir dir;
  // The parent directory "missing" is never created, so both writes fail, and the read fails and
  // is classed as not-found.
  const std::string path = JoinPath(dir.File("missing"), "x.dat");
  EXPECT_FALSE(ReplaceFileContents(path, "x").ok());
  EXPECT_FALSE(CreateNewFile(path, "x").ok());
  std::string bytes;
  const Status read = ReadWholeFile(path, &bytes);
  EXPECT_FALSE(read.ok());
  EXPECT_TRUE(read.IsNotFound());
}

TEST(FilesTest, FileExistsIsFalseForDirectoriesAndMissingFiles) {
  TempDir dir;
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.File("none")));
}

TEST(FilesTest, ProgramDirectoryIsTheTestProgramsDirectory) {
  const std::string directory = ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  // The directory comes back without a trailing separator.
  EXPECT_NE(directory.back(), PathSeparator());
  EXPECT_TRUE(std::filesystem::is_directory(testing::NativePath(directory)));
}

TEST(FilesTest, DirectoryPartAndJoin) {
  EXPECT_EQ(JoinPath("a", "b"), std::string("a") + PathSeparator() + "b");
  // JoinPath adds no second separator when the first part already ends in one.
  EXPECT_EQ(JoinPath(std::string("a") + PathSeparator(), "b"), std::string("a") + PathSeparator() + "b");
}

TEST(FilesFaultTest, AWriteThatMakesNoProgressIsAnErrorNotARetry) {
  TempDir dir;
  const std::string path = dir.File("p.dat");
  WriteFileBytes(path, "0123");
  File file = File::OpenExisting(path);
  ASSERT_TRUE(file.IsOpen());
  testing::FileFaults faults;
  // Arms a fault that makes a write operation make no progress. Write must then return an error
  // rather than retry, and fired() at the end confirms the armed fault was reached.
  faults.FailNth(1, FileOperation::kWriteNoProgress);
  const Status written = file.Write("ab", 2);
  EXPECT_FALSE(written.ok());
  EXPECT_FALSE(written.reason().empty());
  EXPECT_TRUE(faults.fired());
}

TEST(FilesFaultTest, AFailingCloseSaysSoAndStillClosesTheFile) {
  TempDir dir;
  const std::string path = dir.File("p.dat");
  WriteFileBytes(path, "0123");
  File file = File::OpenExisting(path);
  testing::FileFaults faults;
  faults.FailNth(1, FileOperation::kClose);
  // Even when the close operation fails, the File counts as closed afterwards, so the next Close
  // has nothing to do and succeeds.
  const Status closed = file.Close();
  EXPECT_FALSE(closed.ok());
  EXPECT_FALSE(closed.reason().empty());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.Close().ok());  // nothing left to close
}

TEST(FilesFaultTest, EveryFailingStepOfAReplaceLeavesTheOldFileWholeOrTheNewOne) {
  TempDir dir;
  const std::string path = dir.File("San12.ini");
  // Count the steps of one replace, then fail each in turn.
  WriteFileBytes(path, "old");
  std::vector<FileOperation> steps;
  {
    testing::FileFaults counting;
    // With nothing armed, FileFaults only records; one clean replace yields the list of steps to
    // fail one by one.
    ASSERT_TRUE(ReplaceFileContents(path, "new").ok());
    steps = counting.seen();
  }
  const auto rename = std::find(steps.begin(), steps.end(), FileOperation::kRename);
  ASSERT_NE(rename, steps.end());
  // This is the 1-based position of the rename among the recorded steps. If the rename is the
  // fifth operation seen, renameStep is 5, and failing step 6 or later must leave "new" in place.
  const std::size_t renameStep = static_cast<std::size_t>(rename - steps.begin()) + 1;
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    // Each round restores "old" first, so a round's outcome depends only on the step it fails.
    WriteFileBytes(path, "old");
    testing::FileFaults faults;
    // FailNth with only a count fails the nth operation of whatever kind.
    faults.FailNth(static_cast<int>(n));
    const Status replaced = ReplaceFileContents(path, "new");
    SCOPED_TRACE("step " + std::to_string(n) + " (operation " +
                 std::to_string(static_cast<int>(steps[n - 1])) + ")");
    EXPECT_FALSE(replaced.ok()) << "a failed step is reported";
    EXPECT_FALSE(replaced.reason().empty());
    // A step after the rename (making it durable) fails with the new bytes in
    // place; any step before it leaves the old ones.
    EXPECT_EQ(ReadFileBytes(path), n > renameStep ? "new" : "old");
    // Whichever step fails, the temporary file must be gone afterwards, leaving San12.ini as the
    // single entry.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(testing::NativePath(dir.path()))) {
      ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
  }
}

}  // namespace
}  // namespace tarnwick
