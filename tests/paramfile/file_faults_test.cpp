// Saving and restoring with every file operation failing in turn: nothing is
// reported as done that was not done, no pending edit is lost, the backup is
// never damaged, and every value of the parameter file is its old or its new
// one, with the rest of the file unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "paramfile/parameter_file.hpp"
#include "paramfile/stock_image.hpp"
#include "shell/sha256.hpp"
#include "support/app_fixture.hpp"
#include "support/file_faults.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::FileFaults;
using testing::Int32At;
using testing::ReadFileBytes;
using testing::SyntheticParameterImage;
using testing::WithInt32At;
using testing::WriteFileBytes;

struct Edit {
  int row;
  std::int32_t value;
  std::int32_t offset;
};
// Single 1, pair 1 and pair 467, each changed from what the file holds.
const Edit kEdits[] = {{0, -1, 8}, {6, 12345, 36}, {472, 7, 3764}};

class FileFaultsTest : public testing::AppFixture {
 protected:
  // Opens a fresh copy of the synthetic file in `folder` and makes the edits
  // pending; returns its path.
  std::string OpenAndEdit(const std::string& folder) {
    const std::string path = WriteParameterFile(SyntheticParameterImage(), folder);
    OpenFile(path);
    for (const Edit& edit : kEdits) {
      view.Select({edit.row});
      view.editAnswers.push_back(Confirm(std::to_string(edit.value)));
      DoubleClick();
    }
    EXPECT_EQ(app.pendingEdits.size(), std::size(kEdits));
    view.messages.clear();
    return path;
  }

  static bool IsPending(const App& app, const Edit& edit) {
    for (const ParameterEntry& pending : app.pendingEdits) {
      if (pending.location == edit.offset) return pending.value == edit.value;
    }
    return false;
  }
};

TEST_F(FileFaultsTest, EveryFailingOperationOfASaveLeavesNothingFalseAndNothingLost) {
  const std::string original = SyntheticParameterImage();
  std::vector<FileOperation> steps;
  {
    OpenAndEdit("counting");
    FileFaults counting;
    ASSERT_TRUE(Run(Command::kSave).done());
    steps = counting.seen();
    DetachDiscarding();
  }
  ASSERT_FALSE(steps.empty());

  for (std::size_t n = 1; n <= steps.size(); ++n) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(steps.size()) +
                 " fails (kind " + std::to_string(static_cast<int>(steps[n - 1])) + ")");
    const std::string path = OpenAndEdit("fault" + std::to_string(n));
    Outcome saved;
    {
      FileFaults faults;
      faults.FailNth(static_cast<int>(n));
      saved = Run(Command::kSave);
      EXPECT_TRUE(faults.fired());
    }
    const std::string file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), original.size());
    std::string expectedElsewhere = file;
    for (const Edit& edit : kEdits) {
      const std::int32_t now = Int32At(file, edit.offset);
      EXPECT_TRUE(now == edit.value || now == Int32At(original, edit.offset))
          << "offset " << edit.offset << " holds " << now;
      // Nothing counts as saved that is not in the file, and nothing is lost.
      if (!IsPending(app, edit)) {
        EXPECT_EQ(now, edit.value) << "offset " << edit.offset << " reported saved";
      }
      expectedElsewhere = WithInt32At(expectedElsewhere, edit.offset, Int32At(original, edit.offset));
    }
    EXPECT_EQ(expectedElsewhere, original) << "a byte outside the edited values changed";
    EXPECT_EQ(app.pendingEdits.empty(), saved.done());
    if (!saved.done()) {
      EXPECT_FALSE(view.messages.empty()) << "a save that did not finish says so";
      EXPECT_TRUE(IsCommandEnabled(app, Command::kSave));
    }
    const std::string backup = DirectoryPart(path) + "AdjustParam.dat.bak";
    if (FileExists(backup)) {
      EXPECT_EQ(ReadFileBytes(backup), original) << "the backup is the file as it was";
    }
    DetachDiscarding();
  }
}

TEST_F(FileFaultsTest, EveryFailingOperationOfARestoreGivesVerifiedValuesOrNone) {
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""};
  const std::string edited = WithInt32At(SyntheticParameterImage(), 8, 99);
  const std::string path = WriteParameterFile(edited);
  OpenFile(path);
  // A verified copy from an earlier run stands beside the program.
  WriteFileBytes(StockCopyPath(app), SyntheticParameterImage());

  std::vector<FileOperation> steps;
  {
    FileFaults counting;
    view.Select({0});
    ASSERT_TRUE(Run(Command::kRestoreStock).done());
    steps = counting.seen();
  }
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(steps.size()) +
                 " fails (kind " + std::to_string(static_cast<int>(steps[n - 1])) + ")");
    app.pendingEdits.clear();
    view.messages.clear();
    Outcome restored;
    {
      FileFaults faults;
      faults.FailNth(static_cast<int>(n));
      view.Select({0});
      restored = Run(Command::kRestoreStock);
    }
    if (restored.done()) {
      ASSERT_EQ(app.pendingEdits.size(), 1u);
      EXPECT_EQ(app.pendingEdits[0].value, 20) << "the stock value, verified";
    } else {
      EXPECT_TRUE(app.pendingEdits.empty());
      EXPECT_FALSE(view.messages.empty());
    }
    // The copy beside the program is whole or absent, never torn.
    if (FileExists(StockCopyPath(app))) {
      EXPECT_EQ(ReadFileBytes(StockCopyPath(app)), SyntheticParameterImage());
    }
    EXPECT_EQ(ReadFileBytes(path), edited) << "restoring writes nothing into the file";
  }
}

}  // namespace
}  // namespace tarnwick
