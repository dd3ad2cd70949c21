// The Windows front end driven for real: the main window, its menus, list,
// hover label, dialogs and message box, created in this process and answered
// by the test from a thread timer while the code under test waits in their
// modal loops.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui_driver.hpp"
#include "paramset/set_text.hpp"
#include "shell/app.hpp"
#include "shell/build_info.hpp"
#include "shell/files.hpp"
#include "shell/settings.hpp"
#include "shell/sha256.hpp"
#include "shell/system_texts.hpp"
#include "shell/window_place.hpp"
#include "support/app_fixture.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"
#include "ui/win32/dpi.hpp"
#include "ui/win32/edit_dialog.hpp"
#include "ui/win32/fonts.hpp"
#include "ui/win32/memory_items_dialog.hpp"
#include "ui/win32/menus.hpp"
#include "ui/win32/message_box.hpp"
#include "ui/win32/set_dialogs.hpp"
#include "ui/win32/wide_text.hpp"
#include "ui/win32/wine_fonts.hpp"

namespace tarnwick::testing {
namespace {

using win32::CommandId;
using win32::Scale;
using win32::Wide;

// Rows listed for the synthetic AdjustParam.dat. The last one, row 472, stores its value at offset
// 3764.
constexpr int kRows = 473;
// Tests send WM_TIMER with this id to make the window run its hover check at once, instead of
// waiting for a real tick.
constexpr UINT_PTR kHoverTimerId = 1;

// Converts a UTF-8 source literal to GBK and widens the result, giving the wide text to compare
// with what controls show.
std::wstring W(std::string_view utf8) { return Wide(Gbk(utf8)); }

// Finds the item by command id. A missing item leaves the zeroed buffer empty, so it yields an
// empty string.
std::wstring MenuText(HMENU menu, UINT id) {
  wchar_t text[256] = {};
  GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND);
  return text;
}

std::wstring ChildText(HWND child) { return win32::WindowText(child); }

// Declared ahead because the failed-open test, above the definition, reads a message box's text.
std::wstring MessageText(HWND box);

// The children of `parent` in creation order, which is also the Tab order.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

// A place at 96 DPI as the window shows it at its DPI.
RECT Scaled(HWND window, int x, int y, int width, int height) {
  // Each edge is the scaled origin plus the scaled size, not the scaled far edge, so rounding
  // works as it does for a place given as origin and size. At 96 DPI, (50, 50, 895, 512) stays
  // 50,50 to 945,562.
  const int dpi = win32::DpiForWindow(window);
  return RECT{Scale(x, dpi), Scale(y, dpi), Scale(x, dpi) + Scale(width, dpi),
              Scale(y, dpi) + Scale(height, dpi)};
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
  // On failure it reports both places as origin and size, which is easier to compare with the
  // Scaled arguments than edges are.
  if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "place " << actual.left << "," << actual.top << " " << actual.right - actual.left << "x"
         << actual.bottom - actual.top << ", expected " << expected.left << "," << expected.top
         << " " << expected.right - expected.left << "x" << expected.bottom - expected.top;
}

// Clicks a button as the mouse would: the button takes the focus first.
void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

// Each test has a window in this process over a temporary program directory that holds a
// catalogue. `app` is built in the constructor's initialiser list, after `programDirectory`,
// `memory` and `window`, which the declaration order guarantees.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : app(window, memory, programDirectory.path()) {}

  // The catalogue is written before the window exists; it gives the names and comments that the
  // tests below look for.
  void SetUp() override {
    WriteCatalogue();
    ASSERT_TRUE(window.Create(app));
    window.Show(SW_SHOWNORMAL);
    DispatchPendingMessages();
  }

  void TearDown() override {
    // A test that closed the window leaves no handle, so only a live window is destroyed.
    if (window.window()) DestroyWindow(window.window());
    DispatchPendingMessages();
  }

  // A catalogue with Chinese names and comments for the first rows; LP[4]
  // has the thin horizontal strokes that unsmoothed hinting drops.
  void WriteCatalogue() {
    // Each line is KEY=name//comment. LP2 has an empty comment after "//", and LP[2] has no "//"
    // at all; the hover tests rely on both. LP4 has no line, so its row keeps its key as its name.
    const std::string catalogue =
        "[" + Text(TextId::kSettingsSectionCatalogue) + "]\r\n" +
        Gbk("LP1=武将寿命上限//武将寿命的最大值\r\n"
            "LP2=城池耐久系数//\r\n"
            "LP5=骨直写角次//\r\n"
            "LP6=兵粮消耗率//每回合消耗的兵粮比例\r\n"
            "LP[1]=骑兵突击伤害倍率//骑兵突击时伤害的倍率\r\n"
            "LP[2]=弓兵射程\r\n"
            "LP[3]=计略成功率修正//计略成功率的修正值\r\n"
            "LP[4]=Speed 兵件开白\r\n");
    // The catalogue goes into the settings file of the temporary program directory, in GBK with
    // CRLF line ends.
    WriteFileBytes(SettingsPath(programDirectory.path()), catalogue);
  }

  // Writes `image` (by default the synthetic AdjustParam.dat) into a folder
  // of the temporary directory and returns its path (GBK).
  std::string WriteParameterFile(const std::string& image = SyntheticParameterImage()) {
    // The folder's Chinese name puts non-ASCII characters into every path the tests open.
    const std::string folder = programDirectory.File(Gbk("游戏"));
    MakeDirectory(folder);
    const std::string path = JoinPath(folder, "AdjustParam.dat");
    WriteFileBytes(path, image);
    return path;
  }

