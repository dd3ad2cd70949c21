// Restoring stock values in file mode, and where the stock image comes from.
#include "paramfile/stock_image.hpp"

#include <gtest/gtest.h>

#include "listedit/edit_commands.hpp"
#include "listedit/list_rows.hpp"
#include "paramfile/file_commands.hpp"
#include "paramfile/parameter_file.hpp"
#include "shell/sha256.hpp"
#include "shell/system_texts.hpp"
#include "support/app_fixture.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"

namespace tarnwick {
namespace {

using testing::Confirm;
using testing::Gbk;
using testing::Int32At;
using testing::ReadFileBytes;
using testing::SyntheticParameterImage;
using testing::WithInt32At;
using testing::WriteFileBytes;

// The player's file: the synthetic image with a few values changed.
std::string EditedImage() {
  // Offset 8 holds single 1 and offset 36 holds pair 1; later tests expect their stock values to
  // be 20 and 750, so both differ from stock here.
  std::string image = WithInt32At(SyntheticParameterImage(), 8, 99);  // single 1
  return WithInt32At(std::move(image), 36, 5);                        // pair 1
}

// Each test first decides which image counts as stock, through TrustSyntheticImage or by setting
// app.stockImage itself, and only then opens the edited file.
class StockImageTest : public testing::AppFixture {
 protected:
  // The tests stand the synthetic image in for the stock one, under its own
  // digest, through the same settings the shipped digest goes through.
  void TrustSyntheticImage() { app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""}; }

  // Returns the written path so a test can read the file back after saving.
  std::string OpenEdited() {
    const std::string path = WriteParameterFile(EditedImage());
    OpenFile(path);
    return path;
  }

  // Select replaces the selection, so an empty vector runs the command with no rows chosen.
  void Restore(std::vector<int> rows) {
    view.Select(std::move(rows));
    Run(Command::kRestoreStock);
  }
};

// Under the shipped digest the synthetic image is refused even when it already sits at the
// stock-copy path. The restore shows the not-found message, adds no pending edit and leaves the
// copy's offset 8 at its stock 20.
TEST_F(StockImageTest, TheSyntheticImageIsNeverTakenForTheStockFile) {
  // The shipped digest is the game's; the test image does not have it.
  ASSERT_EQ(app.stockImage.expectedDigest,
            "3c3aa9704d96ebbd975907b89003601d08dfc4feb908e32df8b903e383ad807b");
  EXPECT_FALSE(IsStockImage(app, SyntheticParameterImage()));
  WriteFileBytes(StockCopyPath(app), SyntheticParameterImage());
  OpenEdited();
  Restore({0});
  EXPECT_EQ(view.messages,
            std::vector<std::string>{Gbk("未找到原版参数文件：请先打开一次未修改过的AdjustParam.dat")});
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_EQ(Int32At(ReadFileBytes(StockCopyPath(app)), 8), 20);  // left as it was
}

// The digest is trusted, but there is no copy on disk and no built-in image. The restore shows
// kMsgNoStockImage and leaves the row text, the pending list, Save, the copy file and the
// stock-copy slot as they were.
TEST_F(StockImageTest, WithoutAVerifiedImageNothingChanges) {
  TrustSyntheticImage();
  OpenEdited();
  const std::string row0 = view.rows[0].text;
  Restore({0, 6});
  EXPECT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgNoStockImage)});
  EXPECT_EQ(view.rows[0].text, row0);
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  EXPECT_FALSE(FileExists(StockCopyPath(app)));
  EXPECT_FALSE(app.openFileSlots.stockCopy.IsOpen());
}

// A copy on disk holding the edited bytes does not match the trusted digest, so FindStockImage
// finds nothing and the restore reports kMsgNoStockImage.
TEST_F(StockImageTest, ACopyWithAWrongDigestIsRefused) {
  TrustSyntheticImage();
  WriteFileBytes(StockCopyPath(app), EditedImage());
  EXPECT_FALSE(FindStockImage(app).has_value());
  OpenEdited();
  Restore({0});
  EXPECT_EQ(view.messages, std::vector<std::string>{Text(TextId::kMsgNoStockImage)});
}

// A built-in image that matches the digest is returned directly; swapping in the edited bytes
// makes FindStockImage return nothing.
TEST_F(StockImageTest, ABuiltInImageComesFirst) {
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), SyntheticParameterImage()};
  EXPECT_EQ(FindStockImage(app), SyntheticParameterImage());
  // A built-in image that does not match is not used either.
  app.stockImage.builtIn = EditedImage();
  EXPECT_FALSE(FindStockImage(app).has_value());
}

// Opening a file whose bytes match the trusted digest writes those bytes to the stock-copy path,
// where FindStockImage then finds them.
TEST_F(StockImageTest, OpeningTheStockFileTeachesTheImage) {
  TrustSyntheticImage();
  OpenFile(WriteParameterFile(SyntheticParameterImage()));
  EXPECT_EQ(ReadFileBytes(StockCopyPath(app)), SyntheticParameterImage());
  EXPECT_EQ(FindStockImage(app), SyntheticParameterImage());
}

