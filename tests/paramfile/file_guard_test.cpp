// What guards the parameter file in every front end: a read-only file is
// opened for reading and never written, a file replaced while the backup is
// made is refused, a backup that may be another file's is said, and a backup
// not made durable counts as not made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "paramfile/parameter_file.hpp"
#include "shell/files.hpp"
#include "support/app_fixture.hpp"
#include "support/file_faults.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::FileFaults;
using testing::Int32At;
using testing::MakeDirectory;
using testing::NativePath;
using testing::ReadFileBytes;
using testing::SyntheticParameterImage;
using testing::WithInt32At;
using testing::WriteFileBytes;

class FileGuardTest : public testing::AppFixture {
 protected:
  // Opens `path` and makes LP1 = 77 pending.
  void OpenAndEdit(const std::string& path) {
    OpenFile(path);
    ASSERT_EQ(app.listRows.size(), 473u);
    view.Select({0});
    view.editAnswers.push_back(Confirm("77"));
    DoubleClick();
    ASSERT_EQ(app.pendingEdits.size(), 1u);
    view.messages.clear();
  }
};

TEST_F(FileGuardTest, AFileMarkedReadOnlyIsReadButNeverWrittenWhoeverRunsTheProgram) {
  const std::string path = WriteParameterFile(WithInt32At(SyntheticParameterImage(), 8, 5));
  std::filesystem::permissions(NativePath(path), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
  OpenAndEdit(path);
  EXPECT_EQ(app.listRows[0].entry.value, 77);
  EXPECT_FALSE(app.openFileSlots.parameterFile.IsWritable());

  const Outcome saved = Run(Command::kSave);
  EXPECT_TRUE(saved.failed());
  EXPECT_EQ(saved.message, TextId::kMsgFileReadOnly);
  EXPECT_EQ(OutcomeMessage(saved).find(FormatText(TextId::kMsgFileReadOnly, {path})), 0u);
  EXPECT_TRUE(saved.showsReason);
  EXPECT_FALSE(saved.cause.reason().empty());
  EXPECT_EQ(app.pendingEdits.size(), 1u) << "the edit stays pending";
  EXPECT_EQ(Int32At(ReadFileBytes(path), 8), 5);
  EXPECT_FALSE(FileExists(DirectoryPart(path) + "AdjustParam.dat.bak")) << "no backup for a refused save";
  std::filesystem::permissions(NativePath(path), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

TEST_F(FileGuardTest, OnlyAsMuchAsTheTableNeedsIsRead) {
  std::string large = SyntheticParameterImage();
  large.resize(4 << 20, '\x7f');
  const std::string path = WriteParameterFile(large);
  const LoadedParameterFile loaded =
      LoadParameterFile(SettingsFile(), path, app.gameTarget.layouts.front(), false);
  ASSERT_TRUE(loaded.content.has_value());
  EXPECT_EQ(loaded.content->size(), 3768u);
  EXPECT_EQ(ParameterTableExtent(app.gameTarget.layouts.front()), 3768);
  EXPECT_EQ(loaded.table.pairs.back().value, Int32At(SyntheticParameterImage(), 3764));
  EXPECT_EQ(loaded.openedFacts.length, 4 << 20);
}

TEST_F(FileGuardTest, AFolderIsNoParameterFile) {
  const std::string folder = programDirectory.File("game");
  MakeDirectory(folder);
  Status why;
  EXPECT_FALSE(File::OpenExisting(folder, &why).IsOpen());
  EXPECT_FALSE(why.ok());
  EXPECT_FALSE(File::OpenForReading(folder, &why).IsOpen());
  EXPECT_FALSE(why.ok());
}

// Replaces the parameter file by another one the first time the backup's
// bytes are flushed: the moment between the guard and the first write.
class ReplaceDuringBackup final : public FileFaultInjector {
 public:
  ReplaceDuringBackup(std::string path, std::string replacement)
      : path_(std::move(path)), replacement_(std::move(replacement)) {
    SetFileFaultInjector(this);
  }
  ~ReplaceDuringBackup() override { SetFileFaultInjector(nullptr); }
  bool Fails(FileOperation operation) override {
    if (operation == FileOperation::kFlush && !done_) {
      done_ = true;
      SetFileFaultInjector(nullptr);
      const std::string other = path_ + ".new";
      WriteFileBytes(other, replacement_);
      std::error_code error;
      std::filesystem::rename(NativePath(other), NativePath(path_), error);
      replaced_ = !error;
      SetFileFaultInjector(this);
    }
    return false;
  }
  // False where the system does not let a file that is open be replaced
  // (Windows), which is its own guard.
  bool replaced() const { return replaced_; }

 private:
  bool replaced_ = false;
  std::string path_;
  std::string replacement_;
  bool done_ = false;
};

TEST_F(FileGuardTest, AFileReplacedWhileTheBackupIsMadeIsNotWritten) {
  const std::string path = WriteParameterFile(SyntheticParameterImage());
  OpenAndEdit(path);
  const std::string replacement = WithInt32At(SyntheticParameterImage(), 8, 1234);
  Outcome saved;
  bool replaced = false;
  {
    ReplaceDuringBackup replace(path, replacement);
    saved = Run(Command::kSave);
    replaced = replace.replaced();
  }
  if (!replaced) GTEST_SKIP() << "this system does not let the open file be replaced";
  EXPECT_TRUE(saved.failed());
  EXPECT_EQ(saved.message, TextId::kMsgParameterFileChanged);
  EXPECT_EQ(ReadFileBytes(path), replacement) << "the new file is left alone";
  EXPECT_EQ(app.pendingEdits.size(), 1u);
}

TEST_F(FileGuardTest, ABackupWhoseFolderCannotBeSyncedIsAFailedBackup) {
  const std::string path = WriteParameterFile(SyntheticParameterImage());
  OpenAndEdit(path);
  Outcome saved;
  bool fired = false;
  {
    FileFaults faults;
    faults.FailNth(1, FileOperation::kSyncDirectory);
    saved = Run(Command::kSave);
    fired = faults.fired();
  }
  if (!fired) GTEST_SKIP() << "this system makes a rename durable without a folder sync";
  EXPECT_TRUE(saved.failed());
  EXPECT_EQ(saved.message, TextId::kMsgCannotCreateBackup);
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
  EXPECT_EQ(app.pendingEdits.size(), 1u);
}

TEST_F(FileGuardTest, ABackupThatMayBeAnotherFilesIsSaidWhenSaving) {
  struct Case {
    std::string name;
    bool backupStands;
    bool warned;
  };
  const Case cases[] = {
      {"mod.dat", true, true},
      {"mod.dat", false, false},           // the backup is made now, from this file
      {"AdjustParam.dat", true, false},    // the backup's own file
      {"adjustparam.DAT", true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.backupStands ? " beside a backup" : ""));
    const std::string folder = "case" + std::to_string(++n);
    const std::string path = WriteParameterFile(SyntheticParameterImage(), folder, c.name);
    const std::string backup = DirectoryPart(path) + "AdjustParam.dat.bak";
    if (c.backupStands) WriteFileBytes(backup, WithInt32At(SyntheticParameterImage(), 12, 3));
    OpenAndEdit(path);
    const Outcome saved = Run(Command::kSave);
    EXPECT_TRUE(saved.done());
    const std::string warning = FormatText(TextId::kMsgBackupMayBelongElsewhere, {backup});
    EXPECT_EQ(std::count(view.messages.begin(), view.messages.end(), warning), c.warned ? 1 : 0);
    EXPECT_EQ(Int32At(ReadFileBytes(path), 8), 77);
    // A later save of the same file says nothing more: the backup is this
    // session's own, or the player has been told.
    view.editAnswers.push_back(Confirm("78"));
    DoubleClick();
    EXPECT_TRUE(Run(Command::kSave).done());
    EXPECT_EQ(std::count(view.messages.begin(), view.messages.end(), warning), c.warned ? 1 : 0);
    EXPECT_EQ(Int32At(ReadFileBytes(path), 8), 78);
    Run(Command::kDetach);
  }
}

}  // namespace
}  // namespace tarnwick