  // Chooses `path` in the open-file dialog that Ctrl+O shows.
  void OpenWithCtrlO(const std::string& path) {
    // 0x47C is the common file dialog's file-name box. The chosen path is typed there and OK is
    // posted, so the dialog returns that path to the code under test.
    ModalAnswerer chooser(IsOpenFileDialog, [&](HWND dialog) {
      SetDlgItemTextW(dialog, 0x47C, Wide(path).c_str());
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // The second argument holds Ctrl, so this is Ctrl+O.
    EXPECT_TRUE(PressAccelerator(window, 'O', true));
    EXPECT_EQ(chooser.answered(), 1);
  }

  // Opens the synthetic file; returns its path.
  std::string OpenParameterFile() {
    const std::string path = WriteParameterFile();
    OpenWithCtrlO(path);
    return path;
  }

  bool MenuEnabled(Command command) {
    // These two commands have items only in the list's pop-up menu; every other command is on the
    // menu bar.
    HMENU menu = command == Command::kMultiEdit || command == Command::kRestoreStock
                     ? window.listPopup()
                     : window.menuBar();
    return !(GetMenuState(menu, CommandId(command), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
  }

  // Double-clicks `row` as the mouse would.
  void DoubleClickRow(int row) {
    SelectOnlyRow(window.list(), row);
    // LVM_GETITEMRECT takes the kind of rectangle it should return in `left` on input.
    RECT place{LVIR_LABEL, 0, 0, 0};
    SendMessageW(window.list(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&place));
    // The point is 4 pixels inside the row's label and halfway down it, where a double-click hits
    // that row.
    const LPARAM at = MAKELPARAM(place.left + 4, (place.top + place.bottom) / 2);
    // The button-up that follows the double-click completes the mouse sequence the list expects.
    SendMessageW(window.list(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(window.list(), WM_LBUTTONUP, 0, at);
    DispatchPendingMessages();
  }

  TempDir programDirectory;
  UntouchedProcessMemory memory;
  win32::MainWindow window;
  App app;
};

TEST_F(MainWindowTest, MenusStartInTheirStartState) {
  // One line of the start state per command: its item text, tab and accelerator included, and
  // whether it starts enabled.
  struct Item {
    Command command;
    const char* text;
    bool enabled;
  };
  const Item items[] = {
      {Command::kAttach, "Attch to San12     \tF6", true},
      {Command::kDetach, "Dettach from San12\tF7", false},
      {Command::kOpen, "打开AdjustParam.dat\tCtrl+O", true},
      {Command::kSave, "保存修改\tCtrl+S", false},
      {Command::kMemoryItems, "内存项目", true},
      {Command::kCoordinateRepair, "修复战场坐标", true},
      {Command::kMultiEdit, "多项修改", true},
      {Command::kRestoreStock, "恢复原版数据", true},
      {Command::kUndo, "撤销\tCtrl+Z", false},
      {Command::kRedo, "重做\tCtrl+Y", false},
      {Command::kFind, "查找…\tCtrl+F", false},
      {Command::kOnlyChanged, "只看修改\tCtrl+M", false},
      {Command::kRefresh, "刷新\tF5", false},
      {Command::kExportSet, "导出参数集…", false},
      {Command::kImportSet, "导入参数集…", false},
      {Command::kCompareFile, "与文件比较…", false},
      {Command::kCompareStock, "与原值比较", false},
      {Command::kAbout, "关于 Tarnwick", true},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.text);
    // Multi-edit and stock restore are looked up in the pop-up, everything else in the menu bar.
    const bool popup = item.command == Command::kMultiEdit ||
                       item.command == Command::kRestoreStock;
    HMENU menu = popup ? window.listPopup() : window.menuBar();
    const UINT state = GetMenuState(menu, CommandId(item.command), MF_BYCOMMAND);
    // -1 means the menu has no item with this command's id.
    ASSERT_NE(state, static_cast<UINT>(-1));
    EXPECT_EQ(MenuText(menu, CommandId(item.command)), W(item.text));
    // Only the grayed bit is compared with the expected enabled state; no item starts checked.
    EXPECT_EQ((state & MF_GRAYED) == 0, item.enabled);
    EXPECT_EQ(state & MF_CHECKED, 0u);
  }

  HMENU bar = window.menuBar();
  // Five menus on the bar: 文件, 其他修改, 编辑, 参数集 and 帮助.
  ASSERT_EQ(GetMenuItemCount(bar), 5);
  wchar_t top[64] = {};
  GetMenuStringW(bar, 0, top, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(top), W("文件"));
  GetMenuStringW(bar, 1, top, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(top), W("其他修改"));
  // The new commands come after the two menus above.
  GetMenuStringW(bar, 2, top, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(top), W("编辑"));
  // "编辑": undo, redo, a separator, find, "只看修改", a separator, refresh.
  HMENU edit = GetSubMenu(bar, 2);
  ASSERT_EQ(GetMenuItemCount(edit), 7);
  EXPECT_EQ(GetMenuItemID(edit, 0), CommandId(Command::kUndo));
  EXPECT_EQ(GetMenuItemID(edit, 1), CommandId(Command::kRedo));
  EXPECT_TRUE(GetMenuState(edit, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(edit, 3), CommandId(Command::kFind));
  EXPECT_EQ(GetMenuItemID(edit, 4), CommandId(Command::kOnlyChanged));
  EXPECT_TRUE(GetMenuState(edit, 5, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(edit, 6), CommandId(Command::kRefresh));
  // "参数集", after "编辑": export, import, a separator, the two comparisons.
  GetMenuStringW(bar, 3, top, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(top), W("参数集"));
  HMENU sets = GetSubMenu(bar, 3);
  ASSERT_EQ(GetMenuItemCount(sets), 5);
  EXPECT_EQ(GetMenuItemID(sets, 0), CommandId(Command::kExportSet));
  EXPECT_EQ(GetMenuItemID(sets, 1), CommandId(Command::kImportSet));
  EXPECT_TRUE(GetMenuState(sets, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(sets, 3), CommandId(Command::kCompareFile));
  EXPECT_EQ(GetMenuItemID(sets, 4), CommandId(Command::kCompareStock));
  // "帮助", the last, holds "关于 Tarnwick" alone.
  const int last = GetMenuItemCount(bar) - 1;
  GetMenuStringW(bar, last, top, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(top), W("帮助"));
  ASSERT_EQ(GetMenuItemCount(GetSubMenu(bar, last)), 1);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, last), 0), CommandId(Command::kAbout));
  // "文件": attach, detach, separator, open, separator, save.
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(file), 6);
  EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(file, 4, MF_BYPOSITION) & MF_SEPARATOR);
  // The second menu, 其他修改, holds exactly two items.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 1)), 2);

  // Every command has a menu item of its own, whose identifier leads back to it.
  std::vector<UINT> ids;
  // Every command index from 0 to kCommandCount - 1 is checked: its id is nonzero, maps back to
  // the same command and names a real item.
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<Command>(i);
    const UINT id = CommandId(command);
    SCOPED_TRACE(i);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(win32::CommandFromId(id), command);
    const bool popup = command == Command::kMultiEdit || command == Command::kRestoreStock;
    EXPECT_NE(GetMenuState(popup ? window.listPopup() : bar, id, MF_BYCOMMAND), static_cast<UINT>(-1));
    // The count is taken before the id is added, so a match means an earlier command already uses
    // this id.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);
    ids.push_back(id);
  }

  // The check mark follows what the View is told to render.
  const UINT repair = CommandId(Command::kCoordinateRepair);
  // The check mark is set and cleared only through the View call, with no command run in between.
  window.RenderRepairChecked(true);
  EXPECT_TRUE(GetMenuState(bar, repair, MF_BYCOMMAND) & MF_CHECKED);
  window.RenderRepairChecked(false);
  EXPECT_FALSE(GetMenuState(bar, repair, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(MainWindowTest, WindowAndControlsSitAtTheirPlaces) {
  RECT frame{};
  GetWindowRect(window.window(), &frame);
  const RECT work = win32::WorkArea(nullptr);
  // The frame is moved into work-area coordinates, because the expected place is given relative to
  // the work area, which need not start at 0,0.
  OffsetRect(&frame, -work.left, -work.top);
  // The first size and place, where the work area holds them (at 150 % a
  // 1280x1024 screen does not: the window is fitted into it then).
  const RECT first = Scaled(window.window(), 50, 50, 895, 512);
  // Zero frame margins and a work area starting at 0,0 give the place the window takes when the
  // screen cannot hold the first size.
  const WindowPlace fitted = FitInWorkArea(
      WindowPlace{first.left, first.top, first.right - first.left, first.bottom - first.top},
      FrameMargins{}, WindowPlace{0, 0, work.right - work.left, work.bottom - work.top}, 0, 0);
  RECT expected{fitted.x, fitted.y, fitted.x + fitted.width, fitted.y + fitted.height};
  // Windows never makes a window larger than its screen allows.
  expected.right = std::min<LONG>(expected.right, expected.left + GetSystemMetrics(SM_CXMAXTRACK));
  expected.bottom = std::min<LONG>(expected.bottom, expected.top + GetSystemMetrics(SM_CYMAXTRACK));
  EXPECT_TRUE(SameRect(frame, expected));
  EXPECT_EQ(ChildText(window.window()), L"Tarnwick");

  // The controls at their places; the list and the label lose what the
  // window lost to the fit.
  const int lostWidth = (first.right - first.left) - (frame.right - frame.left);
  const int lostHeight = (first.bottom - first.top) - (frame.bottom - frame.top);
  // At 96 DPI the list is 888x400 at 0,32, and the label above it is 870x24 at 8,8.
  RECT list = Scaled(window.window(), 0, 32, 888, 400);
  list.right -= lostWidth;
  list.bottom -= lostHeight;
  RECT label = Scaled(window.window(), 8, 8, 870, 24);
  label.right -= lostWidth;
  EXPECT_TRUE(SameRect(PlaceInParent(window.list()), list));
  EXPECT_TRUE(SameRect(PlaceInParent(window.hoverLabel()), label));
  EXPECT_EQ(ChildText(window.hoverLabel()), W("透明标签"));

  const LONG style = GetWindowLongW(window.list(), GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  // The list must not be single-selection, because the pop-up commands act on several rows at
  // once.
  EXPECT_EQ(style & LVS_SINGLESEL, 0) << "several rows can be selected";
  // LVS_SHOWSELALWAYS keeps the selection drawn when the list loses the focus, for example while a
  // dialog is up.
  EXPECT_NE(style & LVS_SHOWSELALWAYS, 0);
}

TEST_F(MainWindowTest, ListFontDrawsAChineseCharacterTwoColumnsWide) {
  // The list's own font must be fixed-pitch by bytes for the row layout to line up.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window.list(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC dc = GetDC(window.list());
  HGDIOBJ old = SelectObject(dc, font);
  auto width = [&](const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  };
  // One column is the width of a blank; every other width is compared in whole columns.
  const LONG column = width(L" ");
  EXPECT_GT(column, 0);
  // A row's name and the blanks after it: the same byte count must take the
  // same width whatever the characters.
  EXPECT_EQ(width(W("骑兵突击")), 8 * column);
  EXPECT_EQ(width(L"LP[1]   "), 8 * column);
  EXPECT_EQ(width(L"-1234567"), 8 * column);
  SelectObject(dc, old);
  ReleaseDC(window.list(), dc);
}

// The program's fonts and the system's (menus, captions, message boxes) must
// draw every stroke. Under Wine that takes smoothing: a font whose gasp
// table asks for unsmoothed glyphs at these sizes, drawn so, loses thin
// strokes, the minus sign whole. On Windows smoothing is the user's choice
// and bitmap fonts are crisp by design, so only the minus is checked there.
TEST_F(MainWindowTest, EveryFontDrawsTheMinusSignAndThinStrokes) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  // The system's menu, message-box and caption fonts are built from the nonclient metrics, so they
  // are the fonts the system draws those parts with.
  win32::Font menu(CreateFontIndirectW(&metrics.lfMenuFont));
  win32::Font message(CreateFontIndirectW(&metrics.lfMessageFont));
  win32::Font caption(CreateFontIndirectW(&metrics.lfCaptionFont));
  const struct {
    const char* which;
    HFONT font;
  } fonts[] = {
      {"list", reinterpret_cast<HFONT>(SendMessageW(window.list(), WM_GETFONT, 0, 0))},
      {"labels and boxes", reinterpret_cast<HFONT>(SendMessageW(window.hoverLabel(), WM_GETFONT, 0, 0))},
      {"menus", menu.get()},
      {"message boxes", message.get()},
      {"captions", caption.get()},
  };
  const int dpi = win32::DpiForWindow(window.window());
  // Both the window's own fonts and the system's go through the same checks.
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.which);
    ASSERT_NE(font.font, nullptr);
    // At least the darkness of one black pixel (smoothed, a short thin line
    // is grey); the broken fonts left no trace of it at all.
    EXPECT_GE(DrawInBlackOnWhite(font.font, L"-").ink, 1.0)
        << "the minus sign is missing at " << dpi << " DPI";
    // The stroke check below applies only under Wine; on Windows only the minus sign is required.
    if (!RunningUnderWine()) continue;
    // Each character by itself: a linked font may draw some and not others.
    for (wchar_t character : W("Se兵件开白-7")) {
      EXPECT_GT(DrawInBlackOnWhite(font.font, std::wstring(1, character)).partial, 0)
          << "U+" << std::hex << static_cast<int>(character) << std::dec << " drawn unsmoothed at "
          << dpi << " DPI";
    }
  }
}

TEST_F(MainWindowTest, AcceleratorsOfDisabledItemsDoNothing) {
  // Any open-file dialog that appears is cancelled at once; the count shows whether one appeared
  // at all.
  ModalAnswerer cancel(IsOpenFileDialog,
                       [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });

  // Disabled, Ctrl+O and a direct WM_COMMAND must both be ignored, so the dialog count and the
  // source mode stay as they were.
  SetCommandEnabled(app, Command::kOpen, false);
  PressAccelerator(window, 'O', true);
  SendMessageW(window.window(), WM_COMMAND, CommandId(Command::kOpen), 0);
  EXPECT_EQ(cancel.answered(), 0);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);

  // O without Ctrl is no accelerator.
  SetCommandEnabled(app, Command::kOpen, true);
  // A plain O is not an accelerator, so the window does not take the key.
  EXPECT_FALSE(PressAccelerator(window, 'O', false));
  EXPECT_EQ(cancel.answered(), 0);

  // Enabled again, Ctrl+O shows the dialog, which the answerer cancels.
  EXPECT_TRUE(PressAccelerator(window, 'O', true));
  EXPECT_EQ(cancel.answered(), 1);
  // The cancelled dialog leaves file mode, as the menus show.
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
  EXPECT_FALSE(MenuEnabled(Command::kAttach));
  EXPECT_TRUE(MenuEnabled(Command::kDetach));

  // F7 is enabled now and returns to no source; F6 was disabled meanwhile.
  EXPECT_TRUE(PressAccelerator(window, VK_F7, false));
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(MenuEnabled(Command::kAttach));
  EXPECT_FALSE(MenuEnabled(Command::kDetach));
}

TEST_F(MainWindowTest, AFailedOpenLeavesNoSourceAndTheMenusAsAtStart) {
  const std::string path = WriteParameterFile();
  std::wstring shown;
  {
    // Another program holds the file and lets nobody else open it.
    HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The failure is expected as a 信息： message box; its text is kept and the box is closed with
    // OK.
    ModalAnswerer message([](HWND w) { return IsDialogWithCaption(w, W("信息：")); },
                          [&](HWND box) {
                            shown = MessageText(box);
                            PostMessageW(box, WM_COMMAND, IDOK, 0);
                          });
    OpenWithCtrlO(path);
    // The handle is released only after the open attempt and its message are done.
    CloseHandle(held);
    EXPECT_EQ(message.answered(), 1);
  }
  // The message must start with 无法打开文件：; whatever follows it is not checked.
  EXPECT_EQ(shown.rfind(W("无法打开文件："), 0), 0u) << win32::GbkLossy(shown);
  // A failed open leaves no rows and no source, and each menu item back in its start state.
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(MenuEnabled(Command::kAttach));
  EXPECT_TRUE(MenuEnabled(Command::kOpen));
  EXPECT_FALSE(MenuEnabled(Command::kDetach));
  EXPECT_FALSE(MenuEnabled(Command::kSave));
  // Ctrl+O works again, now that the file is free.
  OpenWithCtrlO(path);
  EXPECT_EQ(window.RowCount(), kRows);
}

TEST_F(MainWindowTest, CtrlOListsTheChosenFile) {
  // Pair 4 (row 9, value at offset 60) negative, for the screenshot.
  const std::string path = WriteParameterFile(WithInt32At(SyntheticParameterImage(), 60, -7));
  std::wstring filterShown;
  ModalAnswerer chooser(IsOpenFileDialog, [&](HWND dialog) {
    // 0x470 is the common file dialog's file-type box; it shows the filter the program offers.
    filterShown = ChildText(GetDlgItem(dialog, 0x470));
    SetDlgItemTextW(dialog, 0x47C, Wide(path).c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(PressAccelerator(window, 'O', true));
  ASSERT_EQ(chooser.answered(), 1);
  EXPECT_EQ(filterShown, W("San12全局参数文件(AdjustParam.dat)"));

  ASSERT_EQ(window.RowCount(), kRows);
  ASSERT_EQ(SendMessageW(window.list(), LVM_GETITEMCOUNT, 0, 0), kRows);
  // Singles from offset 8, pairs' values from offset 36 in steps of 8.
  const struct {
    int row;
    std::int32_t stored;
  } locations[] = {{0, 8}, {5, 28}, {6, 36}, {7, 44}, {472, 3764}};
  for (const auto& expected : locations) {
    EXPECT_EQ(window.RowStoredValue(expected.row), expected.stored) << "row " << expected.row;
  }
  const std::string image = ReadFileBytes(path);
  const std::wstring row6 = ListRowText(window.list(), 6);
  // A match found at position 0 means the row starts with the name.
  EXPECT_EQ(row6.rfind(W("骑兵突击伤害倍率"), 0), 0u) << "the name starts the row";
  EXPECT_NE(row6.find(std::to_wstring(Int32At(image, 36))), std::wstring::npos);
  // The longest name, 骑兵突击伤害倍率, is 16 GBK bytes; plus 3 blanks, values start at column 19. "Speed
  // 兵件开白" is 6 + 8 = 14 bytes, so 5 blanks follow it, then "-7", then 6 blanks.
  EXPECT_EQ(ListRowText(window.list(), 9).rfind(W("Speed 兵件开白     -7      "), 0), 0u);
  for (int row : {0, 6, 9, 100, 472}) {
    // What the list control shows must be RowText widened, for rows across the whole range.
    EXPECT_EQ(ListRowText(window.list(), row), Wide(window.RowText(row))) << "row " << row;
  }
  // Blanks line the values up: every row is as long as the longest name + 3
  // blanks + its value + 6 blanks, counted in GBK bytes.
  EXPECT_EQ(Gbk("骑兵突击伤害倍率").size() + 3 + std::to_string(Int32At(image, 36)).size() + 6,
            window.RowText(6).size());

  // Row 6 is selected before the screenshot so the picture shows a selected row.
  SelectOnlyRow(window.list(), 6);
  DispatchPendingMessages();
  SaveScreenshot(window.window(), "main_window");
}

TEST_F(MainWindowTest, RowsSetByACommandAreDrawnOnceItReturns) {
  // The empty list's image is the baseline for the dark-pixel count.
  const RgbImage empty = CaptureWindow(window.list());
  std::vector<ListRow> rows;
  for (int row = 0; row < 40; ++row) {
    // Each row has value -7, and its text is what the list draws.
    rows.push_back({{"LP[" + std::to_string(row) + "]", "", -7, row},
                    "LP[" + std::to_string(row) + "]   -7"});
  }
  // SetRows is called directly, as a command would, and the list must then report all 40 rows.
  window.SetRows(rows);
  ASSERT_EQ(SendMessageW(window.list(), LVM_GETITEMCOUNT, 0, 0), 40);
  // Back in the message loop, as after a menu command.
  DispatchPendingMessages();
  const RgbImage shown = CaptureWindow(window.list());
  ASSERT_EQ(shown.rgb.size(), empty.rgb.size());
  // A pixel counts as dark when each of its three channels is below 128.
  auto darkPixels = [](const RgbImage& image) {
    int dark = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
      if (image.rgb[i] < 128 && image.rgb[i + 1] < 128 && image.rgb[i + 2] < 128) ++dark;
    }
    return dark;
  };
  // Each visible row's text adds dark pixels to the empty list's frame.
  EXPECT_GT(darkPixels(shown), darkPixels(empty) + 15 * 20) << "the new rows are not drawn";

  // The next command's rows are drawn as well.
  window.SetRows({{{"LP1", "", 1, 1}, "LP1   1"}});
  DispatchPendingMessages();
  EXPECT_GT(darkPixels(CaptureWindow(window.list())), darkPixels(empty) + 20);
}

TEST_F(MainWindowTest, OpenDialogStartsInTheRememberedDirectory) {
  const std::string path = OpenParameterFile();
  ASSERT_EQ(window.RowCount(), kRows);
  // F7 drops the file, so Ctrl+O below starts with no source.
  PressAccelerator(window, VK_F7, false);
  ASSERT_EQ(window.RowCount(), 0);

  std::wstring folderShown;
  ModalAnswerer cancel(IsOpenFileDialog, [&](HWND dialog) {
    wchar_t folder[MAX_PATH] = {};
    // CDM_GETFOLDERPATH reports the folder the open dialog is showing.
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    folderShown = folder;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  PressAccelerator(window, 'O', true);
  ASSERT_EQ(cancel.answered(), 1);
  const std::wstring directory = Wide(path.substr(0, path.rfind('\\')));
  // The folder is compared ignoring case, since Windows may report it in a different case from the
  // path that was opened.
  EXPECT_EQ(CompareStringOrdinal(folderShown.c_str(), -1, directory.c_str(), -1, TRUE), CSTR_EQUAL)
      << "dialog opened in " << win32::GbkLossy(folderShown);
}

TEST_F(MainWindowTest, DoubleClickEditsTheRowAndCtrlSSavesIt) {
  const std::string path = OpenParameterFile();
  ASSERT_EQ(window.RowCount(), kRows);
  // Row 6's text before the edit, to show below that the edit changed it.
  const std::string before = window.RowText(6);
  EXPECT_FALSE(MenuEnabled(Command::kSave));

  std::wstring label;
  std::wstring shownValue;
  ModalAnswerer edit(
      [](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
      [&](HWND dialog) {
        label = ChildText(GetDlgItem(dialog, win32::kEditDialogLabelId));
        HWND box = GetDlgItem(dialog, win32::kEditDialogBoxId);
        shownValue = ChildText(box);
        // The value box has the focus as soon as the dialog opens, so typing goes straight into
        // it.
        EXPECT_EQ(GetFocus(), box);

        RECT frame{};
        GetWindowRect(dialog, &frame);
        // At 96 DPI the dialog frame is 322x136.
        EXPECT_EQ(frame.right - frame.left, Scale(322, win32::DpiForWindow(dialog)));
        EXPECT_EQ(frame.bottom - frame.top, Scale(136, win32::DpiForWindow(dialog)));
        // Expected children in creation order (the Tab order): label, value box, 确认, 取消, each with
        // its 96-DPI place.
        const struct {
          std::wstring text;
          RECT place;
        } controls[] = {
            {label, Scaled(dialog, 24, 16, 80, 24)},
            {shownValue, Scaled(dialog, 144, 16, 128, 24)},
            {W("确认"), Scaled(dialog, 24, 64, 96, 32)},
            {W("取消"), Scaled(dialog, 160, 64, 96, 32)},
        };
        const std::vector<HWND> children = Children(dialog);
        ASSERT_EQ(children.size(), std::size(controls));
        for (std::size_t i = 0; i < children.size(); ++i) {
          EXPECT_EQ(ChildText(children[i]), controls[i].text) << "control " << i;
          EXPECT_TRUE(SameRect(PlaceInParent(children[i]), controls[i].place)) << "control " << i;
        }

        // The typed digits replace the value shown, as the row's text below proves, so the box's
        // text is selected when the dialog opens.
        TypeCharacters(box, L"12345");
        SaveScreenshot(dialog, "edit_dialog");
        Click(GetDlgItem(dialog, IDOK));
      });
  DoubleClickRow(6);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(label, W("骑兵突击伤害倍率"));
  EXPECT_EQ(shownValue, std::to_wstring(Int32At(SyntheticParameterImage(), 36)));

  // The row shows 12345 and Save is enabled, but the file itself must still hold the old value.
  EXPECT_NE(window.RowText(6), before);
  EXPECT_NE(ListRowText(window.list(), 6).find(L"   12345      "), std::wstring::npos);
  EXPECT_TRUE(MenuEnabled(Command::kSave));
  EXPECT_EQ(Int32At(ReadFileBytes(path), 36), Int32At(SyntheticParameterImage(), 36))
      << "nothing is written before saving";

  // Ctrl+S writes the pending edit, leaves a backup and disables Save again.
  EXPECT_TRUE(PressAccelerator(window, 'S', true));
  const std::string saved = ReadFileBytes(path);
  EXPECT_EQ(Int32At(saved, 36), 12345);
  // The whole saved file equals the synthetic image with only offset 36 changed.
  EXPECT_EQ(WithInt32At(SyntheticParameterImage(), 36, 12345), saved) << "only that value changed";
  // The backup beside the file holds the image as it was before the save.
  EXPECT_EQ(ReadFileBytes(path + ".bak"), SyntheticParameterImage());
  EXPECT_FALSE(MenuEnabled(Command::kSave));
}

// The text of a message box's message.
std::wstring MessageText(HWND box) {
  // A message box's text is its first child that is not a button and has text; buttons are skipped
  // by class name.
  for (HWND child : Children(box)) {
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (std::wstring(className) != L"Button" && !ChildText(child).empty()) return ChildText(child);
  }
  return std::wstring();
}

// Closing the main window with edits pending: the question, then what each
// answer does.
class CloseQuestionTest : public MainWindowTest {
 protected:
  // Opens the synthetic file and gives row 6 the value 4321, pending.
  std::string OpenAndEdit() {
    const std::string path = OpenParameterFile();
    // Row 6 gets 4321 and OK is posted, so exactly one edit is pending when this returns.
    ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                       [](HWND dialog) {
                         HWND box = GetDlgItem(dialog, win32::kEditDialogBoxId);
                         SetWindowTextW(box, L"4321");
                         PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                       });
    DoubleClickRow(6);
    EXPECT_EQ(app.pendingEdits.size(), 1u);
    return path;
  }

  // The question asked before closing or detaching with edits pending.
  static bool IsUnsavedQuestion(HWND w) {
    return IsDialogWithCaption(w, W("信息：")) && MessageText(w).find(W("尚未保存")) != std::wstring::npos;
  }

  // Asks the window to close (as its close box does), answers the question
  // with `button`, and answers any other message box with OK, keeping its
  // text in `otherMessages`. True if the window is gone afterwards.
  bool CloseAnswering(int button) {
    // Whichever button is named is posted to the question; its text is kept for the tests to
    // check.
    ModalAnswerer question(
        IsUnsavedQuestion,
        [&](HWND box) {
          questionText = MessageText(box);
          PostMessageW(box, WM_COMMAND, button, 0);
        });
    ModalAnswerer others([](HWND w) { return IsDialogWithCaption(w, W("信息：")); },
                         [&](HWND box) {
                           otherMessages.push_back(MessageText(box));
                           PostMessageW(box, WM_COMMAND, IDOK, 0);
                         });
    // WM_CLOSE is what the close box sends; the question, and any message after it, is shown from
    // inside this call.
    SendMessageW(window.window(), WM_CLOSE, 0, 0);
    DispatchPendingMessages();
    EXPECT_EQ(question.answered(), 1);
    // A destroyed main window reports a null handle, so null means the window closed.
    return window.window() == nullptr;
  }

  std::wstring questionText;
  std::vector<std::wstring> otherMessages;
};

TEST_F(CloseQuestionTest, YesSavesAndCloses) {
  const std::string path = OpenAndEdit();
  EXPECT_TRUE(CloseAnswering(IDYES));
  // The question names the count of pending edits and says it would save, then exit.
  EXPECT_EQ(questionText, W("有1项修改尚未保存。保存后退出吗？"));
  // A save that works shows no further message.
  EXPECT_TRUE(otherMessages.empty());
  EXPECT_EQ(Int32At(ReadFileBytes(path), 36), 4321);
}

TEST_F(CloseQuestionTest, YesWithAFailedSaveShowsWhyAndKeepsTheWindow) {
  const std::string path = OpenAndEdit();
  // A directory where the backup should go makes the backup impossible, so the save fails before
  // it writes the file.
  MakeDirectory(path + ".bak");  // no backup can be made: nothing is written
  EXPECT_FALSE(CloseAnswering(IDYES));
  ASSERT_EQ(otherMessages.size(), 1u);
  // The failure says no backup could be made and that nothing was saved; the edit stays pending
  // and the window stays open.
  EXPECT_EQ(otherMessages[0].rfind(W("无法创建备份文件AdjustParam.dat.bak，修改未保存"), 0), 0u);
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
  EXPECT_TRUE(IsWindowVisible(window.window()));
}

TEST_F(CloseQuestionTest, NoClosesWithoutSaving) {
  const std::string path = OpenAndEdit();
  EXPECT_TRUE(CloseAnswering(IDNO));
  // 否 closes without writing anything.
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
}

TEST_F(CloseQuestionTest, CancelKeepsTheWindowAndTheEdits) {
  const std::string path = OpenAndEdit();
  EXPECT_FALSE(CloseAnswering(IDCANCEL));
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  // 取消 keeps both the window and the pending edit, and writes nothing.
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
  // Without pending edits the window closes at once, without a question.
  PressAccelerator(window, 'S', true);
  // Any message shown now is cancelled and counted; the count must stay zero.
  ModalAnswerer unexpected([](HWND w) { return IsDialogWithCaption(w, W("信息：")); },
                           [](HWND box) { PostMessageW(box, WM_COMMAND, IDCANCEL, 0); });
  SendMessageW(window.window(), WM_CLOSE, 0, 0);
  DispatchPendingMessages();
  EXPECT_EQ(unexpected.answered(), 0);
  EXPECT_EQ(window.window(), nullptr);
}

TEST_F(CloseQuestionTest, F7WithEditsPendingAsksTheSameQuestionFirst) {
  const std::string path = OpenAndEdit();
  // 取消 comes first: after 否 the source is gone, so a second F7 would ask nothing.
  for (int button : {IDCANCEL, IDNO}) {
    ModalAnswerer question(
        IsUnsavedQuestion,
        [&](HWND box) {
          questionText = MessageText(box);
          PostMessageW(box, WM_COMMAND, button, 0);
        });
    PressAccelerator(window, VK_F7, false);
    EXPECT_EQ(question.answered(), 1);
    // The same question, ending in 断开 (detach) instead of 退出 (exit).
    EXPECT_EQ(questionText, W("有1项修改尚未保存。保存后断开吗？"));
    // 取消 stays with the edit; 否 detaches without saving.
    const bool stays = button == IDCANCEL;
    // 取消 keeps all 473 rows; 否 empties the list.
    EXPECT_EQ(window.RowCount(), stays ? 473 : 0);
    EXPECT_EQ(app.pendingEdits.size(), stays ? 1u : 0u);
  }
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
}

TEST_F(MainWindowTest, EnterInTheEditBoxConfirmsTheValueAsLeavingTheBoxMakesIt) {
  OpenParameterFile();
  ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                     [&](HWND dialog) {
                       HWND box = GetDlgItem(dialog, win32::kEditDialogBoxId);
                       // Eleven digits are beyond the 32-bit range; leaving the box brings them
                       // down to 2147483647.
                       TypeCharacters(box, L"99999999999");
                       // The dialog's own loop turns Enter into "确认".
                       PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
                       PostMessageW(box, WM_KEYUP, VK_RETURN, 1);
                     });
  DoubleClickRow(7);
  ASSERT_EQ(edit.answered(), 1);
  // Enter confirms the value the box normalised, not the typed one, so the row shows the largest
  // 32-bit value.
  EXPECT_NE(ListRowText(window.list(), 7).find(L"   2147483647      "), std::wstring::npos)
      << win32::GbkLossy(ListRowText(window.list(), 7));
  EXPECT_TRUE(MenuEnabled(Command::kSave));
}

// Sends `key` (pressed or released) to the list through the window's message
// loop step, with Shift held or not; true when the loop took the message.
bool PressListKey(win32::MainWindow& window, UINT key, bool shift, bool released = false) {
  BYTE keys[256] = {};
  // The rest of the keyboard state is kept; only Shift's high bit, which marks it held, is set or
  // cleared.
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  MSG message{};
  message.hwnd = window.list();
  // F10 is a system key: Windows sends it as WM_SYSKEYDOWN.
  message.message = key == VK_F10 ? (released ? WM_SYSKEYUP : WM_SYSKEYDOWN)
                                  : (released ? WM_KEYUP : WM_KEYDOWN);
  message.wParam = key;
  // For a release, bits 30 and 31 mark the key as previously down and now released, with a repeat
  // count of 1.
  message.lParam = released ? static_cast<LPARAM>(0xC0000001) : 1;
  // Offered to the window's accelerator step first, as its message loop does; only a message it
  // declines is translated and dispatched.
  bool consumed = window.HandleAccelerator(message);
  if (!consumed) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DispatchPendingMessages();
  // Shift is released again, so later keys are not read as shifted.
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  return consumed;
}

TEST_F(MainWindowTest, TheWindowResizesAndTheListGrowsWithIt) {
  // WS_THICKFRAME is what lets the user drag the frame's edges.
  EXPECT_TRUE(GetWindowLongW(window.window(), GWL_STYLE) & WS_THICKFRAME) << "the frame resizes";
  RECT frame{};
  GetWindowRect(window.window(), &frame);
  RECT list{};
  GetWindowRect(window.list(), &list);
  RECT label{};
  GetWindowRect(window.hoverLabel(), &label);
  // The frame shrinks by 100 by 60 pixels, with its top-left corner kept.
  SetWindowPos(window.window(), nullptr, 0, 0, frame.right - frame.left - 100,
               frame.bottom - frame.top - 60, SWP_NOMOVE | SWP_NOZORDER);
  DispatchPendingMessages();
  RECT grown{};
  GetWindowRect(window.list(), &grown);
  // The list gives up exactly what the frame lost and keeps its top-left corner; the label only
  // narrows.
  EXPECT_EQ(grown.right - grown.left, list.right - list.left - 100);
  EXPECT_EQ(grown.bottom - grown.top, list.bottom - list.top - 60);
  EXPECT_EQ(grown.left, list.left);
  EXPECT_EQ(grown.top, list.top);
  RECT narrower{};
  GetWindowRect(window.hoverLabel(), &narrower);
  EXPECT_EQ(narrower.right - narrower.left, label.right - label.left - 100);
  // Never smaller than the least size.
  SetWindowPos(window.window(), nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(window.window(), &frame);
  const int dpi = win32::DpiForWindow(window.window());
  // At 96 DPI the least frame size is 400x240, whatever smaller size was asked for.
  EXPECT_GE(frame.right - frame.left, Scale(400, dpi));
  EXPECT_GE(frame.bottom - frame.top, Scale(240, dpi));
}

TEST_F(MainWindowTest, TheWindowKeepsItsPlaceForTheNextRun) {
  const wchar_t* const key = L"Software\\Tarnwick tests";
  // The key is deleted first, so nothing left from an earlier run is restored.
  RegDeleteKeyW(HKEY_CURRENT_USER, key);
  RECT first{};
  GetWindowRect(window.window(), &first);
  // With nothing stored under the key, naming it must leave the window where it is.
  window.RememberPlacementIn(key);
  RECT unchanged{};
  GetWindowRect(window.window(), &unchanged);
  EXPECT_TRUE(SameRect(unchanged, first)) << "nothing kept yet";
  // The frame is moved by 20,10 and sized 700x400 before closing.
  SetWindowPos(window.window(), nullptr, first.left + 20, first.top + 10, 700, 400, SWP_NOZORDER);
  RECT closedAt{};
  GetWindowRect(window.window(), &closedAt);
  // Closing stores the place under the key named above.
  SendMessageW(window.window(), WM_CLOSE, 0, 0);
  DispatchPendingMessages();
  ASSERT_EQ(window.window(), nullptr) << "the window closed";

  win32::MainWindow next;
  // A second window and App over the same memory and directory play the next run.
  App nextApp(next, memory, programDirectory.path());
  ASSERT_TRUE(next.Create(nextApp));
  // Naming the key after Create puts the new window where the first one closed.
  next.RememberPlacementIn(key);
  RECT restored{};
  GetWindowRect(next.window(), &restored);
  EXPECT_TRUE(SameRect(restored, closedAt));
  DestroyWindow(next.window());
  DispatchPendingMessages();
  // The key is removed so later runs start clean.
  RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

TEST_F(MainWindowTest, EnterOnARowOpensTheEditDialogLikeADoubleClick) {
  OpenParameterFile();
  std::wstring label;
  ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                     [&](HWND dialog) {
                       label = ChildText(GetDlgItem(dialog, win32::kEditDialogLabelId));
                       // Cancelled: only the label is needed here.
                       Click(GetDlgItem(dialog, IDCANCEL));
                     });
  SelectOnlyRow(window.list(), 0);
  SetFocus(window.list());
  // Enter is sent to the list itself; the window then opens the edit dialog for the selected row.
  SendMessageW(window.list(), WM_KEYDOWN, VK_RETURN, 1);
  DispatchPendingMessages();
  ASSERT_EQ(edit.answered(), 1);
  // Row 0 is LP1, whose catalogue name is shown as the label.
  EXPECT_EQ(label, W("武将寿命上限"));

  // F2 edits the selected row too; Shift+F2 does not.
  SelectOnlyRow(window.list(), 3);
  EXPECT_TRUE(PressListKey(window, VK_F2, false));
  ASSERT_EQ(edit.answered(), 2) << "F2 edits the selected row";
  // Row 3 is LP4, which has no catalogue line, so its label is its key.
  EXPECT_EQ(label, W("LP4"));
  // Shift+F2 is declined, so no dialog opens.
  EXPECT_FALSE(PressListKey(window, VK_F2, true));
  EXPECT_EQ(edit.answered(), 2);
}

TEST_F(MainWindowTest, EveryOtherWayOutOfTheEditDialogCancels) {
  OpenParameterFile();
  const struct {
    const char* way;
    std::function<void(HWND dialog, HWND box)> close;
  } ways[] = {
      {"取消", [](HWND dialog, HWND) { Click(GetDlgItem(dialog, IDCANCEL)); }},
      {"Escape",
       [](HWND, HWND box) {
         PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
         PostMessageW(box, WM_KEYUP, VK_ESCAPE, 1);
       }},
      {"close box", [](HWND dialog, HWND) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  // Row 8's text before the loop; every way of leaving must leave it unchanged.
  const std::string before = window.RowText(8);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                       [&](HWND dialog) {
                         HWND box = GetDlgItem(dialog, win32::kEditDialogBoxId);
                         TypeCharacters(box, L"777");
                         // 777 is typed first, so a way that confirmed would show in the row.
                         way.close(dialog, box);
                       });
    DoubleClickRow(8);
    ASSERT_EQ(edit.answered(), 1);
    // Nothing confirmed: the row, the Save item and the pending edits are as before.
    EXPECT_EQ(window.RowText(8), before);
    EXPECT_FALSE(MenuEnabled(Command::kSave));
    EXPECT_TRUE(app.pendingEdits.empty());
  }
}

TEST_F(MainWindowTest, IntegerBoxTakesOnlyDigitsAndMinusAndNormalisesOnLeaving) {
  OpenParameterFile();
  struct Leaving {
    const wchar_t* text;
    const wchar_t* after;
  };
  // On leaving, leading blanks are skipped and reading stops at the first character that is not
  // part of a number, so "  12 34" gives 12 and "0042abc" gives 42. Out-of-range values go to the
  // 32-bit limits; "0" and "abc" leave the box empty.
  const Leaving cases[] = {
      {L"0042abc", L"42"},           {L"99999999999", L"2147483647"},
      {L"-99999999999", L"-2147483648"}, {L"0", L""},
      {L"abc", L""},                 {L"\xFF0D\xFF17", L"-7"},  // full-width "-7"
      {L"  12 34", L"12"},
  };
  std::wstring typed;
  std::wstring afterEditing;
  std::wstring typedNegative;
  std::vector<std::wstring> normalised;
  ModalAnswerer edit(
      [](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
      [&](HWND dialog) {
        HWND box = GetDlgItem(dialog, win32::kEditDialogBoxId);
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        SetWindowTextW(box, L"");
        SetFocus(box);
        // Typed one key at a time, only digits and the minus sign get in: "a1x-2.+3 " becomes
        // "1-23".
        TypeCharacters(box, L"a1x-2.+3 ");
        typed = ChildText(box);
        // Backspace, select-all and cut still work.
        TypeCharacters(box, L"\b");
        afterEditing = ChildText(box);
        // 0x01 is Ctrl+A, which selects the whole text, so the cut below empties the box.
        TypeCharacters(box, L"\x01");
        SendMessageW(box, WM_CUT, 0, 0);
        EXPECT_EQ(ChildText(box), L"");
        for (const Leaving& leaving : cases) {
          SetFocus(box);
          // SetWindowTextW bypasses the per-key filter, so only the normalising done on leaving
          // acts on these texts.
          SetWindowTextW(box, leaving.text);  // as pasted
          // Moving the focus to 取消 is the leaving that normalises the box.
          SetFocus(cancel);
          normalised.push_back(ChildText(box));
        }
        SetFocus(box);
        SetWindowTextW(box, L"");
        TypeCharacters(box, L"-7");
        typedNegative = ChildText(box);
        SaveScreenshot(dialog, "edit_dialog_negative");
        Click(cancel);
      });
  DoubleClickRow(6);
  ASSERT_EQ(edit.answered(), 1);
  // All the typed-text checks are made after the dialog has closed.
  EXPECT_EQ(typed, L"1-23");
  EXPECT_EQ(afterEditing, L"1-2");
  EXPECT_EQ(typedNegative, L"-7");
  ASSERT_EQ(normalised.size(), std::size(cases));
  for (std::size_t i = 0; i < normalised.size(); ++i) {
    EXPECT_EQ(normalised[i], cases[i].after) << "case " << i;
  }
}

TEST_F(MainWindowTest, RightClickShowsThePopupOnlyWithASource) {
  std::vector<std::wstring> itemsShown;
  ModalAnswerer popup(
      [](HWND w) {
        wchar_t className[16] = {};
        GetClassNameW(w, className, 16);
        // #32768 is the system's window class for menus, so this matches the pop-up while it is
        // tracked.
        return std::wstring(className) == L"#32768";
      },
      [&](HWND menuWindow) {
        // MN_GETHMENU returns the menu the pop-up window shows, so its item texts can be read.
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
          wchar_t text[64] = {};
          GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
          itemsShown.push_back(text);
        }
        // EndMenu closes the pop-up without choosing an item.
        EndMenu();
      });
  auto rightClick = [&] {
    // The cursor stands where the click is, or the list would take the
    // distance between them for a drag and show no menu.
    POINT screen{200, 300};
    ClientToScreen(window.list(), &screen);
    SetCursorPos(screen.x, screen.y);
    DispatchPendingMessages();
    const LPARAM at = MAKELPARAM(200, 300);
    // The click is at 200,300 in the list's client area.
    PostMessageW(window.list(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(window.list(), WM_RBUTTONUP, 0, at);
    DispatchPendingMessages();
  };

  rightClick();
  // With no source the right-click shows nothing.
  EXPECT_EQ(popup.answered(), 0) << "no pop-up without a source";

  OpenParameterFile();
  rightClick();  // on the empty part below the rows shown
  ASSERT_EQ(popup.answered(), 1);
  EXPECT_EQ(itemsShown, (std::vector<std::wstring>{W("多项修改"), W("恢复原版数据")}));

  // From the keyboard (Shift+F10 or the menu key) the list passes
  // WM_CONTEXTMENU without a position up to the window.
  SelectOnlyRow(window.list(), 3);
  // A position of -1 is the system's way of marking a context menu asked for from the keyboard.
  SendMessageW(window.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.list()), -1);
  EXPECT_EQ(popup.answered(), 2);

  // Shift+F10 as the keyboard sends it: the pop-up once, its release taken
  // too, so the system never acts on it besides.
  SelectOnlyRow(window.list(), 5);
  itemsShown.clear();
  // Shift+F10 arrives as WM_SYSKEYDOWN; the window must take it and open the pop-up.
  EXPECT_TRUE(PressListKey(window, VK_F10, true));
  EXPECT_EQ(popup.answered(), 3) << "Shift+F10 opens the pop-up";
  // The release is taken as well, and the pop-up stays at three openings.
  EXPECT_TRUE(PressListKey(window, VK_F10, true, true));
  EXPECT_EQ(popup.answered(), 3);
  EXPECT_EQ(itemsShown, (std::vector<std::wstring>{W("多项修改"), W("恢复原版数据")}));
}

TEST_F(MainWindowTest, TheItemChosenInThePopupRunsOnTheSelectedRows) {
  OpenParameterFile();
  // The first item, "多项修改", chosen with the keyboard as a user would.
  ModalAnswerer popup(
      [](HWND w) {
        wchar_t className[16] = {};
        GetClassNameW(w, className, 16);
        return std::wstring(className) == L"#32768";
      },
      [](HWND menuWindow) {
        // The first Down highlights the first item, and Enter chooses it.
        PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
      });
  std::wstring label;
  ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                     [&](HWND dialog) {
                       label = ChildText(GetDlgItem(dialog, win32::kEditDialogLabelId));
                       HWND box = GetDlgItem(dialog, win32::kEditDialogBoxId);
                       SetWindowTextW(box, L"");
                       TypeCharacters(box, L"-77");
                       Click(GetDlgItem(dialog, IDOK));
                     });
  // Rows 6 and 8 selected, then the menu key.
  SelectOnlyRow(window.list(), 6);
  // Row 8 is added to the selection without clearing row 6.
  LVITEMW also{};
  also.stateMask = LVIS_SELECTED;
  also.state = LVIS_SELECTED;
  SendMessageW(window.list(), LVM_SETITEMSTATE, 8, reinterpret_cast<LPARAM>(&also));
  // The menu takes any key still waiting from Ctrl+O as the user's.
  DispatchPendingMessages();
  SendMessageW(window.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.list()), -1);
  DispatchPendingMessages();

  // Once the pop-up is answered, its choice must open the edit dialog.
  ASSERT_EQ(popup.answered(), 1);
  ASSERT_EQ(edit.answered(), 1) << "the chosen item ran";
  EXPECT_EQ(label, W("骑兵突击伤害倍率"));  // the first selected row's
  for (int row : {6, 8}) {
    EXPECT_NE(ListRowText(window.list(), row).find(L"   -77      "), std::wstring::npos) << row;
  }
  // Row 7, between the two selected rows, keeps its value.
  EXPECT_EQ(ListRowText(window.list(), 7).find(L"-77"), std::wstring::npos);
  // One value typed for two rows makes two pending edits, one per row.
  EXPECT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_TRUE(MenuEnabled(Command::kSave));
}

TEST_F(MainWindowTest, HoverLabelShowsTheCommentWhileTheMouseRestsOnTheList) {
  OpenParameterFile();
  // WM_TIMER is sent, not posted, so the hover check runs before the next line.
  auto tick = [&] { SendMessageW(window.window(), WM_TIMER, kHoverTimerId, 0); };
  auto moveTo = [&](HWND over, int x, int y) {
    POINT at{x, y};
    ClientToScreen(over, &at);
    SetCursorPos(at.x, at.y);
  };

  SelectOnlyRow(window.list(), 6);
  moveTo(window.list(), 300, 200);
  // The label shows only while the cursor rests on the list, so the test stops if the cursor could
  // not be placed there.
  ASSERT_EQ(WindowFromPoint([&] { POINT p; GetCursorPos(&p); return p; }()), window.list())
      << "the cursor could not be put on the list";
  tick();
  EXPECT_TRUE(IsWindowVisible(window.hoverLabel()));
  // Row 6 is LP[1], whose catalogue comment is shown.
  EXPECT_EQ(ChildText(window.hoverLabel()), W("骑兵突击时伤害的倍率"));
  // The first child in z-order is the topmost one, so the label is drawn above the list.
  EXPECT_EQ(GetWindow(window.window(), GW_CHILD), window.hoverLabel()) << "raised to the top";

  SelectOnlyRow(window.list(), 5);
  tick();
  // Row 5 is LP6, so its comment replaces the previous one on the next tick.
  EXPECT_EQ(ChildText(window.hoverLabel()), W("每回合消耗的兵粮比例"));

  // Two rows selected: hidden.
  LVITEMW also{};
  also.stateMask = LVIS_SELECTED;
  also.state = LVIS_SELECTED;
  // Row 6 joins row 5, and with two rows selected the label hides.
  SendMessageW(window.list(), LVM_SETITEMSTATE, 6, reinterpret_cast<LPARAM>(&also));
  tick();
  EXPECT_FALSE(IsWindowVisible(window.hoverLabel()));

  // One row again, but the mouse over the label's place: hidden.
  SelectOnlyRow(window.list(), 6);
  tick();
  ASSERT_TRUE(IsWindowVisible(window.hoverLabel()));
  // 20,16 in the window's client area lies inside the label's 96-DPI place at 8,8 sized 870x24.
  moveTo(window.window(), 20, 16);
  tick();
  EXPECT_FALSE(IsWindowVisible(window.hoverLabel()));
}

TEST_F(MainWindowTest, HoverLabelOfARowWithoutACommentIsEmpty) {
  OpenParameterFile();
  SelectOnlyRow(window.list(), 1);  // LP2: its comment is empty
  POINT at{300, 200};
  ClientToScreen(window.list(), &at);
  SetCursorPos(at.x, at.y);
  ASSERT_EQ(WindowFromPoint(at), window.list()) << "the cursor could not be put on the list";

  // The first row shown is one without a comment: the creation caption
  // must not stay.
  SendMessageW(window.window(), WM_TIMER, kHoverTimerId, 0);
  EXPECT_TRUE(IsWindowVisible(window.hoverLabel()));
  // The label is shown but empty.
  EXPECT_EQ(ChildText(window.hoverLabel()), L"");

  // Nor come back on a later one after a row with a comment.
  SelectOnlyRow(window.list(), 0);
  SendMessageW(window.window(), WM_TIMER, kHoverTimerId, 0);
  // Row 0 is LP1, whose comment appears.
  EXPECT_EQ(ChildText(window.hoverLabel()), W("武将寿命的最大值"));
  SelectOnlyRow(window.list(), 7);  // LP[2]: no comment at all
  SendMessageW(window.window(), WM_TIMER, kHoverTimerId, 0);
  EXPECT_TRUE(IsWindowVisible(window.hoverLabel()));
  EXPECT_EQ(ChildText(window.hoverLabel()), L"");
}

TEST_F(MainWindowTest, MessagesHaveTheirCaptionOneOkButtonAndTheWindowAsOwner) {
  std::wstring text;
  std::vector<std::wstring> buttons;
  HWND owner = nullptr;
  BOOL mainEnabled = TRUE;
  RECT boxFrame{};
  ModalAnswerer box([](HWND w) { return IsDialogWithCaption(w, W("信息：")); },
                    [&](HWND dialog) {
                      owner = GetWindow(dialog, GW_OWNER);
                      // Read from inside the box's modal loop: the owner is disabled while its box
                      // is up.
                      mainEnabled = IsWindowEnabled(window.window());
                      GetWindowRect(dialog, &boxFrame);
                      for (HWND child : Children(dialog)) {
                        wchar_t className[32] = {};
                        GetClassNameW(child, className, 32);
                        if (std::wstring(className) == L"Button") {
                          buttons.push_back(ChildText(child));
                        } else if (!ChildText(child).empty()) {
                          text = ChildText(child);
                        }
                      }
                      SaveScreenshot(dialog, "message_box");
                      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                    });
  // "内存项目" without the game refuses with a message.
  SendMessageW(window.window(), WM_COMMAND, CommandId(Command::kMemoryItems), 0);
  ASSERT_EQ(box.answered(), 1);
  // The message is the fixed refusal for when no game file is open and the window is not attached.
  EXPECT_EQ(text, W("未打开游戏或未AttchtoSan12"));
  // Exactly one button child was found.
  EXPECT_EQ(buttons.size(), 1u);
  // Owned by the window, the box stays above it and keeps it disabled.
  EXPECT_EQ(owner, window.window());
  EXPECT_FALSE(mainEnabled) << "the window waits for the answer";
  EXPECT_TRUE(IsWindowEnabled(window.window())) << "and works again after it";
  // And it opens over the window's centre.
  RECT mainFrame{};
  GetWindowRect(window.window(), &mainFrame);
  // The centres match within 2 pixels on each axis.
  EXPECT_NEAR((boxFrame.left + boxFrame.right) / 2, (mainFrame.left + mainFrame.right) / 2, 2);
  EXPECT_NEAR((boxFrame.top + boxFrame.bottom) / 2, (mainFrame.top + mainFrame.bottom) / 2, 2);
}

TEST_F(MainWindowTest, TheCloseQuestionIsOwnedByTheWindow) {
  HWND owner = nullptr;
  ModalAnswerer question([](HWND w) { return IsDialogWithCaption(w, W("信息：")); },
                         [&](HWND box) {
                           owner = GetWindow(box, GW_OWNER);
                           PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                         });
  // Answering IDCANCEL to the question maps to kCancel.
  EXPECT_EQ(window.AskSaveBeforeClosing("?"), CloseAnswer::kCancel);
  ASSERT_EQ(question.answered(), 1);
  EXPECT_EQ(owner, window.window());
}

TEST_F(MainWindowTest, AboutShowsTheVersionTheCommitWhereSan12IniIsAndTheLicence) {
  auto showAbout = [&](bool screenshot) {
    std::wstring text;
    HWND owner = reinterpret_cast<HWND>(1);
    int buttons = 0;
    ModalAnswerer box([](HWND w) { return IsDialogWithCaption(w, W("关于 Tarnwick")); },
                      [&](HWND dialog) {
                        owner = GetWindow(dialog, GW_OWNER);
                        for (HWND child : Children(dialog)) {
                          wchar_t className[32] = {};
                          GetClassNameW(child, className, 32);
                          if (std::wstring(className) == L"Button") {
                            ++buttons;
                          } else if (!ChildText(child).empty()) {
                            text = ChildText(child);
                          }
                        }
                        if (screenshot) SaveScreenshot(dialog, "about_box");
                        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                      });
    SendMessageW(window.window(), WM_COMMAND, CommandId(Command::kAbout), 0);
    EXPECT_EQ(box.answered(), 1);
    EXPECT_EQ(owner, window.window()) << "owned by the window, as every message";
    EXPECT_EQ(buttons, 1);
    return text;
  };
  const std::wstring settings = Wide(SettingsPath(programDirectory.path()));
  std::wstring text = showAbout(true);
  // The text starts with the name and the expected version on their own line.
  EXPECT_EQ(text.rfind(W("Tarnwick " TARNWICK_EXPECTED_VERSION "\n"), 0), 0u);
  // The commit line appears only when the build knows its commit.
  if (BuildCommit().empty()) {
    EXPECT_EQ(text.find(W("构建自提交")), std::wstring::npos);
  } else {
    EXPECT_NE(text.find(W("构建自提交 " + std::string(BuildCommit()) + "\n")), std::wstring::npos);
  }
  // The full path of the settings file is shown, and with the file present no "does not exist"
  // note follows it.
  EXPECT_NE(text.find(settings), std::wstring::npos);
  EXPECT_EQ(text.find(W("该文件尚不存在")), std::wstring::npos);
  EXPECT_NE(text.find(W("本程序以MIT许可证发布")), std::wstring::npos);
  EXPECT_NE(text.find(W("Permission is hereby granted, free of charge, to any person obtaining a "
                        "copy of this software")),
            std::wstring::npos);

  // Without San12.ini the box says where to put it.
  std::filesystem::remove(NativePath(SettingsPath(programDirectory.path())));
  text = showAbout(false);
  EXPECT_NE(text.find(settings + W("\n该文件尚不存在")), std::wstring::npos);
}

// A memory-items logic that records what the dialog hands it.
class ScriptedMemoryItems : public MemoryItemsDialogLogic {
 public:
  // The hook runs while the dialog is being created, before the first values are returned to it.
  MemoryItemsBoxes OnCreated() override {
    ++created;
    if (duringCreated) duringCreated();
    return shownFirst;
  }
  // Each apply records what the boxes held, then runs the hook, then returns the values the boxes
  // show next.
  MemoryItemsBoxes OnApply(const MemoryItemsBoxes& typed) override {
    applied.push_back(typed);
    if (duringApply) duringApply();
    return shownAfterApply;
  }

  // Shown when the dialog opens, and after each apply, respectively.
  MemoryItemsBoxes shownFirst{"1200", "-5", "24.99999995925"};
  MemoryItemsBoxes shownAfterApply{"1300", "7", "49.99999998836"};
  std::function<void()> duringCreated;
  std::function<void()> duringApply;
  int created = 0;
  std::vector<MemoryItemsBoxes> applied;
};

bool IsMemoryItemsDialog(HWND window) {
  // The dialog has an empty caption, so the wounded-rate box is what tells it apart from other
  // captionless windows.
  return IsDialogWithCaption(window, L"") && GetDlgItem(window, win32::kWoundedRateBoxId);
}

std::wstring BoxText(HWND dialog, int id) { return ChildText(GetDlgItem(dialog, id)); }

TEST_F(MainWindowTest, MemoryItemsDialogShowsAndAppliesThroughItsLogic) {
  ScriptedMemoryItems logic;
  std::vector<std::wstring> first;
  std::vector<std::wstring> afterApply;
  ModalAnswerer dialog(IsMemoryItemsDialog, [&](HWND box) {
    SaveScreenshot(box, "memory_items_boxes");
    RECT frame{};
    GetWindowRect(box, &frame);
    // At 96 DPI the dialog frame is 380x250.
    EXPECT_EQ(frame.right - frame.left, Scale(380, win32::DpiForWindow(box)));
    EXPECT_EQ(frame.bottom - frame.top, Scale(250, win32::DpiForWindow(box)));
    const struct {
      std::wstring text;
      RECT place;
    } controls[] = {
        {W("带兵最大上限"), Scaled(box, 8, 16, 80, 24)},
        {L"1200", Scaled(box, 96, 16, 80, 24)},
        {W("带兵上限修正"), Scaled(box, 8, 58, 80, 24)},
        {L"-5", Scaled(box, 96, 58, 80, 24)},
        {W("伤兵生成率"), Scaled(box, 8, 104, 80, 24)},
        {L"24.99999995925", Scaled(box, 96, 104, 80, 24)},
        {L"%", Scaled(box, 184, 102, 16, 32)},
        {W("应用修改"), Scaled(box, 24, 160, 128, 40)},
        {W("取消"), Scaled(box, 208, 160, 128, 40)},
    };
    const std::vector<HWND> children = Children(box);
    ASSERT_EQ(children.size(), std::size(controls));
    for (std::size_t i = 0; i < children.size(); ++i) {
      EXPECT_EQ(ChildText(children[i]), controls[i].text) << "control " << i;
      EXPECT_TRUE(SameRect(PlaceInParent(children[i]), controls[i].place)) << "control " << i;
    }

    HWND troopCap = GetDlgItem(box, win32::kTroopCapBoxId);
    HWND rate = GetDlgItem(box, win32::kWoundedRateBoxId);
    SetFocus(troopCap);
    SendMessageW(troopCap, EM_SETSEL, 0, -1);
    TypeCharacters(troopCap, L"40000");  // beyond 16 bits
    // Leaving the first box caps 40000 at 32767.
    SetFocus(rate);                        // leaving box 1
    SetFocus(GetDlgItem(box, IDCANCEL));   // leaving box 3 with its fraction
    // Leaving the rate box drops its fraction rather than rounding it: 24.99999995925 becomes 24.
    first = {BoxText(box, win32::kTroopCapBoxId), BoxText(box, win32::kWoundedRateBoxId)};
    // Clicking 应用修改 hands the boxes to OnApply and fills them with what it returns.
    Click(GetDlgItem(box, IDOK));
    afterApply = {BoxText(box, win32::kTroopCapBoxId), BoxText(box, win32::kTroopCapCorrectionBoxId),
                  BoxText(box, win32::kWoundedRateBoxId)};
    // Escape closes the dialog, so the wait for it ends.
    PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
  });
  window.RunMemoryItemsDialog(logic);
  ASSERT_EQ(dialog.answered(), 1);
  EXPECT_EQ(logic.created, 1);
  EXPECT_EQ(first, (std::vector<std::wstring>{L"32767", L"24"}));
  ASSERT_EQ(logic.applied.size(), 1u);
  // The correction box was never touched, so it still holds the "-5" shown at creation.
  EXPECT_EQ(logic.applied[0], (MemoryItemsBoxes{"32767", "-5", "24"}));
  // After the apply the boxes show OnApply's return, not what was typed.
  EXPECT_EQ(afterApply, (std::vector<std::wstring>{L"1300", L"7", L"49.99999998836"}));
}

TEST_F(MainWindowTest, ClosingTheMemoryItemsDialogWaitsForTheRunningHandler) {
  {
    SCOPED_TRACE("closed while it is being created");
    ScriptedMemoryItems logic;
    // The close is asked for while OnCreated is still running.
    logic.duringCreated = [&] { window.CloseMemoryItemsDialog(); };
    // Any memory-items dialog that does show is cancelled and counted; the count must stay zero.
    ModalAnswerer stray(IsMemoryItemsDialog,
                        [](HWND box) { PostMessageW(box, WM_COMMAND, IDCANCEL, 0); });
    window.RunMemoryItemsDialog(logic);
    EXPECT_EQ(logic.created, 1);
    EXPECT_EQ(stray.answered(), 0) << "the dialog was shown although closed";
  }
  {
    SCOPED_TRACE("closed by the apply handler");
    ScriptedMemoryItems logic;
    bool openDuringApply = false;
    HWND shown = nullptr;
    logic.duringApply = [&] {
      window.CloseMemoryItemsDialog();
      // Read right after the close request, still inside the handler: the dialog must still be
      // open there.
      openDuringApply = IsWindow(shown) && IsWindowVisible(shown);
    };
    ModalAnswerer dialog(IsMemoryItemsDialog, [&](HWND box) {
      shown = box;
      Click(GetDlgItem(box, IDOK));
    });
    window.RunMemoryItemsDialog(logic);
    EXPECT_EQ(dialog.answered(), 1);
    EXPECT_EQ(logic.applied.size(), 1u);
    EXPECT_TRUE(openDuringApply) << "closed before the handler returned";
    // Once the handler has returned, the dialog window is gone.
    EXPECT_FALSE(IsWindow(shown));
  }
  // With no dialog open, closing does nothing.
  window.CloseMemoryItemsDialog();
}


// --- find, marks and the status line ------------------------------------------

class FindTest : public MainWindowTest {
 protected:
  // The synthetic image stands in for the stock file; its verified copy
  // stands beside the program.
  void TrustSyntheticImage() {
    // The expected hash is the synthetic image's, and the copy written beside the program is that
    // same image, so it matches.
    app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""};
    WriteFileBytes(JoinPath(programDirectory.path(), Text(TextId::kStockCopyFileName)),
                   SyntheticParameterImage());
  }

  // What the list's custom draw does for `row`: its return value, the font
  // it left selected and the text colour.
  struct Drawn {
    LRESULT result = 0;
    bool bold = false;
    COLORREF colour = 0;
  };
  // Plays the list's custom-draw notifications against the window: the prepaint must answer
  // CDRF_NOTIFYITEMDRAW, then the item prepaint for `row` may change the font and text colour.
  Drawn CustomDraw(int row) {
    HDC dc = GetDC(window.list());
    // The list's font is selected first, so a font that the handler selects instead shows in the
    // weight read back.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window.list(), WM_GETFONT, 0, 0)));
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = window.list();
    draw.nmcd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window.list()));
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.hdc = dc;
    Drawn drawn;
    EXPECT_EQ(SendMessageW(window.window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)),
              CDRF_NOTIFYITEMDRAW);
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    // The colour starts as CLR_DEFAULT, so a row the handler leaves alone reads back as
    // CLR_DEFAULT.
    draw.clrText = CLR_DEFAULT;
    drawn.result = SendMessageW(window.window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw));
    LOGFONTW font{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(font), &font);
    // Any weight of FW_BOLD (700) or more counts as bold.
    drawn.bold = font.lfWeight >= FW_BOLD;
    drawn.colour = draw.clrText;
    SelectObject(dc, old);
    ReleaseDC(window.list(), dc);
    return drawn;
  }

