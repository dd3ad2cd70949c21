// The Windows front end in live mode, against the stand-in game running as a
// second process: attaching with F6 and the memory-items dialog, with what
// the dialog writes checked from the game's own side.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "process/process_memory.hpp"
#include "gui_driver.hpp"
#include "shell/app.hpp"
#include "support/gbk_literal.hpp"
#include "support/renamed_standin.hpp"
#include "support/standin_process.hpp"
#include "support/temp_dir.hpp"
#include "ui/win32/memory_items_dialog.hpp"
#include "ui/win32/menus.hpp"
#include "ui/win32/wide_text.hpp"

namespace tarnwick::testing {
namespace {

// Row 0's stored value in live mode is this address; the rows after it follow at 8-byte steps.
constexpr TargetAddress kAnchor = 0x035F9BF0;  // single 6, row 0 in live mode

// An item reads as enabled unless its state has the grayed or disabled bit set. GetMenuState
// returns -1 for an item that does not exist, and -1 has every bit set, so a missing item reads as
// disabled.
bool MenuEnabled(HMENU menu, Command command) {
  return !(GetMenuState(menu, win32::CommandId(command), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

// Reads the current text of the dialog control whose identifier is `id`.
std::wstring BoxText(HWND dialog, int id) { return win32::WindowText(GetDlgItem(dialog, id)); }

class LiveWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standin.problem().empty()) << standin.problem();
    ASSERT_TRUE(window.Create(app));
    // F6 reaches this test's own copy of the stand-in only, never a game
    // (or another stand-in) that runs on the machine as San12.exe.
    app.gameTarget.processName = standin.name();
    app.gameTarget.chosenProcessId = standin.process().id();
    window.Show(SW_SHOWNORMAL);
    // Messages left over from creating and showing the window are handled before a test starts
    // pressing keys.
    DispatchPendingMessages();
  }

  // REQUIRES: SetUp found the stand-in running.
  StandinProcess& game() { return standin.process(); }

  void TearDown() override {
    // A test that closed the window itself leaves no handle behind, so only a window still alive
    // is destroyed.
    if (window.window()) DestroyWindow(window.window());
    DispatchPendingMessages();
  }

  RenamedStandin standin{"San12-gui-"};
  TempDir programDirectory;
  std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  win32::MainWindow window;
  App app{window, *memory, programDirectory.path()};
};

TEST_F(LiveWindowTest, F6ListsTheRunningGamesParameters) {
  EXPECT_TRUE(PressAccelerator(window, VK_F6, false));
  EXPECT_EQ(app.gameTarget.processId, game().id());
  // The list and the window agree on 468 rows, each 8 bytes past the one before: row 467 is at
  // kAnchor + 467 * 8 = kAnchor + 3736.
  ASSERT_EQ(window.RowCount(), 468);
  ASSERT_EQ(SendMessageW(window.list(), LVM_GETITEMCOUNT, 0, 0), 468);
  EXPECT_EQ(window.RowStoredValue(0), static_cast<std::int32_t>(kAnchor));
  EXPECT_EQ(window.RowStoredValue(1), static_cast<std::int32_t>(kAnchor + 8));
  EXPECT_EQ(window.RowStoredValue(467), static_cast<std::int32_t>(kAnchor + 467 * 8));
  // The stand-in holds the game's known values: single 6 and pair 1. Without
  // a catalogue the names are the keys, the longest ("LP[100]") 7 bytes.
  EXPECT_EQ(ListRowText(window.list(), 0), L"LP6       1500      ");
  EXPECT_EQ(ListRowText(window.list(), 1), L"LP[1]     750      ");
  EXPECT_FALSE(MenuEnabled(window.menuBar(), Command::kOpen));
  EXPECT_TRUE(MenuEnabled(window.menuBar(), Command::kDetach));

  // Attaching again changes nothing; F7 returns to no source.
  PressAccelerator(window, VK_F6, false);
  EXPECT_EQ(window.RowCount(), 468);
  EXPECT_TRUE(PressAccelerator(window, VK_F7, false));
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_TRUE(MenuEnabled(window.menuBar(), Command::kOpen));
}

TEST_F(LiveWindowTest, F5ShowsWhatTheGameChangedSinceTheLastRead) {
  EXPECT_FALSE(MenuEnabled(window.menuBar(), Command::kRefresh));
  PressAccelerator(window, VK_F6, false);
  ASSERT_EQ(window.RowCount(), 468);
  EXPECT_TRUE(MenuEnabled(window.menuBar(), Command::kRefresh));
  ASSERT_TRUE(game().Poke(kAnchor + 16, std::string("\xE1\x10\x00\x00", 4)));  // pair 2: 4321
  EXPECT_TRUE(PressAccelerator(window, VK_F5, false));
  const std::wstring row2 = ListRowText(window.list(), 2);
  // Every row ends with three blanks, the value and six blanks: 3 + 4 + 6 = 13 characters for a
  // four-digit value.
  EXPECT_EQ(row2.substr(row2.size() - 13), L"   4321      ");
  // The status line counts the items the game changed since the last read.
  EXPECT_NE(window.StatusText().find("游戏中有 1 项已变"), std::string::npos) << window.StatusText();
}

TEST_F(LiveWindowTest, MemoryItemsDialogShowsAndWritesTheGamesValues) {
  PressAccelerator(window, VK_F6, false);
  ASSERT_EQ(window.RowCount(), 468);

  std::vector<std::wstring> shown;
  std::vector<std::wstring> afterApply;
  // The dialog has an empty caption, so the wounded-rate box is what tells it apart from other
  // captionless windows.
  ModalAnswerer dialog(
      [](HWND w) { return IsDialogWithCaption(w, L"") && GetDlgItem(w, win32::kWoundedRateBoxId); },
      [&](HWND box) {
        shown = {BoxText(box, win32::kTroopCapBoxId), BoxText(box, win32::kTroopCapCorrectionBoxId),
                 BoxText(box, win32::kWoundedRateBoxId)};
        SaveScreenshot(box, "memory_items_dialog");
        // For each box: focus it, select its whole text, then type, so that the typed text
        // replaces what the game showed.
        for (const auto& [id, text] : {std::pair{win32::kTroopCapBoxId, L"32767"},
                                       std::pair{win32::kTroopCapCorrectionBoxId, L"-7"},
                                       std::pair{win32::kWoundedRateBoxId, L"50"}}) {
          HWND edit = GetDlgItem(box, id);
          SetFocus(edit);
          SendMessageW(edit, EM_SETSEL, 0, -1);
          TypeCharacters(edit, text);
        }
        // Sent rather than posted, so the apply runs before the next line reads the boxes back.
        SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        afterApply = {BoxText(box, win32::kTroopCapBoxId),
                      BoxText(box, win32::kTroopCapCorrectionBoxId),
                      BoxText(box, win32::kWoundedRateBoxId)};
        // Posted, so the dialog closes only after this answerer has returned to its modal loop.
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
      });
  SendMessageW(window.window(), WM_COMMAND, win32::CommandId(Command::kMemoryItems), 0);
  ASSERT_EQ(dialog.answered(), 1);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"15000", L"100", L"24.99999995925"}));
  EXPECT_EQ(afterApply[0], L"32767");
  EXPECT_EQ(afterApply[1], L"-7");
  // Only a prefix is compared, because the digits after it depend on how the stored rate converts
  // back to text.
  EXPECT_EQ(afterApply[2].rfind(L"49.9999999", 0), 0u) << win32::GbkLossy(afterApply[2]);

  // Each site is read back from the game's own memory after the apply, two bytes at a time.
  for (TargetAddress site : {0x0051F1DCu, 0x0051F1E3u, 0x0051ECCCu, 0x0051ECD3u}) {
    EXPECT_EQ(game().Peek(site, 2), HexBytes("FF 7F")) << std::hex << site;
  }
  EXPECT_EQ(game().Peek(0x0051F1CC, 4), HexBytes("F9 FF FF FF"));
  EXPECT_EQ(game().Peek(0x0047924A, 1), HexBytes("4D"));
  EXPECT_EQ(game().Peek(0x00479258, 1), HexBytes("00"));
}

}  // namespace
}  // namespace tarnwick::testing