// The edited file itself teaches nothing, but a matching AdjustParam.dat.bak in its directory is
// enough for FindStockImage to find the image.
TEST_F(StockImageTest, TheBackupBesideAnEditedFileTeachesTheImage) {
  TrustSyntheticImage();
  const std::string path = WriteParameterFile(EditedImage());
  WriteFileBytes(DirectoryPart(path) + "AdjustParam.dat.bak", SyntheticParameterImage());
  OpenFile(path);
  EXPECT_EQ(FindStockImage(app), SyntheticParameterImage());
}

TEST_F(StockImageTest, AnEditedFileTeachesNothing) {
  TrustSyntheticImage();
  OpenEdited();
  EXPECT_FALSE(FileExists(StockCopyPath(app)));
}

// Rows are selected as {6, 0}, yet the pending edits come out as offset 8 then offset 36, each
// with its stock value. The rows show 20 and 750 while the loaded table still says 99.
TEST_F(StockImageTest, RestoringRows0And6TakesSingle1AndPair1) {
  TrustSyntheticImage();
  WriteFileBytes(StockCopyPath(app), SyntheticParameterImage());
  OpenEdited();
  ASSERT_EQ(app.fileParameterTable.singles[0].value, 99);
  Restore({6, 0});
  EXPECT_TRUE(view.messages.empty());
  const std::int32_t width = app.fileParameterTable.maxNameLength;
  EXPECT_EQ(view.rows[0].text, FormatListRow({"LP1", "", 20, 8}, width));
  EXPECT_EQ(view.rows[6].text, FormatListRow({"LP[1]", "", 750, 36}, width));
  ASSERT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_EQ(app.pendingEdits[0].location, 8);
  EXPECT_EQ(app.pendingEdits[0].value, 20);
  EXPECT_EQ(app.pendingEdits[1].location, 36);
  EXPECT_EQ(app.pendingEdits[1].value, 750);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
  EXPECT_EQ(app.sourceState.editConfirmed, 1);
  EXPECT_TRUE(app.openFileSlots.stockCopy.IsOpen());
  // The tables keep what was loaded.
  EXPECT_EQ(app.fileParameterTable.singles[0].value, 99);
}

// Pair 2 already holds 1000 in both images; restoring it still queues an edit and enables Save.
TEST_F(StockImageTest, RestoringAValueThatIsAlreadyStockStillBecomesPending) {
  TrustSyntheticImage();
  WriteFileBytes(StockCopyPath(app), SyntheticParameterImage());
  OpenEdited();
  Restore({7});  // pair 2 was never edited
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].value, 1000);
  EXPECT_TRUE(view.IsEnabled(Command::kSave));
}

// The built-in image alone is written to the copy and the slot is opened, even though no row is
// chosen and nothing becomes pending.
TEST_F(StockImageTest, WithoutASelectionTheCopyIsStillWrittenAndLoaded) {
  TrustSyntheticImage();
  app.stockImage.builtIn = SyntheticParameterImage();
  OpenEdited();
  const std::string row0 = view.rows[0].text;
  Restore({});
  EXPECT_EQ(ReadFileBytes(StockCopyPath(app)), SyntheticParameterImage());
  EXPECT_TRUE(app.openFileSlots.stockCopy.IsOpen());
  EXPECT_EQ(view.rows[0].text, row0);
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(view.IsEnabled(Command::kSave));
  EXPECT_EQ(app.sourceState.editConfirmed, 0);
}

// The dialog edit sets LP[1] to 123; restoring the same row replaces that pending entry with
// offset 36 = 750 rather than adding a second one.
TEST_F(StockImageTest, ARestoreAfterAnEditKeepsOnePendingElement) {
  TrustSyntheticImage();
  WriteFileBytes(StockCopyPath(app), SyntheticParameterImage());
  OpenEdited();
  view.Select({6});
  view.editAnswers.push_back(Confirm("123"));
  DoubleClick();
  Restore({6});
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].location, 36);
  EXPECT_EQ(app.pendingEdits[0].value, 750);
}

// The second restore rewrites the copy that is already open. Save then writes 20 and 750 into the
// edited file while the copy keeps the synthetic bytes.
TEST_F(StockImageTest, RestoringTwiceReplacesTheCopyAndSavingNeverTouchesIt) {
  TrustSyntheticImage();
  WriteFileBytes(StockCopyPath(app), SyntheticParameterImage());
  const std::string path = OpenEdited();
  Restore({0});
  Restore({6});  // the copy is open from the first run and is replaced all the same
  EXPECT_TRUE(view.messages.empty());
  Run(Command::kSave);
  EXPECT_EQ(ReadFileBytes(StockCopyPath(app)), SyntheticParameterImage());
  EXPECT_EQ(Int32At(ReadFileBytes(path), 8), 20);
  EXPECT_EQ(Int32At(ReadFileBytes(path), 36), 750);
}

}  // namespace
}  // namespace tarnwick