  // Types into the find box one character at a time, then handles what the typing posted.
  void Type(const std::string& utf8) {
    TypeCharacters(window.findBox(), W(utf8));
    DispatchPendingMessages();
  }

  // Adds `row` to the selection without clearing the other selected rows.
  void AlsoSelect(int row) {
    LVITEMW also{};
    also.stateMask = LVIS_SELECTED;
    also.state = LVIS_SELECTED;
    SendMessageW(window.list(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&also));
  }

  // Chooses the `index`th item (0-based) of the list's pop-up, opened from
  // the keyboard on the selected rows.
  void ChooseFromPopup(int index) {
    ModalAnswerer popup(
        [](HWND w) {
          wchar_t className[16] = {};
          GetClassNameW(w, className, 16);
          return std::wstring(className) == L"#32768";
        },
        [index](HWND menuWindow) {
          // The first Down highlights item 0, so item `index` takes index + 1 presses before
          // Enter.
          for (int i = 0; i <= index; ++i) PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
          PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
        });
    DispatchPendingMessages();
    SendMessageW(window.window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.list()), -1);
    DispatchPendingMessages();
    EXPECT_EQ(popup.answered(), 1);
  }

  // A row is in view when its bounds overlap the list's client area.
  bool RowInView(int row) {
    RECT place{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(window.list(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&place));
    RECT client{};
    GetClientRect(window.list(), &client);
    RECT both{};
    return IntersectRect(&both, &place, &client) != 0;
  }
};

TEST_F(FindTest, CtrlFFindsRowsAndEveryRowActionReachesTheShownEntries) {
  TrustSyntheticImage();
  EXPECT_FALSE(PressAccelerator(window, 'F', true) && IsWindowVisible(window.findBox()))
      << "nothing to find without a source";
  OpenParameterFile();
  EXPECT_TRUE(PressAccelerator(window, 'F', true));
  DispatchPendingMessages();
  ASSERT_TRUE(IsWindowVisible(window.findBox()));
  EXPECT_EQ(GetFocus(), window.findBox());
  EXPECT_EQ(ChildText(window.findLabel()), W("查找"));
  // In the band under the list, above the status bar, covering nothing.
  const RECT box = PlaceInParent(window.findBox());
  const RECT list = PlaceInParent(window.list());
  const RECT status = PlaceInParent(window.statusBar());
  // The find box sits in a band between the list's bottom and the status bar's top.
  EXPECT_GE(box.top, list.bottom);
  EXPECT_LE(box.bottom, status.top);
  // The list keeps its place and width; in a window too short for the band
  // it gives up the room, and takes it back when the box hides.
  const RECT first = Scaled(window.window(), 0, 32, 888, 400);
  // Left, top and right are as at start; only the bottom may have moved up.
  EXPECT_TRUE(SameRect(RECT{list.left, list.top, list.right, first.bottom}, first));
  EXPECT_LE(list.bottom, first.bottom);

  // Rows 5, 6, 7 and 9 have "兵" in their name or comment.
  Type("兵");
  ASSERT_EQ(window.RowCount(), 4);
  const int listed[] = {5, 6, 7, 9};
  for (int shown = 0; shown < 4; ++shown) {
    // Filtered rows keep list order, so shown row i is list row listed[i].
    EXPECT_EQ(window.RowText(shown), app.listRows[static_cast<std::size_t>(listed[shown])].text);
  }

  // A double-click on the third shown row edits LP[2], list row 7.
  std::wstring label;
  ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                     [&](HWND dialog) {
                       label = ChildText(GetDlgItem(dialog, win32::kEditDialogLabelId));
                       HWND editBox = GetDlgItem(dialog, win32::kEditDialogBoxId);
                       SetWindowTextW(editBox, L"");
                       TypeCharacters(editBox, L"-5");
                       Click(GetDlgItem(dialog, IDOK));
                     });
  DoubleClickRow(2);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(label, W("弓兵射程"));
  // Shown row 2 is list row 7, LP[2], so the new value lands there and list row 2 keeps its own.
  EXPECT_EQ(app.listRows[7].entry.value, -5);
  EXPECT_EQ(app.listRows[2].entry.value, Int32At(SyntheticParameterImage(), 16));
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  // LP[2] is pair 2, whose value is at 36 + 8 = 44.
  EXPECT_EQ(app.pendingEdits[0].location, 44);
  EXPECT_EQ(window.RowText(2), app.listRows[7].text);
  // Custom draw works on shown rows: shown row 2 carries the pending edit, shown row 1 does not.
  EXPECT_TRUE(CustomDraw(2).bold) << "a pending edit is drawn bold";
  EXPECT_FALSE(CustomDraw(1).bold);

  // "多项修改" on the first and fourth shown rows: list rows 5 and 9.
  SelectOnlyRow(window.list(), 0);
  AlsoSelect(3);
  ChooseFromPopup(0);
  ASSERT_EQ(edit.answered(), 2);
  // Shown rows 0 and 3 are list rows 5 and 9; both get the value typed, and row 6 in between does
  // not.
  EXPECT_EQ(app.listRows[5].entry.value, -5);
  EXPECT_EQ(app.listRows[9].entry.value, -5);
  EXPECT_EQ(app.listRows[6].entry.value, Int32At(SyntheticParameterImage(), 36));

  // "恢复原版数据" on the fourth shown row alone: list row 9.
  SelectOnlyRow(window.list(), 3);
  ChooseFromPopup(1);
  // Restoring puts row 9 back to pair 4's stock value and leaves row 5's edit alone.
  EXPECT_EQ(app.listRows[9].entry.value, SyntheticPairValue(4));
  EXPECT_EQ(app.listRows[5].entry.value, -5);
  EXPECT_EQ(window.RowText(3), app.listRows[9].text);

  // Escape brings every row back, the selection with it, in view.
  SelectOnlyRow(window.list(), 3);
  SetFocus(window.findBox());
  SendMessageW(window.findBox(), WM_KEYDOWN, VK_ESCAPE, 0);
  DispatchPendingMessages();
  EXPECT_FALSE(IsWindowVisible(window.findBox()));
  EXPECT_EQ(ChildText(window.findBox()), L"");
  // Hidden, the box gives its band back and the list returns to its first place.
  EXPECT_TRUE(SameRect(PlaceInParent(window.list()), Scaled(window.window(), 0, 32, 888, 400)))
      << "the list takes its room back";
  ASSERT_EQ(window.RowCount(), kRows);
  // The selection on shown row 3 comes back as list row 9.
  EXPECT_EQ(window.SelectedRows(), std::vector<int>{9});
  EXPECT_TRUE(RowInView(9));
  // Row 7's edit is still pending, so it is still drawn bold.
  EXPECT_TRUE(CustomDraw(7).bold);

  // Saved, nothing is bold any more.
  EXPECT_TRUE(PressAccelerator(window, 'S', true));
  DispatchPendingMessages();
  EXPECT_TRUE(app.pendingEdits.empty());
  for (int row : {5, 7, 9}) EXPECT_FALSE(CustomDraw(row).bold) << row;
}

TEST_F(FindTest, EmptyingTheFindBoxKeepsTheSelectionInView) {
  OpenParameterFile();
  PressAccelerator(window, 'F', true);
  DispatchPendingMessages();
  // The match ignores case: "lp[46" finds LP[46] and LP[460] to LP[467], nine rows.
  Type("lp[46");  // LP[46], LP[460]..LP[467]
  ASSERT_EQ(window.RowCount(), 9);
  SelectOnlyRow(window.list(), 8);  // LP[467], the last row
  // Emptying the box by its text, not by Escape, lists every row again.
  SetWindowTextW(window.findBox(), L"");
  DispatchPendingMessages();
  ASSERT_EQ(window.RowCount(), kRows);
  // Shown row 8 was LP[467], which is list row 5 + 467 = 472, the last row.
  EXPECT_EQ(window.SelectedRows(), std::vector<int>{kRows - 1});
  EXPECT_TRUE(RowInView(kRows - 1));
  EXPECT_TRUE(IsWindowVisible(window.findBox())) << "only Escape hides the box";
}

// "撤销" and "重做": Ctrl+Z takes back the last step (a multi-row edit
// whole), Ctrl+Y and Ctrl+Shift+Z take it again, and the items of "编辑"
// say what they would take, enabled only when there is something to take.
TEST_F(FindTest, CtrlZUndoesTheLastStepAndCtrlYRedoesIt) {
  OpenParameterFile();
  const UINT undo = CommandId(Command::kUndo);
  const UINT redo = CommandId(Command::kRedo);
  HMENU bar = window.menuBar();
  EXPECT_FALSE(MenuEnabled(Command::kUndo));
  EXPECT_FALSE(MenuEnabled(Command::kRedo));
  // The texts of rows 6 to 8 as opened, to tell undone rows from edited ones.
  const std::string opened[] = {window.RowText(6), window.RowText(7), window.RowText(8)};

  ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                     [&](HWND dialog) {
                       HWND editBox = GetDlgItem(dialog, win32::kEditDialogBoxId);
                       SetWindowTextW(editBox, L"");
                       TypeCharacters(editBox, L"-5");
                       Click(GetDlgItem(dialog, IDOK));
                     });
  DoubleClickRow(6);
  ASSERT_EQ(edit.answered(), 1);
  // One edit names its key in the undo item.
  EXPECT_EQ(MenuText(bar, undo), W("撤销 修改 LP[1]\tCtrl+Z"));
  EXPECT_TRUE(MenuEnabled(Command::kUndo));
  EXPECT_FALSE(MenuEnabled(Command::kRedo));
  // "多项修改" on rows 7 and 8.
  SelectOnlyRow(window.list(), 7);
  AlsoSelect(8);
  ChooseFromPopup(0);
  ASSERT_EQ(edit.answered(), 2);
  // A multi-row edit is one step, named by its row count.
  EXPECT_EQ(MenuText(bar, undo), W("撤销 修改 2 项\tCtrl+Z"));
  EXPECT_NE(window.RowText(7), opened[1]);

  // One Ctrl+Z takes back both rows of the last step; row 6's edit stays pending.
  EXPECT_TRUE(PressAccelerator(window, 'Z', true));
  DispatchPendingMessages();
  EXPECT_EQ(window.RowText(7), opened[1]);
  EXPECT_EQ(window.RowText(8), opened[2]);
  EXPECT_FALSE(CustomDraw(7).bold);
  EXPECT_NE(window.RowText(6), opened[0]);
  EXPECT_TRUE(CustomDraw(6).bold);
  EXPECT_EQ(MenuText(bar, undo), W("撤销 修改 LP[1]\tCtrl+Z"));
  EXPECT_EQ(MenuText(bar, redo), W("重做 修改 2 项\tCtrl+Y"));
  EXPECT_TRUE(MenuEnabled(Command::kRedo));
  EXPECT_TRUE(MenuEnabled(Command::kSave));

  // The second Ctrl+Z takes back row 6; with nothing pending, Save is disabled.
  EXPECT_TRUE(PressAccelerator(window, 'Z', true));
  DispatchPendingMessages();
  EXPECT_EQ(window.RowText(6), opened[0]);
  EXPECT_FALSE(CustomDraw(6).bold);
  EXPECT_FALSE(MenuEnabled(Command::kSave));
  EXPECT_EQ(MenuText(bar, undo), W("撤销\tCtrl+Z"));
  EXPECT_FALSE(MenuEnabled(Command::kUndo));
  EXPECT_EQ(MenuText(bar, redo), W("重做 修改 LP[1]\tCtrl+Y"));
  EXPECT_NE(window.StatusText().find("无待保存修改"), std::string::npos) << window.StatusText();
  PressAccelerator(window, 'Z', true);  // nothing more to undo
  DispatchPendingMessages();
  EXPECT_EQ(window.RowText(6), opened[0]);

  // Ctrl+Y takes row 6's edit again, and the redo item now names the 2-row step.
  EXPECT_TRUE(PressAccelerator(window, 'Y', true));
  DispatchPendingMessages();
  EXPECT_NE(window.RowText(6), opened[0]);
  EXPECT_TRUE(CustomDraw(6).bold);
  EXPECT_TRUE(MenuEnabled(Command::kSave));
  EXPECT_EQ(MenuText(bar, redo), W("重做 修改 2 项\tCtrl+Y"));
  EXPECT_TRUE(PressAccelerator(window, 'Z', true, true));  // Ctrl+Shift+Z
  DispatchPendingMessages();
  EXPECT_NE(window.RowText(7), opened[1]);
  EXPECT_NE(window.RowText(8), opened[2]);
  EXPECT_EQ(MenuText(bar, redo), W("重做\tCtrl+Y"));
  EXPECT_FALSE(MenuEnabled(Command::kRedo));
  // Three edits are pending: row 6, plus rows 7 and 8.
  EXPECT_NE(window.StatusText().find("待保存 3 项"), std::string::npos) << window.StatusText();

  // The menu's item runs the same command.
  SendMessageW(window.window(), WM_COMMAND, undo, 0);
  DispatchPendingMessages();
  EXPECT_EQ(window.RowText(7), opened[1]);
  EXPECT_EQ(MenuText(bar, redo), W("重做 修改 2 项\tCtrl+Y"));

  // In the find box, Ctrl+Z is the box's own.
  PressAccelerator(window, 'F', true);
  DispatchPendingMessages();
  ASSERT_EQ(GetFocus(), window.findBox());
  // Ctrl is marked held in the keyboard state, so the message built below reads as Ctrl+Z.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  MSG inBox{};
  inBox.hwnd = window.findBox();
  inBox.message = WM_KEYDOWN;
  inBox.wParam = 'Z';
  inBox.lParam = 1;
  // The window declines Ctrl+Z while the find box has it, leaving the key to the box itself.
  EXPECT_FALSE(window.HandleAccelerator(inBox));
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  // The undo item is unchanged, so no step was taken back.
  EXPECT_EQ(MenuText(bar, undo), W("撤销 修改 LP[1]\tCtrl+Z"));
  EXPECT_EQ(edit.answered(), 2);  // no step asked for a value again
}

TEST_F(FindTest, MarksAndTheStatusLine) {
  TrustSyntheticImage();
  // The status line starts with 未打开数据源 while no source is open.
  EXPECT_EQ(window.StatusText().rfind("未打开数据源", 0), 0u) << window.StatusText();
  // At rest the status bar lies under the list, in the window.
  const RECT list = PlaceInParent(window.list());
  RECT status = PlaceInParent(window.statusBar());
  RECT client{};
  GetClientRect(window.window(), &client);
  EXPECT_GE(status.top, list.bottom);
  // The status bar's bottom is the client area's bottom.
  EXPECT_EQ(status.bottom, client.bottom);

  // Pair 2 is off stock in the player's file.
  const std::string path = WriteParameterFile(WithInt32At(SyntheticParameterImage(), 44, 750));
  OpenWithCtrlO(path);
  // The status text is UTF-8, so the path is widened and then converted to UTF-8 to compare.
  const std::string shownPath = win32::Utf8(Wide(path));
  EXPECT_NE(window.StatusText().find("文件：" + shownPath), std::string::npos) << window.StatusText();
  EXPECT_NE(window.StatusText().find("无待保存修改"), std::string::npos);
  // A row off stock is drawn in the highlight colour but not bold; a row at stock keeps the
  // default colour.
  EXPECT_EQ(CustomDraw(7).colour, GetSysColor(COLOR_HIGHLIGHT)) << "off stock: the second colour";
  EXPECT_FALSE(CustomDraw(7).bold) << "off stock is not pending";
  EXPECT_EQ(CustomDraw(6).colour, CLR_DEFAULT);

  // The status line and the hover label end with the stock value.
  SelectOnlyRow(window.list(), 7);
  DispatchPendingMessages();
  // The stock value in full-width parentheses ends the status line for the selected row.
  const std::string stock = "（原值 " + std::to_string(SyntheticPairValue(2)) + "）";
  const std::string text = window.StatusText();
  // The tail is compared; the min keeps substr in range if the status text is shorter than
  // expected.
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), stock.size())), stock) << text;
  POINT at{300, 200};
  ClientToScreen(window.list(), &at);
  SetCursorPos(at.x, at.y);
  SendMessageW(window.window(), WM_TIMER, kHoverTimerId, 0);
  // LP[2] has no comment, so the label holds only the stock suffix.
  EXPECT_EQ(ChildText(window.hoverLabel()), W(stock));

  std::wstring label;
  ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                     [&](HWND dialog) {
                       HWND editBox = GetDlgItem(dialog, win32::kEditDialogBoxId);
                       SetWindowTextW(editBox, L"");
                       TypeCharacters(editBox, L"1");
                       Click(GetDlgItem(dialog, IDOK));
                     });
  DoubleClickRow(6);
  // The status line counts one pending edit.
  EXPECT_NE(window.StatusText().find("待保存 1 项"), std::string::npos) << window.StatusText();

  // "只看修改": the pending row and the one off stock.
  EXPECT_TRUE(PressAccelerator(window, 'M', true));
  DispatchPendingMessages();
  EXPECT_TRUE(GetMenuState(window.menuBar(), CommandId(Command::kOnlyChanged), MF_BYCOMMAND) & MF_CHECKED);
  // Only two rows remain: row 6 with its pending edit and row 7 off stock.
  ASSERT_EQ(window.RowCount(), 2);
  EXPECT_EQ(window.RowText(0), app.listRows[6].text);
  EXPECT_TRUE(CustomDraw(0).bold);
  EXPECT_EQ(CustomDraw(1).colour, GetSysColor(COLOR_HIGHLIGHT));
  PressAccelerator(window, 'F', true);
  DispatchPendingMessages();
  Type("兵");
  ASSERT_EQ(window.RowCount(), 2);  // both have it in their names
  // The box shown, the status bar is still under it.
  status = PlaceInParent(window.statusBar());
  EXPECT_GE(status.top, PlaceInParent(window.findBox()).bottom);
  SaveScreenshot(window.window(), "find_marks_status");
  Type("射");  // "兵射": LP[2] alone
  ASSERT_EQ(window.RowCount(), 1);

  EXPECT_TRUE(PressAccelerator(window, 'S', true));
  DispatchPendingMessages();
  // After the save the status line reports one item saved and none pending.
  EXPECT_NE(window.StatusText().find("已保存 1 项"), std::string::npos) << window.StatusText();
  EXPECT_NE(window.StatusText().find("无待保存修改"), std::string::npos);
}

TEST_F(MainWindowTest, AMessageWhileADialogIsUpIsOwnedByTheDialog) {
  ScriptedMemoryItems logic;
  HWND dialogShown = nullptr;
  HWND messageOwner = nullptr;
  BOOL dialogEnabled = TRUE;
  // The answer closes the message, then the dialog.
  ModalAnswerer message([](HWND w) { return IsDialogWithCaption(w, W("信息：")); },
                        [&](HWND box) {
                          messageOwner = GetWindow(box, GW_OWNER);
                          dialogEnabled = IsWindowEnabled(dialogShown);
                          PostMessageW(box, WM_COMMAND, IDOK, 0);
                          // Both are posted: the message closes first, then the dialog, so the
                          // dialog's wait ends.
                          PostMessageW(dialogShown, WM_COMMAND, IDCANCEL, 0);
                        });
  // The message is raised from inside the apply handler while the dialog is up.
  logic.duringApply = [&] { window.ShowMessage(Gbk("写入游戏内存失败")); };
  // "应用修改" is clicked from the dialog's own loop, where the message's
  // answerer can then see the message.
  ModalAnswerer dialog(IsMemoryItemsDialog, [&](HWND box) {
    dialogShown = box;
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  });
  window.RunMemoryItemsDialog(logic);
  ASSERT_EQ(dialog.answered(), 1);
  ASSERT_EQ(message.answered(), 1);
  // The message is owned by the dialog, not the main window, and the dialog is disabled while it
  // waits.
  EXPECT_EQ(messageOwner, dialogShown);
  EXPECT_FALSE(dialogEnabled) << "the dialog waits for the answer";
}

// Whether a font draws a text is measured as drawn, font links included.
// The only faces certain to be here are those of fonts-noto-cjk, which the
// scripts install: they draw Latin and Chinese but no Tibetan, so Tibetan
// stands for the script a face lacks (as Chinese is for a Latin menu font).
TEST(FontDrawsTextTest, TellsMissingCharactersFromDrawnOnes) {
  LOGFONTW wanted{};
  // A negative height asks for a character height of 16 pixels.
  wanted.lfHeight = -16;
  wanted.lfCharSet = DEFAULT_CHARSET;
  // Copying at most LF_FACESIZE - 1 characters into the zeroed struct keeps the name terminated.
  wcsncpy(wanted.lfFaceName, L"Noto Sans CJK SC", LF_FACESIZE - 1);
  const win32::Font font(CreateFontIndirectW(&wanted));
  const struct {
    const char* name;
    std::wstring text;
    bool drawn;
  } cases[] = {
      {"Chinese text", W("文件其他修改"), true},
      {"Latin text", L"Attch to San12", true},
      {"a script the face lacks", L"\u0F56\u0F7C\u0F51", false},
      {"one missing character among drawn ones", W("AdjustParam修改") + L"\u0F40", false},
      {"only blanks and line breaks", W("\n \t　"), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win32::FontDrawsText(font.get(), c.text), c.drawn) << c.name;
  }
}

TEST(WineFontAdviceTest, NamesTheCommandOnlyWhereTheMenusCannotBeRead) {
  const std::wstring menus = W("文件其他修改打开AdjustParam.dat");
  // This prefix links a Chinese face into the menu font (setup_wine).
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  const win32::Font menuFont(CreateFontIndirectW(&metrics.lfMenuFont));
  // A menu font that draws the menus' text gets no advice.
  EXPECT_EQ(win32::WineFontAdvice(menuFont.get(), menus, L"Noto Sans CJK SC", L""), std::nullopt);
  EXPECT_EQ(win32::ChineseCapableFace(), win32::UiFontFace());

  // A plain prefix's menu font lacks the menus' script. No face here lacks
  // Chinese, so the menus are given one character of a script that this
  // menu font lacks as well (see FontDrawsTextTest).
  const std::wstring unreadable = menus + L"\u0F40";
  const std::optional<std::wstring> advice =
      win32::WineFontAdvice(menuFont.get(), unreadable, L"Noto Sans CJK SC", L"/home/li/it's");
  ASSERT_TRUE(advice.has_value());
  EXPECT_EQ(advice->rfind(W("这个Wine环境的菜单和对话框字体里没有中文字"), 0), 0u);
  EXPECT_TRUE(advice->ends_with(
      L"\n\nWINEPREFIX='/home/li/it'\\''s' wine reg add "
      L"'HKCU\\Software\\Wine\\Fonts\\Replacements' /v SimSun /t REG_SZ /d 'Noto Sans CJK SC' /f"))
      << win32::GbkLossy(*advice);
  // With an empty prefix the command has no WINEPREFIX= part.
  EXPECT_EQ(win32::WineFontCommand(L"Noto Sans CJK SC", L""),
            L"wine reg add 'HKCU\\Software\\Wine\\Fonts\\Replacements' /v SimSun /t REG_SZ /d "
            L"'Noto Sans CJK SC' /f");
  // Without any Chinese face, only installing one helps; said in English,
  // which any font draws.
  const std::optional<std::wstring> install =
      win32::WineFontAdvice(menuFont.get(), unreadable, L"", L"");
  ASSERT_TRUE(install.has_value());
  EXPECT_NE(install->find(L"sudo apt install fonts-noto-cjk"), std::wstring::npos);
  // That advice must be drawable by the very menu font that lacks Chinese.
  EXPECT_TRUE(win32::FontDrawsText(menuFont.get(), *install));
}


// --- parameter sets: export, import, the comparisons ---------------------------

class ParameterSetTest : public FindTest {
 protected:
  // Gives `row` the value `text` through the edit dialog, pending.
  void EditRow(int row, const wchar_t* text) {
    // The value is set as a whole and confirmed, leaving one pending edit for `row`.
    ModalAnswerer edit([](HWND w) { return IsDialogWithCaption(w, W("修改引用项数值")); },
                       [&](HWND dialog) {
                         SetWindowTextW(GetDlgItem(dialog, win32::kEditDialogBoxId), text);
                         Click(GetDlgItem(dialog, IDOK));
                       });
    DoubleClickRow(row);
    ASSERT_EQ(edit.answered(), 1);
  }

  // Runs `command` from its menu item, choosing `path` in the file dialog it
  // shows first; `preview` answers the preview dialog captioned `caption`.
  // How many previews were answered.
  int RunWithPreview(Command command, const std::string& path, const std::wstring& caption,
                     std::function<void(HWND)> preview) {
    ModalAnswerer chooser(IsOpenFileDialog, [&](HWND dialog) {
      SetDlgItemTextW(dialog, 0x47C, Wide(path).c_str());
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // Previews are told apart by their caption, which names the command and the file.
    ModalAnswerer previewer([&](HWND w) { return IsDialogWithCaption(w, caption); },
                            std::move(preview));
    SendMessageW(window.window(), WM_COMMAND, CommandId(command), 0);
    DispatchPendingMessages();
    EXPECT_EQ(chooser.answered(), 1);
    return previewer.answered();
  }

  // The rows of a report list, each as its cells.
  static std::vector<std::vector<std::wstring>> ListCells(HWND list) {
    std::vector<std::vector<std::wstring>> rows;
    // The column count comes from the headings, so every row is read to the last column.
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const std::size_t columns = ListColumnHeadings(list).size();
    for (int row = 0; row < count; ++row) {
      std::vector<std::wstring> cells;
      for (std::size_t column = 0; column < columns; ++column) {
        cells.push_back(ListCellText(list, row, static_cast<int>(column)));
      }
      rows.push_back(cells);
    }
    return rows;
  }

  static std::vector<int> SelectedIn(HWND list) {
    std::vector<int> rows;
    int row = -1;
    // LVM_GETNEXTITEM from -1 finds the first selected row, and each call continues after the row
    // before it; -1 ends the loop.
    while ((row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0) {
      rows.push_back(row);
    }
    return rows;
  }

  static void SetSelected(HWND list, int row, bool selected) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = selected ? LVIS_SELECTED : 0;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
  }

  // True when `dialog` is owned by the main window and centred over it.
  ::testing::AssertionResult OwnedAndCentred(HWND dialog) {
    if (GetWindow(dialog, GW_OWNER) != window.window()) {
      return ::testing::AssertionFailure() << "not owned by the main window";
    }
    RECT main{};
    RECT frame{};
    GetWindowRect(window.window(), &main);
    GetWindowRect(dialog, &frame);
    // The doubled centres are compared, so a difference of 1 is half a pixel, all that rounding an
    // odd size can leave.
    const long dx = (main.left + main.right) - (frame.left + frame.right);
    const long dy = (main.top + main.bottom) - (frame.top + frame.bottom);
    if (std::abs(dx) > 1 || std::abs(dy) > 1) {
      return ::testing::AssertionFailure() << "centre off by " << dx / 2 << "," << dy / 2;
    }
    return ::testing::AssertionSuccess();
  }

  std::wstring Number(std::int64_t value) { return std::to_wstring(value); }
};

TEST_F(ParameterSetTest, ExportChoiceOffersOnlyWhatWouldExportSomething) {
  const struct {
    bool stockKnown;
    bool anyPending;
    ExportChoice last;  // the last choice offered, which the test takes
  } cases[] = {
      {false, false, ExportChoice::kAll},
      {true, false, ExportChoice::kDifferFromStock},
      {false, true, ExportChoice::kPending},
      {true, true, ExportChoice::kPending},
  };
  // The radios are in the order of ExportChoice's values, so c.last indexes this array.
  const int radios[] = {win32::kExportAllId, win32::kExportDifferFromStockId, win32::kExportPendingId};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stock " << c.stockKnown << ", pending " << c.anyPending);
    std::vector<std::wstring> texts;
    std::vector<bool> enabled;
    std::vector<bool> checked;
    ModalAnswerer choice([](HWND w) { return IsDialogWithCaption(w, W("导出参数集")); },
                         [&](HWND dialog) {
                           EXPECT_TRUE(OwnedAndCentred(dialog));
                           for (HWND child : Children(dialog)) texts.push_back(ChildText(child));
                           for (int id : radios) {
                             HWND radio = GetDlgItem(dialog, id);
                             enabled.push_back(IsWindowEnabled(radio) != FALSE);
                             checked.push_back(SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED);
                           }
                           Click(GetDlgItem(dialog, radios[static_cast<int>(c.last)]));
                           Click(GetDlgItem(dialog, IDOK));
                         });
    const std::optional<ExportChoice> answer =
        window.RunExportChoiceDialog(ExportChoiceRequest{c.stockKnown, c.anyPending});
    ASSERT_EQ(choice.answered(), 1);
    EXPECT_EQ(texts, (std::vector<std::wstring>{W("全部参数"), W("与原值不同的参数"),
                                                W("尚未保存的修改"), W("确定"), W("取消")}));
    // 全部参数 is always enabled; the other two depend on the request.
    EXPECT_EQ(enabled, (std::vector<bool>{true, c.stockKnown, c.anyPending}));
    // The first choice starts checked in every case.
    EXPECT_EQ(checked, (std::vector<bool>{true, false, false})) << "the first choice is checked";
    EXPECT_EQ(answer, c.last);
  }

  // 取消, Escape (the dialog manager's IDCANCEL) and the close box choose nothing.
  for (UINT message : {UINT{BM_CLICK}, UINT{WM_KEYDOWN}, UINT{WM_CLOSE}}) {
    SCOPED_TRACE(message);
    ModalAnswerer cancel([](HWND w) { return IsDialogWithCaption(w, W("导出参数集")); },
                         [&](HWND dialog) {
                           if (message == BM_CLICK) {
                             Click(GetDlgItem(dialog, IDCANCEL));
                           } else if (message == WM_KEYDOWN) {
                             // Escape goes to the control with the focus, and the dialog manager
                             // turns it into IDCANCEL.
                             PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
                           } else {
                             PostMessageW(dialog, WM_CLOSE, 0, 0);
                           }
                         });
    EXPECT_EQ(window.RunExportChoiceDialog(ExportChoiceRequest{true, true}), std::nullopt);
    EXPECT_EQ(cancel.answered(), 1);
  }
}

TEST_F(ParameterSetTest, ThePreviewAnswersWithTheChosenRowsOnlyThroughItsOkButton) {
  SetPreview preview;
  preview.caption = Gbk("与原值比较");
  preview.wantedColumn = Gbk("原值");
  // Three changes: key, name, then the two values that fill the current and wanted columns.
  preview.changes = {{0, "LP1", Gbk("武将寿命上限"), 1, 2},
                     {6, "LP[1]", Gbk("骑兵突击伤害倍率"), -3, 4},
                     {9, "LP[4]", "", 5, -6}};
  const struct {
    const char* how;
    PreviewAnswer expected;
  } cases[] = {
      {"ok", {true, {0, 2}}},
      {"cancel", {false, {}}},
      {"escape", {false, {}}},
      {"close", {false, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string how = c.how;
    std::vector<std::wstring> headings;
    std::vector<std::vector<std::wstring>> rows;
    bool problemsShown = true;
    ModalAnswerer answerer([](HWND w) { return IsDialogWithCaption(w, W("与原值比较")); },
                           [&](HWND dialog) {
                             EXPECT_TRUE(OwnedAndCentred(dialog));
                             HWND changes = GetDlgItem(dialog, win32::kPreviewChangesListId);
                             headings = ListColumnHeadings(changes);
                             rows = ListCells(changes);
                             problemsShown = GetDlgItem(dialog, win32::kPreviewProblemsListId) ||
                                             GetDlgItem(dialog, win32::kPreviewProblemsLabelId);
                             // The middle row is deselected before each answer.
                             SetSelected(changes, 1, false);
                             if (how == "ok") {
                               Click(GetDlgItem(dialog, IDOK));
                             } else if (how == "cancel") {
                               Click(GetDlgItem(dialog, IDCANCEL));
                             } else if (how == "escape") {
                               PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
                             } else {
                               PostMessageW(dialog, WM_CLOSE, 0, 0);
                             }
                           });
    const PreviewAnswer answer = window.RunSetPreviewDialog(preview);
    ASSERT_EQ(answerer.answered(), 1);
    EXPECT_EQ(answer.confirmed, c.expected.confirmed);
    EXPECT_EQ(answer.chosen, c.expected.chosen);
    EXPECT_EQ(headings, (std::vector<std::wstring>{W("参数"), W("名称"), W("当前值"), W("原值")}));
    EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{{L"LP1", W("武将寿命上限"), L"1", L"2"},
                                                            {L"LP[1]", W("骑兵突击伤害倍率"), L"-3", L"4"},
                                                            {L"LP[4]", L"", L"5", L"-6"}}));
    // With no unusable lines, neither the problems list nor its label exists.
    EXPECT_FALSE(problemsShown) << "no lines to list";
  }
}

TEST_F(ParameterSetTest, ExportWritesThePendingEditsToTheNamedFile) {
  const std::string path = OpenParameterFile();
  EXPECT_TRUE(MenuEnabled(Command::kExportSet));
  EXPECT_TRUE(MenuEnabled(Command::kImportSet));
  EXPECT_TRUE(MenuEnabled(Command::kCompareFile));
  EXPECT_FALSE(MenuEnabled(Command::kCompareStock)) << "no stock values are known";
  // Row 8 is LP[3], given the value 5 as a pending edit.
  EditRow(8, L"5");

  bool differEnabled = true;
  ModalAnswerer choice([](HWND w) { return IsDialogWithCaption(w, W("导出参数集")); },
                       [&](HWND dialog) {
                         differEnabled = IsWindowEnabled(GetDlgItem(dialog, win32::kExportDifferFromStockId));
                         Click(GetDlgItem(dialog, win32::kExportPendingId));
                         SaveScreenshot(dialog, "export_choice");
                         Click(GetDlgItem(dialog, IDOK));
                       });
  // Named without its extension: the dialog adds ".txt".
  const std::string named = programDirectory.File(Gbk("导出"));
  std::wstring suggested;
  std::wstring filterShown;
  ModalAnswerer saver(IsOpenFileDialog, [&](HWND dialog) {
    suggested = ChildText(GetDlgItem(dialog, 0x47C));
    filterShown = ChildText(GetDlgItem(dialog, 0x470));
    SetDlgItemTextW(dialog, 0x47C, Wide(named).c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessageW(window.window(), WM_COMMAND, CommandId(Command::kExportSet), 0);
  DispatchPendingMessages();
  ASSERT_EQ(choice.answered(), 1);
  ASSERT_EQ(saver.answered(), 1);
  EXPECT_FALSE(differEnabled) << "no stock values are known";
  // The save dialog suggests 参数集.txt as the file name.
  EXPECT_EQ(suggested, W("参数集.txt"));
  EXPECT_EQ(filterShown, W("参数集 (*.txt)"));

  EXPECT_EQ(ReadFileBytes(named + ".txt"),
            std::string(kParameterSetHeader) + ParameterSetLine("LP[3]", 5, "计略成功率修正"));
  EXPECT_NE(window.StatusText().find("已导出 1 项"), std::string::npos) << window.StatusText();
  // The export writes no parameter file and leaves the edit pending.
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage()) << "the export writes no parameter file";
  EXPECT_EQ(app.pendingEdits.size(), 1u);
}

TEST_F(ParameterSetTest, ImportShowsThePreviewAndTakesOnlyTheChosenChanges) {
  const std::string path = OpenParameterFile();
  // Values that differ from stock by +11 and -7, so both pairs show as changes.
  const std::int32_t first = SyntheticPairValue(1) + 11;
  const std::int32_t third = SyntheticPairValue(3) - 7;
  const std::string setPath = programDirectory.File(Gbk("朋友的参数集.txt"));
  WriteFileBytes(setPath, "# Tarnwick parameter set\n"
                          "LP[1]=" + std::to_string(first) + "  # mine\n"
                          "LP[3]=" + std::to_string(third) + "\n"
                          "LP[4]=abc\n");
  // The preview's caption names the set file's path.
  const std::wstring caption = W("导入参数集：") + Wide(setPath);
  const std::string opened[] = {window.RowText(6), window.RowText(8)};

  // The first preview is looked at and cancelled.
  const int answered = RunWithPreview(Command::kImportSet, setPath, caption, [&](HWND dialog) {
    EXPECT_TRUE(OwnedAndCentred(dialog));
    std::vector<std::wstring> texts;
    for (HWND child : Children(dialog)) texts.push_back(ChildText(child));
    const std::wstring changesText = W("2 项不同，按“确定”后选中的各项成为待保存的修改：");
    const std::wstring problemsText = W("1 行无法使用：");
    // Each list carries the text of the label before it.
    EXPECT_EQ(texts, (std::vector<std::wstring>{changesText, changesText, problemsText, problemsText,
                                                W("确定"), W("取消")}));

    HWND changes = GetDlgItem(dialog, win32::kPreviewChangesListId);
    // Style has several-row selection (no LVS_SINGLESEL) and a selection shown without the focus.
    EXPECT_EQ(GetWindowLongW(changes, GWL_STYLE) & (LVS_TYPEMASK | LVS_SINGLESEL | LVS_SHOWSELALWAYS),
              LVS_REPORT | LVS_SHOWSELALWAYS);
    EXPECT_TRUE(SendMessageW(changes, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(ListColumnHeadings(changes),
              (std::vector<std::wstring>{W("参数"), W("名称"), W("当前值"), W("新值")}));
    EXPECT_EQ(ListCells(changes),
              (std::vector<std::vector<std::wstring>>{
                  {L"LP[1]", W("骑兵突击伤害倍率"), Number(SyntheticPairValue(1)), Number(first)},
                  {L"LP[3]", W("计略成功率修正"), Number(SyntheticPairValue(3)), Number(third)}}));
    EXPECT_EQ(SelectedIn(changes), (std::vector<int>{0, 1})) << "every change is chosen at first";
    EXPECT_EQ(GetFocus(), changes);

    HWND problems = GetDlgItem(dialog, win32::kPreviewProblemsListId);
    EXPECT_EQ(ListColumnHeadings(problems),
              (std::vector<std::wstring>{W("行"), W("内容"), W("原因")}));
    EXPECT_EQ(ListCells(problems),
              (std::vector<std::vector<std::wstring>>{
                  {L"4", L"LP[4]=abc", Wide(FormatText(TextId::kReasonSetBadValue, {"abc"}))}}));

    // Every column's heading and cells fit in it.
    for (HWND list : {changes, problems}) {
      HDC dc = GetDC(list);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
      const std::vector<std::vector<std::wstring>> cells = ListCells(list);
      const std::vector<std::wstring> headings = ListColumnHeadings(list);
      for (std::size_t column = 0; column < headings.size(); ++column) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        std::vector<std::wstring> texts{headings[column]};
        for (const auto& row : cells) texts.push_back(row[column]);
        for (const std::wstring& text : texts) {
          SIZE size{};
          GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
          // Every text must be narrower than its column, so nothing in the list is cut off.
          EXPECT_LT(size.cx, width) << win32::GbkLossy(text) << " in column " << column;
        }
      }
      SelectObject(dc, old);
      ReleaseDC(list, dc);
    }
    SaveScreenshot(dialog, "set_preview");
    Click(GetDlgItem(dialog, IDCANCEL));
  });
  ASSERT_EQ(answered, 1);
  EXPECT_TRUE(app.pendingEdits.empty());
  EXPECT_FALSE(MenuEnabled(Command::kSave));
  EXPECT_EQ(window.RowText(6), opened[0]);
  EXPECT_EQ(window.RowText(8), opened[1]);

  // The second takes LP[3] alone. "确定" waits while no change is chosen.
  bool okWithNone = true;
  bool okWithOne = false;
  ASSERT_EQ(RunWithPreview(Command::kImportSet, setPath, caption,
                           [&](HWND dialog) {
                             HWND changes = GetDlgItem(dialog, win32::kPreviewChangesListId);
                             HWND ok = GetDlgItem(dialog, IDOK);
                             SetSelected(changes, 0, false);
                             SetSelected(changes, 1, false);
                             okWithNone = IsWindowEnabled(ok);
                             SetSelected(changes, 1, true);
                             okWithOne = IsWindowEnabled(ok);
                             Click(ok);
                           }),
            1);
  EXPECT_FALSE(okWithNone);
  EXPECT_TRUE(okWithOne);
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(window.RowText(6), opened[0]);
  // Row 8 is LP[3], which now shows the imported value; row 6 keeps its own.
  EXPECT_NE(ListRowText(window.list(), 8).find(L"   " + Number(third) + L"      "), std::wstring::npos)
      << win32::GbkLossy(ListRowText(window.list(), 8));
  EXPECT_TRUE(MenuEnabled(Command::kSave));
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage()) << "nothing is written before saving";

  EXPECT_TRUE(PressAccelerator(window, 'S', true));
  // The saved file differs from the image only at 52 = 36 + 2 * 8, LP[3]'s value.
  EXPECT_EQ(ReadFileBytes(path), WithInt32At(SyntheticParameterImage(), 52, third));
}

TEST_F(ParameterSetTest, CompareWithAnotherFileTakesItsValues) {
  const std::string path = OpenParameterFile();
  const std::string otherFolder = programDirectory.File(Gbk("另一个"));
  MakeDirectory(otherFolder);
  const std::string otherPath = JoinPath(otherFolder, "AdjustParam.dat");
  const std::string other =
      WithInt32At(WithInt32At(SyntheticParameterImage(), 36, -750), 68, SyntheticPairValue(5) + 3);
  WriteFileBytes(otherPath, other);

  std::vector<std::wstring> headings;
  std::vector<std::vector<std::wstring>> rows;
  bool problemsShown = true;
  ASSERT_EQ(RunWithPreview(Command::kCompareFile, otherPath, W("与文件比较：") + Wide(otherPath),
                           [&](HWND dialog) {
                             HWND changes = GetDlgItem(dialog, win32::kPreviewChangesListId);
                             headings = ListColumnHeadings(changes);
                             rows = ListCells(changes);
                             problemsShown = GetDlgItem(dialog, win32::kPreviewProblemsListId) ||
                                             GetDlgItem(dialog, win32::kPreviewProblemsLabelId);
                             Click(GetDlgItem(dialog, IDOK));
                           }),
            1);
  EXPECT_EQ(headings, (std::vector<std::wstring>{W("参数"), W("名称"), W("当前值"), W("文件中的值")}));
  // Exactly the two changed pairs are listed, LP[1] first.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"LP[1]", W("骑兵突击伤害倍率"),
                                                Number(SyntheticPairValue(1)), L"-750"}));
  EXPECT_EQ(rows[1][0], L"LP[5]");
  EXPECT_EQ(rows[1][3], Number(SyntheticPairValue(5) + 3));
  // Neither the problems list nor its label is shown for a comparison.
  EXPECT_FALSE(problemsShown) << "a comparison has no lines that cannot be taken";

  // OK with every row chosen makes both values pending edits.
  EXPECT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_NE(ListRowText(window.list(), 6).find(L"   -750      "), std::wstring::npos);
  EXPECT_TRUE(MenuEnabled(Command::kSave));
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage());
  EXPECT_TRUE(PressAccelerator(window, 'S', true));
  // Saved, the file equals the other file byte for byte.
  EXPECT_EQ(ReadFileBytes(path), other) << "the list now holds the other file's values";
}

TEST_F(ParameterSetTest, CompareWithStockOffersTheStockValuesAndCancelTakesNothing) {
  // The synthetic image stands in for the stock file; its verified copy
  // stands beside the program.
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""};
  WriteFileBytes(JoinPath(programDirectory.path(), Text(TextId::kStockCopyFileName)),
                 SyntheticParameterImage());
  // Even with the stock values known, the comparison needs a source.
  EXPECT_FALSE(MenuEnabled(Command::kCompareStock)) << "no source yet";
  // The opened file has LP[2] at offset 44 off stock.
  const std::string path = WriteParameterFile(WithInt32At(SyntheticParameterImage(), 44, 750));
  OpenWithCtrlO(path);
  ASSERT_TRUE(MenuEnabled(Command::kCompareStock));

  std::vector<std::wstring> headings;
  std::vector<std::vector<std::wstring>> rows;
  ModalAnswerer previewer([](HWND w) { return IsDialogWithCaption(w, W("与原值比较")); },
                          [&](HWND dialog) {
                            HWND changes = GetDlgItem(dialog, win32::kPreviewChangesListId);
                            headings = ListColumnHeadings(changes);
                            rows = ListCells(changes);
                            Click(GetDlgItem(dialog, IDCANCEL));
                          });
  SendMessageW(window.window(), WM_COMMAND, CommandId(Command::kCompareStock), 0);
  DispatchPendingMessages();
  ASSERT_EQ(previewer.answered(), 1);
  EXPECT_EQ(headings.back(), W("原值"));
  // Only LP[2] differs, so it is the one row, with the file's 750 beside its stock value.
  EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{
                      {L"LP[2]", W("弓兵射程"), L"750", Number(SyntheticPairValue(2))}}));
  EXPECT_TRUE(app.pendingEdits.empty());
  // Cancel takes nothing: no edit is pending and Save stays disabled.
  EXPECT_FALSE(MenuEnabled(Command::kSave));
}

}  // namespace
}  // namespace tarnwick::testing
