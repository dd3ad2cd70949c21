// The Linux front end driven for real on Qt's offscreen platform: the main
// window, its menus and shortcuts, list, hover label, dialogs and message
// boxes, created in this process and answered by the test while the code
// under test waits in their event loops.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "qt_driver.hpp"
#include "shell/app.hpp"
#include "shell/build_info.hpp"
#include "shell/files.hpp"
#include "shell/settings.hpp"
#include "shell/sha256.hpp"
#include "shell/system_texts.hpp"
#include "support/app_fixture.hpp"
#include "support/file_faults.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/temp_dir.hpp"
#include "ui/qt/edit_dialog.hpp"
#include "ui/qt/fonts.hpp"
#include "ui/qt/integer_box.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/memory_items_dialog.hpp"
#include "ui/qt/parameter_list.hpp"
#include "ui/qt/qt_text.hpp"
#include "ui/qt/set_dialogs.hpp"
#include "paramset/set_text.hpp"

namespace tarnwick::testing {
namespace {

// Rows of the synthetic AdjustParam.dat. Six singles take rows 0-5, with values at offsets 8 to 28
// in steps of 4. Then 467 pairs take rows 6-472, with values from offset 36 in steps of 8. So the
// last row's value sits at 36 + 466 × 8 = 3764.
constexpr int kRows = 473;

// Every edit dialog is recognised by its title alone, so any dialog with that title that opens
// while an answerer waits counts as an edit.
bool IsEditDialog(QWidget* window) { return IsDialogWithTitle(window, Q("修改引用项数值")); }

// Builds one main window over UntouchedProcessMemory and a temporary program directory. Members
// are built in declaration order and app comes last, so programDirectory, memory and window all
// exist before the constructor hands them to App.
class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest() : app(window, memory, programDirectory.path()) {}

  void SetUp() override {
    // The catalogue reaches the settings file before the window starts, so every open in these
    // tests finds its names and comments.
    WriteCatalogue();
    window.Start(app);
    window.show();
    Activate(window);
  }

  // A catalogue with Chinese names and comments for the first rows; LP[4]
  // has the thin horizontal strokes that some fonts lose, LP5 characters
  // whose Japanese forms differ from the Chinese ones.
  void WriteCatalogue() {
    // Catalogue lines are key=name//comment. LP2 has an empty comment and LP[2] none at all; the
    // hover tests use both. Rows without a line here show their key as the name, as LP4 does in
    // the F2 test. The section name comes from the text table, and the entries are turned into GBK
    // bytes before they are written.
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
    WriteFileBytes(SettingsPath(programDirectory.path()), catalogue);
  }

  // Writes `image` (by default the synthetic AdjustParam.dat) into a folder
  // of the temporary directory and returns its path (GBK).
  std::string WriteParameterFile(const std::string& image = SyntheticParameterImage()) {
    // The folder is named in Chinese, so every open goes through a non-ASCII GBK path.
    const std::string folder = programDirectory.File(Gbk("游戏"));
    MakeDirectory(folder);
    const std::string path = JoinPath(folder, "AdjustParam.dat");
    WriteFileBytes(path, image);
    return path;
  }

  // Presses `key` with `modifiers` on the main window, as the user would.
  // The window is made the active one first, as the user's click on it
  // would after a dialog closed.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Activate(window);
    QTest::keyClick(&window, key, modifiers);
    ProcessPendingEvents();
  }

  // Chooses `path` in the open-file dialog that Ctrl+O shows.
  void OpenWithCtrlO(const std::string& path) {
    // The answerer is set up before Ctrl+O because the file dialog runs modally inside Press and
    // returns only once answered. It is destroyed when this function returns, so a dialog that
    // appears later is not answered by it.
    ModalAnswerer chooser(IsOpenFileDialog, [&](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      dialog->selectFile(qt::Qs(path));
      static_cast<QDialog*>(dialog)->accept();
    });
    Press(Qt::Key_O, Qt::ControlModifier);
    // Exactly one dialog counts; none means Ctrl+O did nothing.
    EXPECT_EQ(chooser.answered(), 1);
  }

  // Opens the synthetic file; returns its path.
  std::string OpenParameterFile() {
    const std::string path = WriteParameterFile();
    OpenWithCtrlO(path);
    return path;
  }

  bool MenuEnabled(Command command) { return window.action(command)->isEnabled(); }

  QString ShownRow(int row) { return window.list()->item(row)->text(); }

  void SelectOnlyRow(int row) {
    // ClearAndSelect makes `row` the current row and the only selected one. AlsoSelectRow then
    // adds rows without moving the current row.
    window.list()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }

  void AlsoSelectRow(int row) {
    window.list()->item(row)->setSelected(true);
  }

  QPoint RowCentre(int row) {
    // The row's centre in viewport coordinates, where mouse events on the list are aimed.
    return window.list()->visualItemRect(window.list()->item(row)).center();
  }

  // Double-clicks `row` as the mouse would.
  void DoubleClickRow(int row) {
    // Selecting first makes the double-clicked row the single selected row that the edit command
    // needs.
    SelectOnlyRow(row);
    QTest::mouseDClick(window.list()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(row));
    ProcessPendingEvents();
  }

  // Right-clicks the list at `at` (viewport coordinates) through the
  // window, as the window system delivers a click.
  void RightClickList(QPoint at) {
    // The point is mapped into window coordinates and sent to the window's handle, so Qt routes
    // the click to the viewport as it would a real one. The cursor is moved there too, since the
    // pop-up opens at the cursor.
    const QPoint inWindow = window.list()->viewport()->mapTo(&window, at);
    QCursor::setPos(window.mapToGlobal(inWindow));
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
    ProcessPendingEvents();
  }

  void HoverTick() {
    // Sends one timer event straight to the hover timer instead of waiting its 500 ms. If the
    // timer is stopped, the ASSERT fails the test and returns from this helper only, so the
    // caller's later checks still run.
    QTimer* timer = window.timer(TimerId::kHover);
    ASSERT_TRUE(timer->isActive());
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
  }

  // Declared first, so it is destroyed last: the window and App are gone before the directory and
  // its files are removed.
  TempDir programDirectory;
  UntouchedProcessMemory memory;
  qt::MainWindow window;
  App app;
};

// Each command's text, shortcut, enabled state and check mark are compared with the table, and
// SCOPED_TRACE names the item in every failure inside the loop.
TEST_F(QtWindowTest, MenusStartInTheirStartState) {
  struct Item {
    Command command;
    const char* text;
    QKeySequence shortcut;
    bool enabled;
  };
  // With no source open, only attach, open, the memory items, the repair, the two pop-up items and
  // about start enabled.
  const Item items[] = {
      {Command::kAttach, "Attch to San12     ", QKeySequence(Qt::Key_F6), true},
      {Command::kDetach, "Dettach from San12", QKeySequence(Qt::Key_F7), false},
      {Command::kOpen, "打开AdjustParam.dat", QKeySequence(Qt::CTRL | Qt::Key_O), true},
      {Command::kSave, "保存修改", QKeySequence(Qt::CTRL | Qt::Key_S), false},
      {Command::kMemoryItems, "内存项目", QKeySequence(), true},
      {Command::kCoordinateRepair, "修复战场坐标", QKeySequence(), true},
      {Command::kMultiEdit, "多项修改", QKeySequence(), true},
      {Command::kRestoreStock, "恢复原版数据", QKeySequence(), true},
      {Command::kUndo, "撤销", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
      {Command::kRedo, "重做", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
      {Command::kFind, "查找…", QKeySequence(Qt::CTRL | Qt::Key_F), false},
      {Command::kOnlyChanged, "只看修改", QKeySequence(Qt::CTRL | Qt::Key_M), false},
      {Command::kRefresh, "刷新", QKeySequence(Qt::Key_F5), false},
      {Command::kExportSet, "导出参数集…", QKeySequence(), false},
      {Command::kImportSet, "导入参数集…", QKeySequence(), false},
      {Command::kCompareFile, "与文件比较…", QKeySequence(), false},
      {Command::kCompareStock, "与原值比较", QKeySequence(), false},
      {Command::kAbout, "关于 Tarnwick", QKeySequence(), true},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.text);
    QAction* action = window.action(item.command);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), Q(item.text));
    EXPECT_EQ(action->shortcut(), item.shortcut);
    EXPECT_EQ(action->isEnabled(), item.enabled);
    EXPECT_FALSE(action->isChecked());
  }

  // "文件": attach, detach, separator, open, separator, save; "其他修改":
  // the memory items and the repair, which carries a check mark; after
  // them "编辑": undo and redo, a separator, find and "only changed",
  // which carries one too, a separator and refresh; "参数集": export and
  // import, a separator and the two comparisons; "帮助", the last, holds
  // "关于 Tarnwick" alone.
  const QList<QAction*> bar = window.menuBar()->actions();
  // Five menus, in order: 文件, 其他修改, 编辑, 参数集, 帮助.
  ASSERT_EQ(bar.size(), 5);
  EXPECT_EQ(bar[3]->text(), Q("参数集"));
  // The separator in 参数集 has no command, so the expected list takes it from the menu itself, and
  // the next check confirms it is a separator.
  EXPECT_EQ(bar[3]->menu()->actions(),
            (QList<QAction*>{window.action(Command::kExportSet), window.action(Command::kImportSet),
                             bar[3]->menu()->actions()[2], window.action(Command::kCompareFile),
                             window.action(Command::kCompareStock)}));
  EXPECT_TRUE(bar[3]->menu()->actions()[2]->isSeparator());
  EXPECT_EQ(bar[0]->text(), Q("文件"));
  EXPECT_EQ(bar[1]->text(), Q("其他修改"));
  EXPECT_EQ(bar[2]->text(), Q("编辑"));
  const QList<QAction*> edit = bar[2]->menu()->actions();
  ASSERT_EQ(edit.size(), 7);
  EXPECT_EQ(edit[0], window.action(Command::kUndo));
  EXPECT_EQ(edit[1], window.action(Command::kRedo));
  EXPECT_TRUE(edit[2]->isSeparator());
  EXPECT_EQ(edit[3], window.action(Command::kFind));
  EXPECT_EQ(edit[4], window.action(Command::kOnlyChanged));
  EXPECT_TRUE(edit[5]->isSeparator());
  EXPECT_EQ(edit[6], window.action(Command::kRefresh));
  // Redo has both its shortcuts; the items keep names whatever their texts.
  EXPECT_EQ(window.action(Command::kRedo)->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
  // Undo and redo are found by object name, which stays the same while their texts change with
  // what they would take.
  EXPECT_EQ(window.action(Command::kUndo)->objectName(), QStringLiteral("undo"));
  EXPECT_EQ(window.action(Command::kRedo)->objectName(), QStringLiteral("redo"));
  EXPECT_TRUE(window.action(Command::kOnlyChanged)->isCheckable());
  EXPECT_EQ(bar.back()->text(), Q("帮助"));
  EXPECT_EQ(bar.back()->menu()->actions(), QList<QAction*>{window.action(Command::kAbout)});
  const QList<QAction*> file = bar[0]->menu()->actions();
  ASSERT_EQ(file.size(), 6);
  EXPECT_EQ(file[0], window.action(Command::kAttach));
  EXPECT_EQ(file[1], window.action(Command::kDetach));
  EXPECT_TRUE(file[2]->isSeparator());
  EXPECT_EQ(file[3], window.action(Command::kOpen));
  EXPECT_TRUE(file[4]->isSeparator());
  EXPECT_EQ(file[5], window.action(Command::kSave));
  EXPECT_EQ(bar[1]->menu()->actions(),
            (QList<QAction*>{window.action(Command::kMemoryItems),
                             window.action(Command::kCoordinateRepair)}));
  EXPECT_TRUE(window.action(Command::kCoordinateRepair)->isCheckable());
  // The list's pop-up is not in the menu bar.
  EXPECT_EQ(window.listPopup()->title(), Q("Adjustparm修改菜单"));
  EXPECT_EQ(window.listPopup()->actions(),
            (QList<QAction*>{window.action(Command::kMultiEdit),
                             window.action(Command::kRestoreStock)}));

  // The check mark follows what the View is told to render.
  window.RenderRepairChecked(true);
  EXPECT_TRUE(window.action(Command::kCoordinateRepair)->isChecked());
  window.RenderRepairChecked(false);
  EXPECT_FALSE(window.action(Command::kCoordinateRepair)->isChecked());

  // The hover timer ticks every 500 ms; the repair timer is stopped.
  EXPECT_TRUE(window.timer(TimerId::kHover)->isActive());
  EXPECT_EQ(window.timer(TimerId::kHover)->interval(), 500);
  EXPECT_FALSE(window.timer(TimerId::kRepair)->isActive());
}

// Places are in device-independent pixels. The window is 895×512 at (50, 50) from the work area's
// corner, and the hover label (8, 8, 870×24) lies over the top of a list that starts at y = 32.
TEST_F(QtWindowTest, WindowAndControlsSitAtTheirPlaces) {
  EXPECT_EQ(window.windowTitle(), Q("Tarnwick"));
  EXPECT_EQ(window.size(), QSize(895, 512));
  const QRect workArea = window.screen()->availableGeometry();
  EXPECT_EQ(window.pos() - workArea.topLeft(), QPoint(50, 50));

  EXPECT_EQ(window.list()->geometry(), QRect(0, 32, 888, 400));
  EXPECT_EQ(window.hoverLabel()->geometry(), QRect(8, 8, 870, 24));
  // The controls lie below the menu bar, all of them inside the window.
  EXPECT_EQ(window.list()->parentWidget(), window.centralWidget());
  EXPECT_GE(window.centralWidget()->height(), 32 + 400);
  EXPECT_GE(window.centralWidget()->width(), 888);
  EXPECT_EQ(window.hoverLabel()->text(), Q("透明标签"));
  EXPECT_FALSE(window.hoverLabel()->isVisible());

  EXPECT_EQ(window.list()->selectionMode(), QAbstractItemView::ExtendedSelection)
      << "several rows can be selected";

  // The window follows the desktop's scaling: its places stay in
  // device-independent pixels and it is drawn at the screen's pixel ratio
  // (QT_SCALE_FACTOR plays the desktop's part in the scaled run).
  const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                           ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                           : 1.0;
  // The pixel ratio must equal QT_SCALE_FACTOR when it is set, else 1. grab() returns device
  // pixels, so the expected size is rounded: at 1.5 the width is qRound(895 × 1.5) =
  // qRound(1342.5) = 1343.
  EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), scale);
  const QPixmap drawn = window.grab();
  EXPECT_EQ(drawn.width(), qRound(895 * scale));
  EXPECT_EQ(drawn.height(), qRound(512 * scale));
}

TEST_F(QtWindowTest, TheWindowFitsTheScreenAndTheListGrowsWithIt) {
  // The tests' screen is 1920x1080; at 200 % it is 960x540 in
  // device-independent pixels, too low for the first size.
  const QRect workArea = window.screen()->availableGeometry();
  // frameGeometry includes the title bar and borders, so the whole window, not just its contents,
  // must lie in the work area.
  EXPECT_TRUE(workArea.contains(window.frameGeometry()))
      << "window " << window.frameGeometry().height() << " high in a work area "
      << workArea.height() << " high";
  // The first size is required only where the work area has room for it after the 50-pixel offset,
  // 562 high and 945 wide. At 200 % the 540-high area is too low, and the window may be smaller.
  if (workArea.height() >= 50 + 512 && workArea.width() >= 50 + 895) {
    EXPECT_EQ(window.size(), QSize(895, 512));
  }
  // The list fills the window below the label row, whatever its size.
  auto listFits = [&] {
    const QRect area = window.centralWidget()->rect();
    const QRect list = window.list()->geometry();
    EXPECT_EQ(list.top(), 32);
    // The list's right edge keeps 895 − 888 = 7 pixels between it and the window's side at any
    // size.
    EXPECT_EQ(list.right(), area.right() - (895 - 888)) << "the list keeps its right margin";
    EXPECT_LE(list.bottom(), area.bottom()) << "the list ends inside the window";
  };
  listFits();
  const QSize before = window.list()->size();
  // Shrinking the window by 95×40 must shrink the list by exactly that amount. The label's width
  // follows the window too: 870 plus the window's width minus 895.
  window.resize(window.width() - 95, window.height() - 40);
  ProcessPendingEvents();
  EXPECT_EQ(window.list()->size(), before - QSize(95, 40));
  EXPECT_EQ(window.hoverLabel()->width(), 870 + window.width() - 895);
  listFits();
}

TEST_F(QtWindowTest, TheWindowKeepsItsSizeAndPlaceForTheNextRun) {
  const std::string file = programDirectory.File("placement.conf");
  {
    QSettings settings(qt::Qs(file), QSettings::IniFormat);
    window.RememberPlacementIn(settings);
    EXPECT_EQ(window.size(), QSize(895, 512)) << "nothing kept yet";
    window.resize(800, 450);
    window.move(window.pos() + QPoint(10, 5));
    ProcessPendingEvents();
    ASSERT_TRUE(window.close());
  }
  // The position is read after close, so the comparison uses where the window last stood.
  const QPoint closedAt = window.pos();
  QSettings settings(qt::Qs(file), QSettings::IniFormat);
  qt::MainWindow next;
  next.RememberPlacementIn(settings);
  next.show();
  ProcessPendingEvents();
  EXPECT_EQ(next.size(), QSize(800, 450));
  // Within the frame's own rounding.
  EXPECT_LE((next.pos() - closedAt).manhattanLength(), 4);
  // The window shrank by 895 − 800 = 95 and 512 − 450 = 62, and the restored list shrinks by
  // exactly as much, to 793×338.
  EXPECT_EQ(next.list()->size(), QSize(888 - 95, 400 - 62));
}

TEST_F(QtWindowTest, ListFontDrawsAChineseCharacterTwoColumnsWide) {
  // ListFontMissing reports whether the list got no fixed-pitch Chinese face. If it did, the width
  // checks below would mean nothing, hence the ASSERT.
  ASSERT_FALSE(qt::ListFontMissing(window.list())) << "no fixed-pitch Chinese font found";
  const QFont font = window.list()->font();
  // The preferred face, which the scripts install, wins on every machine.
  EXPECT_EQ(font.family(), Q("Noto Sans Mono CJK SC"));
  const QFontMetricsF metrics(font, window.list());
  // One column is the advance of a space; a Chinese character must take two.
  const qreal column = metrics.horizontalAdvance(QStringLiteral(" "));
  EXPECT_GT(column, 0);
  // A row's name and the blanks after it: the same byte count must take the
  // same width whatever the characters, in the screen's own pixels.
  const qreal ratio = window.list()->devicePixelRatioF();
  // Each string takes eight columns: four Chinese characters, or fewer plus ASCII, as in '示例参9 '
  // (6 + 1 + 1). Both sides are rounded to device pixels at the screen's ratio, which checks that
  // they end on the same pixel, not just nearly so.
  for (const QString& eightColumns :
       {Q("骑兵突击"), Q("LP[1]   "), Q("-1234567"), Q("兵件开白"), Q("示例参9 "), Q("示例参10")}) {
    EXPECT_EQ(qRound(metrics.horizontalAdvance(eightColumns) * ratio), qRound(8 * column * ratio))
        << eightColumns.toStdString();
  }
  // The characters come from the list's font itself, not from a fallback.
  const QFontMetrics exact(font);
  for (const QChar character : Q("骑兵突击伤害倍率兵件开白-7")) {
    EXPECT_TRUE(exact.inFont(character)) << "U+" << std::hex << static_cast<int>(character.unicode());
  }
}

TEST_F(QtWindowTest, EveryFontDrawsTheMinusSignAndTheChineseCharacters) {
  // Three widgets' fonts: the list's, the hover label's and the menu bar's. Each must draw the
  // minus sign and the characters, through fallback where needed.
  const struct {
    const char* which;
    QFont font;
  } fonts[] = {
      {"list", window.list()->font()},
      {"labels", window.hoverLabel()->font()},
      {"menus", window.menuBar()->font()},
  };
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.which);
    // At least the darkness of one black pixel (smoothed, a short thin line
    // is grey).
    EXPECT_GE(InkOf(font.font, QStringLiteral("-")), 1.0) << "the minus sign is missing";
    // Each character by itself, through font fallback where the face lacks
    // it: none may come out as the blank of a missing glyph or as a box
    // drawn for every character alike.
    const double box = InkOf(font.font, QString(QChar(0xE000)));
    for (const QChar character : Q("兵件开白骑")) {
      const double ink = InkOf(font.font, QString(character));
      EXPECT_GT(ink, 1.0) << "U+" << std::hex << static_cast<int>(character.unicode()) << " draws nothing";
      EXPECT_NE(ink, box) << "U+" << std::hex << static_cast<int>(character.unicode()) << " drawn as a missing glyph";
    }
  }
}

// `text` drawn in black on white with `font`.
QImage Drawn(const QFont& font, const QString& text) {
  QImage image(96, 48, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(4, 36), text);
  return image;
}

// `font` with `family` as its only face.
QFont InFace(QFont font, const char* family) {
  // setFamilies replaces the whole family list and leaves the size and the other attributes of
  // `font` as they were.
  font.setFamilies({QString::fromLatin1(family)});
  return font;
}

// Five kinds of text: list, labels, menus, message boxes and dialogs. The last two are reached
// through QApplication's per-class fonts.
TEST_F(QtWindowTest, ChineseIsDrawnWithTheMainlandsGlyphForms) {
  const struct {
    const char* which;
    QFont font;
    const char* simplified;
    const char* japanese;
  } fonts[] = {
      {"list", window.list()->font(), "Noto Sans Mono CJK SC", "Noto Sans Mono CJK JP"},
      {"labels", window.hoverLabel()->font(), "Noto Sans CJK SC", "Noto Sans CJK JP"},
      {"menus", window.menuBar()->font(), "Noto Sans CJK SC", "Noto Sans CJK JP"},
      {"message boxes", QApplication::font("QMessageBox"), "Noto Sans CJK SC", "Noto Sans CJK JP"},
      {"dialogs", QApplication::font("QLabel"), "Noto Sans CJK SC", "Noto Sans CJK JP"},
  };
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.which);
    // These five take other shapes in Japanese.
    for (const QChar character : Q("骨直写角次")) {
      const QString text(character);
      const QImage drawn = Drawn(font.font, text);
      // First, the SC and JP faces must really draw the character differently; otherwise the next
      // check could pass whichever form the font used.
      EXPECT_NE(Drawn(InFace(font.font, font.simplified), text),
                Drawn(InFace(font.font, font.japanese), text))
          << "the faces draw U+" << std::hex << static_cast<int>(character.unicode()) << " alike";
      // The font as configured must draw the same pixels as its SC face alone.
      EXPECT_TRUE(drawn == Drawn(InFace(font.font, font.simplified), text))
          << "U+" << std::hex << static_cast<int>(character.unicode()) << " not in its Chinese form";
    }
  }
}

TEST_F(QtWindowTest, ShortcutsOfDisabledItemsDoNothing) {
  // Rejects any open-file dialog and counts it, so answered() tells whether the open command got
  // as far as showing its dialog.
  ModalAnswerer cancel(IsOpenFileDialog, [](QWidget* dialog) {
    qobject_cast<QDialog*>(dialog)->reject();
  });

  // Open is turned off in the App itself, then reached two ways: through Ctrl+O and through the
  // action's triggered signal.
  SetCommandEnabled(app, Command::kOpen, false);
  Press(Qt::Key_O, Qt::ControlModifier);
  // Qt ignores trigger() on a disabled action; another sender of the signal
  // must still be refused by the core.
  emit window.action(Command::kOpen)->triggered();
  // Neither way opened the dialog or left the no-source mode.
  EXPECT_EQ(cancel.answered(), 0);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);

  // O without Ctrl is no shortcut.
  SetCommandEnabled(app, Command::kOpen, true);
  Press(Qt::Key_O);
  EXPECT_EQ(cancel.answered(), 0);

  Press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(cancel.answered(), 1);
  // The cancelled dialog leaves file mode, as the menus show.
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kFile);
  // In file mode, attach is off and detach on, the reverse of the start.
  EXPECT_FALSE(MenuEnabled(Command::kAttach));
  EXPECT_TRUE(MenuEnabled(Command::kDetach));

  // F7 is enabled now and returns to no source; F6 was disabled meanwhile.
  Press(Qt::Key_F7);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(MenuEnabled(Command::kAttach));
  EXPECT_FALSE(MenuEnabled(Command::kDetach));
}

TEST_F(QtWindowTest, CtrlOListsTheChosenFile) {
  // Pair 4 (row 9, value at offset 60) negative, for the screenshot.
  const std::string path = WriteParameterFile(WithInt32At(SyntheticParameterImage(), 60, -7));
  QStringList filtersShown;
  ModalAnswerer chooser(IsOpenFileDialog, [&](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    filtersShown = dialog->nameFilters();
    dialog->selectFile(qt::Qs(path));
    static_cast<QDialog*>(dialog)->accept();
  });
  Press(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(chooser.answered(), 1);
  // The dialog offers a single filter, for AdjustParam.dat.
  EXPECT_EQ(filtersShown, QStringList{Q("San12全局参数文件(AdjustParam.dat)")});

  ASSERT_EQ(window.RowCount(), kRows);
  // Singles from offset 8, pairs' values from offset 36 in steps of 8, in
  // the item role.
  const struct {
    int row;
    std::int32_t stored;
  } locations[] = {{0, 8}, {5, 28}, {6, 36}, {7, 44}, {472, 3764}};
  for (const auto& expected : locations) {
    EXPECT_EQ(window.RowStoredValue(expected.row), expected.stored) << "row " << expected.row;
    EXPECT_EQ(window.list()->item(expected.row)->data(qt::kStoredValueRole).toInt(), expected.stored);
  }
  // The file's own bytes give the expected value of row 6, read back from offset 36.
  const std::string image = ReadFileBytes(path);
  EXPECT_TRUE(ShownRow(6).startsWith(Q("骑兵突击伤害倍率"))) << "the name starts the row";
  EXPECT_TRUE(ShownRow(6).contains(QString::number(Int32At(image, 36))));
  // 'Speed 兵件开白' takes 6 + 4 × 2 = 14 bytes in GBK, and five blanks follow it, so the value -7
  // starts after 19 bytes.
  EXPECT_TRUE(ShownRow(9).startsWith(Q("Speed 兵件开白     -7      "))) << ShownRow(9).toStdString();
  for (int row : {0, 6, 9, 100, 472}) {
    // The list's text, the window's RowText and the App's row text agree for rows across the list,
    // the first and last included.
    EXPECT_EQ(ShownRow(row), qt::Qs(window.RowText(row))) << "row " << row;
    EXPECT_EQ(window.RowText(row), app.listRows[static_cast<std::size_t>(row)].text);
  }

  SelectOnlyRow(6);
  ProcessPendingEvents();
  SaveScreenshot(&window, "main_window");
}

TEST_F(QtWindowTest, QtsOwnDialogsSpeakChinese) {
  std::vector<QString> buttons;
  QString fileNameLabel;
  ModalAnswerer chooser(IsOpenFileDialog, [&](QWidget* shown) {
    // The buttons are read from the dialog's QDialogButtonBox. The label is Qt's own widget named
    // fileNameLabel; when none is found, the text stays empty and the check below fails.
    auto* box = shown->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) buttons.push_back(button->text());
    if (auto* label = shown->findChild<QLabel*>(QStringLiteral("fileNameLabel"))) {
      fileNameLabel = label->text();
    }
    static_cast<QDialog*>(shown)->reject();
  });
  Press(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(chooser.answered(), 1);
  // Sorted, because the order of a button box follows the platform's style, not the order in which
  // the buttons were added.
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<QString>{Q("取消"), Q("打开(&O)")}));
  EXPECT_EQ(fileNameLabel, Q("文件名称(&N)："));
}

TEST_F(QtWindowTest, OpenDialogStartsInTheRememberedDirectory) {
  const std::string path = OpenParameterFile();
  ASSERT_EQ(window.RowCount(), kRows);
  // F7 leaves the file; the remembered directory must outlast the source.
  Press(Qt::Key_F7);
  ASSERT_EQ(window.RowCount(), 0);

  QString folderShown;
  ModalAnswerer cancel(IsOpenFileDialog, [&](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    folderShown = dialog->directory().absolutePath();
    dialog->reject();
  });
  Press(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(cancel.answered(), 1);
  // The expected directory is the file's path up to its last '/', which is the Chinese-named
  // folder.
  EXPECT_EQ(folderShown, qt::Qs(path.substr(0, path.rfind('/'))));
}

// "撤销" and "重做": Ctrl+Z takes back the last step (a multi-row edit
// whole), Ctrl+Y and Ctrl+Shift+Z take it again, and the items of "编辑"
// say what they would take, enabled only when there is something to take.
TEST_F(QtWindowTest, CtrlZUndoesTheLastStepAndCtrlYRedoesIt) {
  OpenParameterFile();
  QAction* undo = window.action(Command::kUndo);
  QAction* redo = window.action(Command::kRedo);
  EXPECT_EQ(undo->text(), Q("撤销"));
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  // Rows 6, 7 and 8 as opened, to show that undo restores them exactly.
  const std::string opened[] = {window.RowText(6), window.RowText(7), window.RowText(8)};
  auto bold = [this](int row) { return window.list()->item(row)->font().bold(); };

  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("-5"));
    Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
  });
  DoubleClickRow(6);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(undo->text(), Q("撤销 修改 LP[1]"));
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  {
    // "多项修改" on rows 7 and 8.
    ModalAnswerer popup(IsPopupMenu, [](QWidget* menu) {
      // Down on a freshly opened menu selects its first item, 多项修改, and Return chooses it.
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    SelectOnlyRow(7);
    AlsoSelectRow(8);
    RightClickList(RowCentre(8));
    ASSERT_EQ(popup.answered(), 1);
  }
  // The multi-row edit asks for its value once, through the same edit dialog, so the answerer has
  // now answered twice.
  ASSERT_EQ(edit.answered(), 2);
  EXPECT_EQ(undo->text(), Q("撤销 修改 2 项"));
  EXPECT_NE(window.RowText(7), opened[1]);

  window.list()->setFocus();
  // Undo takes back the whole multi-row step: rows 7 and 8 return together, while row 6's edit
  // stays, still bold.
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.RowText(7), opened[1]);
  EXPECT_EQ(window.RowText(8), opened[2]);
  EXPECT_FALSE(bold(7));
  EXPECT_NE(window.RowText(6), opened[0]);
  EXPECT_TRUE(bold(6));
  EXPECT_EQ(undo->text(), Q("撤销 修改 LP[1]"));
  EXPECT_EQ(redo->text(), Q("重做 修改 2 项"));
  EXPECT_TRUE(redo->isEnabled());
  // Save stays enabled while the LP[1] edit is still pending.
  EXPECT_TRUE(MenuEnabled(Command::kSave));

  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.RowText(6), opened[0]);
  EXPECT_FALSE(bold(6));
  // With nothing pending, Save is disabled again and the status line says so.
  EXPECT_FALSE(MenuEnabled(Command::kSave));
  EXPECT_EQ(undo->text(), Q("撤销"));
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text(), Q("重做 修改 LP[1]"));
  EXPECT_TRUE(window.StatusText().contains(Q("无待保存修改"))) << window.StatusText().toStdString();
  Press(Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
  EXPECT_EQ(window.RowText(6), opened[0]);

  // Ctrl+Y redoes the LP[1] edit, and redo then names the multi-row step.
  Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_NE(window.RowText(6), opened[0]);
  EXPECT_TRUE(bold(6));
  EXPECT_TRUE(MenuEnabled(Command::kSave));
  EXPECT_EQ(redo->text(), Q("重做 修改 2 项"));
  // Ctrl+Shift+Z, redo's second shortcut, takes the multi-row step again. Three edits are now
  // pending: LP[1] and the two rows.
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_NE(window.RowText(7), opened[1]);
  EXPECT_NE(window.RowText(8), opened[2]);
  EXPECT_EQ(redo->text(), Q("重做"));
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_TRUE(window.StatusText().contains(Q("待保存 3 项"))) << window.StatusText().toStdString();

  // The menu's item runs the same command.
  undo->trigger();
  ProcessPendingEvents();
  EXPECT_EQ(window.RowText(7), opened[1]);
  EXPECT_EQ(redo->text(), Q("重做 修改 2 项"));

  // In the find box, Ctrl+Z is the box's own.
  Press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(window.findBox()->hasFocus());
  QTest::keyClicks(window.findBox(), QStringLiteral("LP"));
  // Ctrl+Z inside the find box undoes the box's own typing, so the window's undo text and the one
  // pending edit stay.
  QTest::keyClick(window.findBox(), Qt::Key_Z, Qt::ControlModifier);
  ProcessPendingEvents();
  EXPECT_EQ(undo->text(), Q("撤销 修改 LP[1]"));
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(edit.answered(), 2);  // no step asked for a value again
}

TEST_F(QtWindowTest, DoubleClickEditsTheRowAndCtrlSSavesIt) {
  const std::string path = OpenParameterFile();
  ASSERT_EQ(window.RowCount(), kRows);
  const std::string before = window.RowText(6);
  EXPECT_FALSE(MenuEnabled(Command::kSave));

  QString label;
  QString shownValue;
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    // The label's tooltip holds the full name even when the label itself is cut short.
    label = Child<QLabel>(dialog, qt::kEditLabelName)->toolTip();
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    shownValue = box->text();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), shownValue) << "the shown value is selected";
    EXPECT_TRUE(dialog->isModal());
    // The dialog's size and its controls' places are fixed, in device-independent pixels.
    EXPECT_EQ(dialog->size(), QSize(322, 136));

    const struct {
      const char* name;
      QRect place;
      QString text;
    } controls[] = {
        {qt::kEditLabelName, QRect(24, 16, 80, 24), QString()},
        {qt::kEditBoxName, QRect(144, 16, 128, 24), shownValue},
        {qt::kConfirmButtonName, QRect(24, 64, 96, 32), Q("确认")},
        {qt::kCancelButtonName, QRect(160, 64, 96, 32), Q("取消")},
    };
    // The label, the box and the two buttons are each found by object name and compared with their
    // places; buttons also by text.
    for (const auto& control : controls) {
      QWidget* child = Child<QWidget>(dialog, control.name);
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->geometry(), control.place) << control.name;
      if (auto* button = qobject_cast<QPushButton*>(child)) {
        EXPECT_EQ(button->text(), control.text);
      }
    }
    // The label shows as much of the name as fits, ending in an ellipsis.
    const QString labelText = Child<QLabel>(dialog, qt::kEditLabelName)->text();
    // U+2026 is the horizontal ellipsis: the label shows either the full name or the part of it
    // that fits, ending in that character.
    EXPECT_TRUE(labelText == label || labelText.endsWith(QChar(0x2026))) << labelText.toStdString();

    // The shown value is selected, so the typed text replaces it rather than being appended.
    QTest::keyClicks(box, QStringLiteral("-12345"));
    SaveScreenshot(dialog, "edit_dialog");
    Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
  });
  DoubleClickRow(6);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(label, Q("骑兵突击伤害倍率"));
  EXPECT_EQ(shownValue, QString::number(Int32At(SyntheticParameterImage(), 36)));

  EXPECT_NE(window.RowText(6), before);
  EXPECT_TRUE(ShownRow(6).contains(QStringLiteral("   -12345      "))) << ShownRow(6).toStdString();
  EXPECT_TRUE(MenuEnabled(Command::kSave));
  // The file still holds the original value until Ctrl+S.
  EXPECT_EQ(Int32At(ReadFileBytes(path), 36), Int32At(SyntheticParameterImage(), 36))
      << "nothing is written before saving";

  Press(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = ReadFileBytes(path);
  EXPECT_EQ(Int32At(saved, 36), -12345);
  // The whole saved image equals the original with only offset 36 changed, so no other byte was
  // touched.
  EXPECT_TRUE(WithInt32At(SyntheticParameterImage(), 36, -12345) == saved) << "only that value changed";
  // The .bak file holds the file as it was before this save.
  EXPECT_TRUE(ReadFileBytes(path + ".bak") == SyntheticParameterImage()) << "the backup";
  EXPECT_FALSE(MenuEnabled(Command::kSave));
}

TEST_F(QtWindowTest, EnterInTheEditBoxConfirmsTheValueAsLeavingTheBoxMakesIt) {
  OpenParameterFile();
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    // The shown value is selected, so this text replaces it. 99999999999 is beyond int32, and
    // Return must apply the same clamping as leaving the box, which gives 2147483647.
    QTest::keyClicks(box, QStringLiteral("99999999999"));
    QTest::keyClick(box, Qt::Key_Return);
  });
  DoubleClickRow(7);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_TRUE(ShownRow(7).contains(QStringLiteral("   2147483647      "))) << ShownRow(7).toStdString();
  EXPECT_TRUE(MenuEnabled(Command::kSave));
}

TEST_F(QtWindowTest, EnterOrF2OnARowOpensTheEditDialogLikeADoubleClick) {
  OpenParameterFile();
  QString label;
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    label = Child<QLabel>(dialog, qt::kEditLabelName)->toolTip();
    Click(Child<QPushButton>(dialog, qt::kCancelButtonName));
  });
  SelectOnlyRow(0);
  window.list()->setFocus();
  // Return on the list opens the edit dialog for row 0, whose label is LP1's catalogue name.
  QTest::keyClick(window.list(), Qt::Key_Return);
  ProcessPendingEvents();
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(label, Q("武将寿命上限"));

  // Enter on the keypad arrives as a different key with KeypadModifier, and it must act the same.
  QTest::keyClick(window.list(), Qt::Key_Enter, Qt::KeypadModifier);
  ProcessPendingEvents();
  EXPECT_EQ(edit.answered(), 2);

  SelectOnlyRow(3);
  QTest::keyClick(window.list(), Qt::Key_F2);
  ProcessPendingEvents();
  ASSERT_EQ(edit.answered(), 3) << "F2 edits the selected row";
  EXPECT_EQ(label, Q("LP4"));
  // Shift+F2 is not F2.
  QTest::keyClick(window.list(), Qt::Key_F2, Qt::ShiftModifier);
  ProcessPendingEvents();
  EXPECT_EQ(edit.answered(), 3);
}

TEST_F(QtWindowTest, DoubleClickWithoutExactlyOneSelectedRowDoesNothing) {
  OpenParameterFile();
  ModalAnswerer edit(IsEditDialog, [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
  SelectOnlyRow(6);
  AlsoSelectRow(8);
  window.list()->setFocus();
  // Return with two rows selected, then with none; neither may open the dialog.
  QTest::keyClick(window.list(), Qt::Key_Return);
  window.list()->clearSelection();
  QTest::keyClick(window.list(), Qt::Key_Return);
  ProcessPendingEvents();
  EXPECT_EQ(edit.answered(), 0);
}

TEST_F(QtWindowTest, EveryOtherWayOutOfTheEditDialogCancels) {
  OpenParameterFile();
  const struct {
    const char* way;
    // Each way of closing gets both the dialog and its box, since some ways need one and some the
    // other.
    std::function<void(QWidget* dialog, QLineEdit* box)> close;
  } ways[] = {
      {"取消", [](QWidget* dialog, QLineEdit*) { Click(Child<QPushButton>(dialog, qt::kCancelButtonName)); }},
      {"Escape", [](QWidget*, QLineEdit* box) { QTest::keyClick(box, Qt::Key_Escape); }},
      {"close box", [](QWidget* dialog, QLineEdit*) { dialog->close(); }},
  };
  const std::string before = window.RowText(8);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    // A fresh answerer for each way. It types 777 first, so a value would be there to take if
    // closing confirmed it.
    ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
      auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
      QTest::keyClicks(box, QStringLiteral("777"));
      way.close(dialog, box);
    });
    DoubleClickRow(8);
    ASSERT_EQ(edit.answered(), 1);
    EXPECT_EQ(window.RowText(8), before);
    EXPECT_FALSE(MenuEnabled(Command::kSave));
    EXPECT_TRUE(app.pendingEdits.empty());
  }
}

TEST_F(QtWindowTest, IntegerBoxTakesOnlyDigitsAndMinusAndNormalisesOnLeaving) {
  OpenParameterFile();
  struct Leaving {
    const char* text;
    const char* after;
  };
  // Each text is set as a paste would set it, then the box is left. Leading zeros and anything
  // after the first run of digits go ('0042abc' → 42, '  12 34' → 12). Values beyond int32 clamp
  // to its limits, full-width digits and minus become ASCII, and '+' is dropped. A 0, or no digits
  // at all, leaves the box empty.
  const Leaving cases[] = {
      {"0042abc", "42"},          {"99999999999", "2147483647"},
      {"-99999999999", "-2147483648"}, {"0", ""},
      {"abc", ""},                {"－７", "-7"},  // full-width "-7"
      {"  12 34", "12"},          {"+5", "5"},
  };
  QString typed;
  QString afterEditing;
  QString afterCut;
  QString typedNegative;
  QString fromInputMethod;
  QString programText;
  std::vector<QString> normalised;
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    auto* cancel = Child<QPushButton>(dialog, qt::kCancelButtonName);
    box->clear();
    box->setFocus();
    // Typing keeps only digits and '-', so 'a1x-2.+3 ' becomes '1-23' with the minus kept even in
    // the middle; only leaving the box normalises.
    QTest::keyClicks(box, QStringLiteral("a1x-2.+3 "));
    typed = box->text();
    // Backspace, select-all and cut still work.
    QTest::keyClick(box, Qt::Key_Backspace);
    afterEditing = box->text();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    afterCut = box->text();
    for (const Leaving& leaving : cases) {
      box->setFocus();
      box->setText(Q(leaving.text));  // as pasted
      // Moving focus to 取消 is how the box is left here; its text is read right after.
      cancel->setFocus();
      normalised.push_back(box->text());
    }
    // Text the program puts in stays until the box is left.
    box->setFocus();
    box->setText(QStringLiteral("24.99999995925"));
    programText = box->text();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("-7"));
    typedNegative = box->text();
    // What an input method commits is filtered as typing is.
    box->clear();
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("1a-2"));
    // The commit '1a-2' arrives as one event and comes out as '1-2'.
    QApplication::sendEvent(box, &committed);
    fromInputMethod = box->text();
    Click(cancel);
  });
  DoubleClickRow(6);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(fromInputMethod, QStringLiteral("1-2"));
  EXPECT_EQ(typed, QStringLiteral("1-23"));
  EXPECT_EQ(afterEditing, QStringLiteral("1-2"));
  EXPECT_EQ(afterCut, QString());
  EXPECT_EQ(typedNegative, QStringLiteral("-7"));
  EXPECT_EQ(programText, QStringLiteral("24.99999995925"));
  ASSERT_EQ(normalised.size(), std::size(cases));
  for (std::size_t i = 0; i < normalised.size(); ++i) {
    EXPECT_EQ(normalised[i], Q(cases[i].after)) << "case " << i << ": " << cases[i].text;
  }
}

TEST_F(QtWindowTest, RightClickShowsThePopupOnlyWithASource) {
  std::vector<QString> itemsShown;
  QPoint shownAt;
  ModalAnswerer popup(IsPopupMenu, [&](QWidget* shown) {
    auto* menu = qobject_cast<QMenu*>(shown);
    itemsShown.clear();
    for (QAction* item : menu->actions()) itemsShown.push_back(item->text());
    shownAt = menu->pos();
    menu->close();
  });

  // Right-click before any source: no pop-up at all.
  RightClickList(QPoint(200, 300));
  EXPECT_EQ(popup.answered(), 0) << "no pop-up without a source";

  OpenParameterFile();
  window.list()->clearSelection();
  RightClickList(QPoint(200, 300));  // whatever the selection
  ASSERT_EQ(popup.answered(), 1);
  EXPECT_EQ(itemsShown, (std::vector<QString>{Q("多项修改"), Q("恢复原版数据")}));
  // The menu's top-left is the click's point in global coordinates.
  EXPECT_EQ(shownAt, window.list()->viewport()->mapToGlobal(QPoint(200, 300))) << "at the cursor";

  // From the keyboard (the menu key, Shift+F10) the menu opens under the
  // current row.
  SelectOnlyRow(3);
  // A keyboard context event carries the viewport's origin as its position. The menu must ignore
  // that and open at the bottom-left of current row 3.
  QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                 window.list()->viewport()->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(window.list()->viewport(), &fromKeyboard);
  ProcessPendingEvents();
  EXPECT_EQ(popup.answered(), 2);
  const QRect row3 = window.list()->visualItemRect(window.list()->item(3));
  EXPECT_EQ(shownAt, window.list()->viewport()->mapToGlobal(row3.bottomLeft()));

  // Shift+F10 itself, as the keyboard sends it, where there is no menu key.
  SelectOnlyRow(5);
  window.list()->setFocus();
  // Shift+F10 as a key press must produce the same keyboard pop-up, under row 5.
  QTest::keyClick(window.list(), Qt::Key_F10, Qt::ShiftModifier);
  ProcessPendingEvents();
  ASSERT_EQ(popup.answered(), 3) << "Shift+F10 opens the pop-up";
  const QRect row5 = window.list()->visualItemRect(window.list()->item(5));
  EXPECT_EQ(shownAt, window.list()->viewport()->mapToGlobal(row5.bottomLeft()));
  EXPECT_EQ(itemsShown, (std::vector<QString>{Q("多项修改"), Q("恢复原版数据")}));
}

TEST_F(QtWindowTest, TheItemChosenInThePopupRunsOnTheSelectedRows) {
  OpenParameterFile();
  // The first item, "多项修改", chosen with the keyboard as a user would.
  ModalAnswerer popup(IsPopupMenu, [](QWidget* menu) {
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QString label;
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    label = Child<QLabel>(dialog, qt::kEditLabelName)->toolTip();
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("-77"));
    Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
  });
  // Rows 6 and 8 are selected and the right-click lands on row 8; row 7 between them stays
  // unselected and unchanged.
  SelectOnlyRow(6);
  AlsoSelectRow(8);
  RightClickList(RowCentre(8));

  ASSERT_EQ(popup.answered(), 1);
  ASSERT_EQ(edit.answered(), 1) << "the chosen item ran";
  EXPECT_EQ(label, Q("骑兵突击伤害倍率"));  // the first selected row's
  for (int row : {6, 8}) EXPECT_TRUE(ShownRow(row).contains(QStringLiteral("   -77      "))) << row;
  EXPECT_FALSE(ShownRow(7).contains(QStringLiteral("-77")));
  // One pending edit for each selected row.
  EXPECT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_TRUE(MenuEnabled(Command::kSave));
}

TEST_F(QtWindowTest, HoverLabelShowsTheCommentWhileTheMouseRestsOnTheList) {
  OpenParameterFile();
  SelectOnlyRow(6);
  // (300, 200) lies inside the list's viewport, below the hover label's place.
  QCursor::setPos(window.list()->viewport()->mapToGlobal(QPoint(300, 200)));
  ASSERT_TRUE(window.IsMouseOverList()) << "the cursor could not be put on the list";
  HoverTick();
  EXPECT_TRUE(window.hoverLabel()->isVisible());
  EXPECT_EQ(window.hoverLabel()->text(), Q("骑兵突击时伤害的倍率"));
  // Children are kept in stacking order, so the label being the last child means it is drawn over
  // the list.
  EXPECT_EQ(window.centralWidget()->children().last(), window.hoverLabel()) << "raised to the top";

  SelectOnlyRow(5);
  HoverTick();
  // Row 5 is LP6, whose comment is 每回合消耗的兵粮比例.
  EXPECT_EQ(window.hoverLabel()->text(), Q("每回合消耗的兵粮比例"));

  // Two rows selected: hidden.
  AlsoSelectRow(6);
  HoverTick();
  // With two rows selected, no single comment applies and the label hides.
  EXPECT_FALSE(window.hoverLabel()->isVisible());

  // One row again, but the mouse over the label's place: hidden.
  SelectOnlyRow(6);
  HoverTick();
  ASSERT_TRUE(window.hoverLabel()->isVisible());
  // (20, 16) in the central widget lies inside the label's rectangle (8, 8, 870×24), so the mouse
  // is no longer over the list.
  QCursor::setPos(window.centralWidget()->mapToGlobal(QPoint(20, 16)));
  EXPECT_FALSE(window.IsMouseOverList());
  HoverTick();
  EXPECT_FALSE(window.hoverLabel()->isVisible());

  // An empty comment still shows the label, empty.
  QCursor::setPos(window.list()->viewport()->mapToGlobal(QPoint(300, 200)));
  // Row 1 is LP2, whose catalogue line ends in an empty comment.
  SelectOnlyRow(1);
  HoverTick();
  EXPECT_TRUE(window.hoverLabel()->isVisible());
  EXPECT_EQ(window.hoverLabel()->text(), QString());
}

TEST_F(QtWindowTest, HoverLabelOfARowWithoutACommentIsEmpty) {
  OpenParameterFile();
  QCursor::setPos(window.list()->viewport()->mapToGlobal(QPoint(300, 200)));
  ASSERT_TRUE(window.IsMouseOverList()) << "the cursor could not be put on the list";
  // The first row shown has an empty comment, the next none at all: the
  // creation caption never shows.
  for (int row : {1, 7}) {
    SelectOnlyRow(row);
    HoverTick();
    EXPECT_TRUE(window.hoverLabel()->isVisible()) << row;
    // Row 1's comment is empty and row 7 (LP[2]) has none; both give an empty label.
    EXPECT_EQ(window.hoverLabel()->text(), QString()) << row;
  }
}

TEST_F(QtWindowTest, AFailedOpenLeavesNoSourceAndTheMenusAsAtStart) {
  const std::string path = WriteParameterFile();
  // A first open remembers the directory; from then on an open reads the
  // settings once for it before it reads the file.
  OpenWithCtrlO(path);
  Press(Qt::Key_F7);
  ASSERT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  // FileFaults here only counts, recording the reads that one settings lookup makes, so the fault
  // below can skip past them.
  std::size_t settingsReads = 0;
  {
    FileFaults counter;
    ReadProfileString(SettingsPath(programDirectory.path()), "base", "Adjust_Pach");
    settingsReads = static_cast<std::size_t>(
        std::count(counter.seen().begin(), counter.seen().end(), FileOperation::kRead));
  }
  {
    FileFaults faults;
    // The read after the settings reads is the parameter file's own, and it fails. The 无法打开文件
    // message box is accepted.
    faults.FailNth(static_cast<int>(settingsReads) + 1, FileOperation::kRead);
    ModalAnswerer message([](QWidget* w) { return IsMessageBoxWith(w, Q("无法打开文件")); },
                          [](QWidget* box) { qobject_cast<QMessageBox*>(box)->accept(); });
    OpenWithCtrlO(path);
    EXPECT_EQ(message.answered(), 1);
    EXPECT_TRUE(faults.fired());
  }
  // After the failed open, the list is empty and the menus are as they were at the start.
  EXPECT_EQ(window.list()->count(), 0);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
  EXPECT_TRUE(MenuEnabled(Command::kAttach));
  EXPECT_TRUE(MenuEnabled(Command::kOpen));
  EXPECT_FALSE(MenuEnabled(Command::kDetach));
  EXPECT_FALSE(MenuEnabled(Command::kSave));
  // Ctrl+O works again.
  OpenWithCtrlO(path);
  // 473 rows, kRows: the same file opens once the fault is gone.
  EXPECT_EQ(window.list()->count(), 473);
}

TEST_F(QtWindowTest, MessagesHaveTheirCaptionOneOkButtonAndTheWindowAsOwner) {
  QString text;
  int buttons = 0;
  QWidget* owner = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  bool selectable = false;
  QPoint centre;
  int width = 0;
  int captionWidth = 0;
  ModalAnswerer box([](QWidget* w) { return IsMessageBoxWith(w, QString()); },
                    [&](QWidget* shown) {
                      auto* message = qobject_cast<QMessageBox*>(shown);
                      text = message->text();
                      buttons = static_cast<int>(message->buttons().size());
                      owner = message->parentWidget();
                      modality = message->windowModality();
                      // The & of the flags is nonzero only when mouse selection is on; assigning
                      // it to bool keeps just that.
                      selectable = message->textInteractionFlags() & Qt::TextSelectableByMouse;
                      centre = message->frameGeometry().center();
                      width = message->width();
                      captionWidth = message->fontMetrics().horizontalAdvance(message->windowTitle());
                      EXPECT_EQ(message->windowTitle(), Q("信息："));
                      EXPECT_EQ(QApplication::activeModalWidget(), message);
                      message->button(QMessageBox::Ok)->click();
                    });
  // "内存项目" without the game refuses with a message.
  window.action(Command::kMemoryItems)->trigger();
  ASSERT_EQ(box.answered(), 1);
  // Without a source, the memory-items command refuses with this text.
  EXPECT_EQ(text, Q("未打开游戏或未AttchtoSan12"));
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(owner, &window) << "the box belongs to the window";
  // Centred on the window, not on the screen.
  EXPECT_LE((centre - window.frameGeometry().center()).manhattanLength(), 4);
  // Wide enough for its caption beside the title bar's buttons.
  EXPECT_GE(width, captionWidth + 150);
  EXPECT_EQ(modality, Qt::ApplicationModal) << "the program's windows wait for the answer";
  EXPECT_TRUE(selectable) << "a command in a message can be copied";
}

bool IsAboutBox(QWidget* window) {
  // Only a message box whose title is 关于 Tarnwick counts as the about box.
  return qobject_cast<QMessageBox*>(window) && window->windowTitle() == Q("关于 Tarnwick");
}

TEST_F(QtWindowTest, AboutShowsTheVersionTheCommitWhereSan12IniIsAndTheLicence) {
  // Chooses "关于 Tarnwick" and returns the text of the box it shows.
  auto showAbout = [&](bool screenshot) {
    QString text;
    int buttons = 0;
    // owner starts at the window, so a box that never shows fails only the answered() check.
    QWidget* owner = &window;
    ModalAnswerer box(IsAboutBox, [&](QWidget* shown) {
      auto* about = qobject_cast<QMessageBox*>(shown);
      text = about->text();
      buttons = static_cast<int>(about->buttons().size());
      owner = about->parentWidget();
      if (screenshot) SaveScreenshot(about, "about_box");
      about->button(QMessageBox::Ok)->click();
    });
    window.action(Command::kAbout)->trigger();
    EXPECT_EQ(box.answered(), 1);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(owner, &window) << "owned by the window, as every message";
    return text;
  };
  // The settings path as the box must show it: the full path as a Qt string.
  const QString settings = qt::Qs(SettingsPath(programDirectory.path()));
  QString text = showAbout(true);
  EXPECT_TRUE(text.startsWith(Q("Tarnwick " TARNWICK_EXPECTED_VERSION "\n"))) << text.toStdString();
  // The commit line appears only when the build recorded a commit.
  if (BuildCommit().empty()) {
    EXPECT_FALSE(text.contains(Q("构建自提交"))) << text.toStdString();
  } else {
    EXPECT_TRUE(text.contains(Q("构建自提交 ") + Q(BuildCommit()) + Q("\n"))) << text.toStdString();
  }
  // The settings file the fixture wrote, named by its full path.
  EXPECT_TRUE(text.contains(settings)) << text.toStdString();
  EXPECT_FALSE(text.contains(Q("该文件尚不存在"))) << text.toStdString();
  EXPECT_TRUE(text.contains(Q("本程序以MIT许可证发布")));
  EXPECT_TRUE(text.contains(Q("Copyright (c) 2026 The Tarnwick developers")));
  // The licence's paragraphs unwrapped, for the box to wrap.
  EXPECT_TRUE(text.contains(Q("Permission is hereby granted, free of charge, to any person obtaining a "
                              "copy of this software")))
      << text.toStdString();

  // Without San12.ini the box says where to put it.
  std::filesystem::remove(NativePath(SettingsPath(programDirectory.path())));
  text = showAbout(false);
  EXPECT_TRUE(text.contains(settings + Q("\n该文件尚不存在"))) << text.toStdString();
}

TEST_F(QtWindowTest, RepairCheckMarkStaysOffWhenTheCommandIsRefused) {
  // Without a source, the repair is refused with the same text as the memory items.
  ModalAnswerer box([](QWidget* w) { return IsMessageBoxWith(w, Q("未打开游戏或未AttchtoSan12")); },
                    [](QWidget* shown) { qobject_cast<QMessageBox*>(shown)->accept(); });
  QAction* repair = window.action(Command::kCoordinateRepair);
  // As the menu does: a checkable item turns its mark before it runs.
  repair->trigger();
  ASSERT_EQ(box.answered(), 1);
  EXPECT_FALSE(repair->isChecked());
  EXPECT_FALSE(app.commandStates.repairOn);
  // A refused repair leaves the check mark, the App's state and the repair timer all off.
  EXPECT_FALSE(window.timer(TimerId::kRepair)->isActive());
}

// Closing the main window with edits pending: the question, then what each
// answer does.
class CloseQuestionTest : public QtWindowTest {
 protected:
  // Opens the synthetic file and gives row 6 the value 4321, pending.
  std::string OpenAndEdit() {
    const std::string path = OpenParameterFile();
    ModalAnswerer edit(IsEditDialog, [](QWidget* dialog) {
      auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
      // setText replaces the shown value outright; confirming makes 4321 pending for row 6.
      box->setText(QStringLiteral("4321"));
      Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
    });
    DoubleClickRow(6);
    EXPECT_EQ(app.pendingEdits.size(), 1u);
    return path;
  }

  // Asks the window to close (as its close box does), answers the question
  // with the button of `button`, and answers any other message box with OK,
  // keeping its text in `otherMessages`. True if the window is closed
  // afterwards.
  bool CloseAnswering(QMessageBox::StandardButton button) {
    // The question is recognised by 尚未保存 in its text. Its text and every button's text are kept,
    // then `button` is clicked.
    ModalAnswerer question([](QWidget* w) { return IsMessageBoxWith(w, Q("尚未保存")); },
                           [&](QWidget* shown) {
                             auto* box = qobject_cast<QMessageBox*>(shown);
                             questionText = box->text();
                             for (QAbstractButton* each : box->buttons()) {
                               buttonTexts.push_back(each->text());
                             }
                             box->button(button)->click();
                           });
    // Any other message box, such as a failed save's, is answered with OK and its text kept.
    ModalAnswerer others([](QWidget* w) { return IsMessageBoxWith(w, QString()); },
                         [&](QWidget* shown) {
                           auto* box = qobject_cast<QMessageBox*>(shown);
                           otherMessages.push_back(box->text());
                           box->button(QMessageBox::Ok)->click();
                         });
    // close() sends the same close event the close box does; if the event is refused, the window
    // stays visible.
    window.close();
    ProcessPendingEvents();
    EXPECT_EQ(question.answered(), 1);
    return !window.isVisible();
  }

  QString questionText;
  std::vector<QString> buttonTexts;
  std::vector<QString> otherMessages;
};

TEST_F(CloseQuestionTest, YesSavesAndCloses) {
  const std::string path = OpenAndEdit();
  EXPECT_TRUE(CloseAnswering(QMessageBox::Yes));
  EXPECT_EQ(questionText, Q("有1项修改尚未保存。保存后退出吗？"));
  // Both lists are sorted, because a message box orders its buttons by platform style.
  std::sort(buttonTexts.begin(), buttonTexts.end());
  std::vector<QString> expected{Q("是"), Q("否"), Q("取消")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(buttonTexts, expected);
  EXPECT_TRUE(otherMessages.empty());
  // Yes saved: offset 36 now holds 4321.
  EXPECT_EQ(Int32At(ReadFileBytes(path), 36), 4321);
}

TEST_F(CloseQuestionTest, YesWithAFailedSaveShowsWhyAndKeepsTheWindow) {
  const std::string path = OpenAndEdit();
  MakeDirectory(path + ".bak");  // no backup can be made: nothing is written
  // No backup can be made where a directory of that name stands, so the save fails and the close
  // is refused.
  EXPECT_FALSE(CloseAnswering(QMessageBox::Yes));
  ASSERT_EQ(otherMessages.size(), 1u);
  EXPECT_TRUE(otherMessages[0].startsWith(Q("无法创建备份文件AdjustParam.dat.bak，修改未保存")));
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_TRUE(ReadFileBytes(path) == SyntheticParameterImage()) << "nothing was written";
  EXPECT_TRUE(window.isVisible());
}

TEST_F(CloseQuestionTest, NoClosesWithoutSaving) {
  const std::string path = OpenAndEdit();
  EXPECT_TRUE(CloseAnswering(QMessageBox::No));
  EXPECT_TRUE(ReadFileBytes(path) == SyntheticParameterImage()) << "nothing was written";
}

TEST_F(CloseQuestionTest, CancelKeepsTheWindowAndTheEdits) {
  const std::string path = OpenAndEdit();
  EXPECT_FALSE(CloseAnswering(QMessageBox::Cancel));
  EXPECT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_TRUE(ReadFileBytes(path) == SyntheticParameterImage()) << "nothing was written";
  // Without pending edits the window closes at once, without a question,
  // and the session ends: the file is closed.
  Press(Qt::Key_S, Qt::ControlModifier);
  ModalAnswerer unexpected([](QWidget* w) { return IsMessageBoxWith(w, QString()); },
                           [](QWidget* shown) { qobject_cast<QMessageBox*>(shown)->reject(); });
  window.close();
  ProcessPendingEvents();
  EXPECT_EQ(unexpected.answered(), 0);
  EXPECT_FALSE(window.isVisible());
  // Closing ended the session: the file is closed and the hover timer stopped.
  EXPECT_FALSE(app.openFileSlots.parameterFile.IsOpen());
  EXPECT_FALSE(window.timer(TimerId::kHover)->isActive());
}

TEST_F(CloseQuestionTest, F7WithEditsPendingAsksTheSameQuestionFirst) {
  const std::string path = OpenAndEdit();
  // Cancel first, then No. Cancel keeps the edit, so the No round still has an edit to ask about.
  for (QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::No}) {
    ModalAnswerer question([](QWidget* w) { return IsMessageBoxWith(w, Q("尚未保存")); },
                           [&](QWidget* shown) {
                             auto* box = qobject_cast<QMessageBox*>(shown);
                             questionText = box->text();
                             box->button(button)->click();
                           });
    Press(Qt::Key_F7);
    EXPECT_EQ(question.answered(), 1);
    // The same question as on closing, but asking about detaching.
    EXPECT_EQ(questionText, Q("有1项修改尚未保存。保存后断开吗？"));
    // 取消 stays with the edit; 否 detaches without saving.
    const bool stays = button == QMessageBox::Cancel;
    EXPECT_EQ(window.RowCount(), stays ? 473 : 0);
    EXPECT_EQ(app.pendingEdits.size(), stays ? 1u : 0u);
  }
  // After detaching, open is available again.
  EXPECT_TRUE(window.action(Command::kOpen)->isEnabled());
  EXPECT_TRUE(ReadFileBytes(path) == SyntheticParameterImage()) << "nothing was written";
}

// A memory-items logic that records what the dialog hands it.
class ScriptedMemoryItems : public MemoryItemsDialogLogic {
 public:
  // Counts creations and runs the optional hook before handing back the first texts, so a test can
  // act while the dialog is being created.
  MemoryItemsBoxes OnCreated() override {
    ++created;
    if (duringCreated) duringCreated();
    return shownFirst;
  }
  // Records the boxes' texts as the dialog hands them over, then runs the hook and returns the
  // texts the boxes show next.
  MemoryItemsBoxes OnApply(const MemoryItemsBoxes& typed) override {
    applied.push_back(typed);
    if (duringApply) duringApply();
    return shownAfterApply;
  }

  // The rate has a fraction, which leaving its box cuts off.
  MemoryItemsBoxes shownFirst{"1200", "-5", "24.99999995925"};
  MemoryItemsBoxes shownAfterApply{"1300", "7", "49.99999998836"};
  std::function<void()> duringCreated;
  std::function<void()> duringApply;
  int created = 0;
  std::vector<MemoryItemsBoxes> applied;
};

bool IsMemoryItemsDialog(QWidget* window) {
  return IsDialogWithTitle(window, QString::fromLatin1(qt::kBlankTitle)) &&
         window->findChild<QLineEdit*>(QString::fromLatin1(qt::kWoundedRateBoxName));
}

QString BoxText(QWidget* dialog, const char* name) { return Child<QLineEdit>(dialog, name)->text(); }

TEST_F(QtWindowTest, MemoryItemsDialogShowsAndAppliesThroughItsLogic) {
  ScriptedMemoryItems logic;
  std::vector<QString> first;
  std::vector<QString> afterApply;
  ModalAnswerer dialog(IsMemoryItemsDialog, [&](QWidget* box) {
    EXPECT_EQ(box->size(), QSize(380, 250));
    EXPECT_TRUE(box->isModal());
    // No title text, and not an empty one, which Qt fills with the
    // program's name.
    EXPECT_EQ(box->windowTitle(), QStringLiteral(" "));
    EXPECT_EQ(box->accessibleName(), Q("内存项目"));
    // Every control in creation order, which is also the Tab order.
    const struct {
      QString text;
      QRect place;
    } controls[] = {
        {Q("带兵最大上限"), QRect(8, 16, 80, 24)},
        {QStringLiteral("1200"), QRect(96, 16, 80, 24)},
        {Q("带兵上限修正"), QRect(8, 58, 80, 24)},
        {QStringLiteral("-5"), QRect(96, 58, 80, 24)},
        {Q("伤兵生成率"), QRect(8, 104, 80, 24)},
        {QStringLiteral("24.99999995925"), QRect(96, 104, 80, 24)},
        {QStringLiteral("%"), QRect(184, 102, 16, 32)},
        {Q("应用修改"), QRect(24, 160, 128, 40)},
        {Q("取消"), QRect(208, 160, 128, 40)},
    };
    const QList<QWidget*> children = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Exactly nine direct children, matched in order against the table, which is also their Tab
    // order.
    ASSERT_EQ(children.size(), static_cast<qsizetype>(std::size(controls)));
    for (qsizetype i = 0; i < children.size(); ++i) {
      QString text;
      if (auto* label = qobject_cast<QLabel*>(children[i])) text = label->text();
      if (auto* edit = qobject_cast<QLineEdit*>(children[i])) text = edit->text();
      if (auto* button = qobject_cast<QPushButton*>(children[i])) text = button->text();
      EXPECT_EQ(text, controls[i].text) << "control " << i;
      EXPECT_EQ(children[i]->geometry(), controls[i].place) << "control " << i;
    }

    auto* troopCap = Child<QLineEdit>(box, qt::kTroopCapBoxName);
    auto* rate = Child<QLineEdit>(box, qt::kWoundedRateBoxName);
    // Cursor at 0: a rate longer than its box shows its beginning.
    EXPECT_EQ(rate->cursorPosition(), 0) << "a rate longer than its box shows its start";
    troopCap->setFocus();
    troopCap->selectAll();
    QTest::keyClicks(troopCap, QStringLiteral("40000"));  // beyond 16 bits
    rate->setFocus();                                      // leaving box 1
    Child<QPushButton>(box, qt::kCancelButtonName)->setFocus();  // leaving box 3 with its fraction
    first = {troopCap->text(), rate->text()};
    Click(Child<QPushButton>(box, qt::kApplyButtonName));
    afterApply = {BoxText(box, qt::kTroopCapBoxName), BoxText(box, qt::kTroopCapCorrectionBoxName),
                  BoxText(box, qt::kWoundedRateBoxName)};
    QTest::keyClick(box, Qt::Key_Escape);
  });
  window.RunMemoryItemsDialog(logic);
  ASSERT_EQ(dialog.answered(), 1);
  EXPECT_EQ(logic.created, 1);
  // What leaving made of boxes 1 and 3: 40000 clamped to 32767, the largest 16-bit signed value,
  // and the rate cut to its whole part, 24.
  EXPECT_EQ(first, (std::vector<QString>{QStringLiteral("32767"), QStringLiteral("24")}));
  ASSERT_EQ(logic.applied.size(), 1u);
  // Apply hands the logic the normalised texts; the correction box, untouched, keeps -5.
  EXPECT_EQ(logic.applied[0], (MemoryItemsBoxes{"32767", "-5", "24"}));
  // After apply, the boxes show what OnApply returned.
  EXPECT_EQ(afterApply, (std::vector<QString>{QStringLiteral("1300"), QStringLiteral("7"),
                                              QStringLiteral("49.99999998836")}));
}

TEST_F(QtWindowTest, EnterInAMemoryItemsBoxAppliesItAsLeavingTheBoxMakesIt) {
  ScriptedMemoryItems logic;
  ModalAnswerer dialog(IsMemoryItemsDialog, [&](QWidget* box) {
    auto* correction = Child<QLineEdit>(box, qt::kTroopCapCorrectionBoxName);
    correction->setFocus();
    // Set as a paste would set it; Return alone must normalise it, to the int32 minimum.
    correction->setText(QStringLiteral("-99999999999"));
    QTest::keyClick(correction, Qt::Key_Return);
    qobject_cast<QDialog*>(box)->reject();
  });
  window.RunMemoryItemsDialog(logic);
  ASSERT_EQ(dialog.answered(), 1);
  ASSERT_EQ(logic.applied.size(), 1u);
  EXPECT_EQ(logic.applied[0].troopCapCorrection, "-2147483648");
  EXPECT_EQ(logic.applied[0].woundedRate, "24.99999995925") << "a box not left keeps its text";
}

TEST_F(QtWindowTest, ClosingTheMemoryItemsDialogWaitsForTheRunningHandler) {
  {
    SCOPED_TRACE("closed while it is being created");
    ScriptedMemoryItems logic;
    // Closing from inside OnCreated: the dialog must never be shown.
    logic.duringCreated = [&] { window.CloseMemoryItemsDialog(); };
    ModalAnswerer stray(IsMemoryItemsDialog,
                        [](QWidget* box) { qobject_cast<QDialog*>(box)->reject(); });
    window.RunMemoryItemsDialog(logic);
    EXPECT_EQ(logic.created, 1);
    EXPECT_EQ(stray.answered(), 0) << "the dialog was shown although closed";
  }
  {
    SCOPED_TRACE("closed by the apply handler");
    ScriptedMemoryItems logic;
    bool openDuringApply = false;
    // The QPointer becomes null when the dialog is deleted, which is how the test sees it is gone
    // after the run.
    QPointer<QWidget> shown;
    // Closing from inside OnApply: the dialog must stay open until the handler returns.
    logic.duringApply = [&] {
      window.CloseMemoryItemsDialog();
      openDuringApply = shown && shown->isVisible();
    };
    ModalAnswerer dialog(IsMemoryItemsDialog, [&](QWidget* box) {
      shown = box;
      Click(Child<QPushButton>(box, qt::kApplyButtonName));
    });
    window.RunMemoryItemsDialog(logic);
    EXPECT_EQ(dialog.answered(), 1);
    EXPECT_EQ(logic.applied.size(), 1u);
    EXPECT_TRUE(openDuringApply) << "closed before the handler returned";
    EXPECT_TRUE(shown.isNull()) << "the dialog is gone once it returns";
  }
  // With no dialog open, closing does nothing.
  window.CloseMemoryItemsDialog();
}


// --- find, marks and the status line ------------------------------------------

// Commits `text` into `box` as an input method does (how Chinese is typed).
void TypeInto(QWidget* box, const QString& text) {
  // The text arrives in one commit event, not as key presses. Pending events are then processed,
  // so whatever the commit starts has run before returning.
  QInputMethodEvent committed;
  committed.setCommitString(text);
  QApplication::sendEvent(box, &committed);
  ProcessPendingEvents();
}

// The row shows in the list's viewport.
bool RowInView(QListWidget* list, int row) {
  // A row counts as in view if any part of its rectangle meets the viewport.
  return list->viewport()->rect().intersects(list->visualItemRect(list->item(row)));
}

TEST_F(QtWindowTest, CtrlFFindsRowsAndEveryRowActionReachesTheShownEntries) {
  // The stock hash is the synthetic image's, so each row's stock value is known and 恢复原版数据 has
  // values to restore.
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""};
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(window.findBox()->isVisible()) << "nothing to find without a source";
  OpenParameterFile();

  Press(Qt::Key_F, Qt::ControlModifier);
  QLineEdit* box = window.findBox();
  ASSERT_TRUE(box->isVisible());
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(box->accessibleName(), Q("查找"));
  // In the band under the list, covering no other control.
  EXPECT_GE(box->geometry().top(), window.list()->geometry().bottom() + 1);
  EXPECT_LE(box->geometry().bottom(), window.centralWidget()->height() - 1);
  EXPECT_FALSE(box->geometry().intersects(window.hoverLabel()->geometry()));

  // Rows 5, 6, 7 and 9 have "兵" in their name or comment.
  TypeInto(box, Q("兵"));
  // Four rows match 兵: LP6 by its comment, and LP[1], LP[2] and LP[4] by their names. These are
  // list rows 5, 6, 7 and 9.
  ASSERT_EQ(window.RowCount(), 4);
  const int listed[] = {5, 6, 7, 9};
  // Shown row i is list row listed[i], with the same text.
  for (int shown = 0; shown < 4; ++shown) {
    EXPECT_EQ(window.RowText(shown), app.listRows[static_cast<std::size_t>(listed[shown])].text);
  }

  // A double-click on the third shown row edits LP[2], list row 7.
  QString label;
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    label = Child<QLabel>(dialog, qt::kEditLabelName)->toolTip();
    auto* editBox = Child<QLineEdit>(dialog, qt::kEditBoxName);
    editBox->clear();
    QTest::keyClicks(editBox, QStringLiteral("-5"));
    Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
  });
  // Shown row 2 maps to list row 7, LP[2], whose pending edit is stored at location 44 = 36 + 8.
  DoubleClickRow(2);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(label, Q("弓兵射程"));
  EXPECT_EQ(app.listRows[7].entry.value, -5);
  // List row 2 keeps its file value, because the shown index was mapped rather than used directly.
  EXPECT_EQ(app.listRows[2].entry.value, Int32At(SyntheticParameterImage(), 16));
  ASSERT_EQ(app.pendingEdits.size(), 1u);
  EXPECT_EQ(app.pendingEdits[0].location, 44);
  EXPECT_EQ(window.RowText(2), app.listRows[7].text);
  EXPECT_TRUE(window.list()->item(2)->font().bold()) << "a pending edit is drawn bold";
  EXPECT_FALSE(window.list()->item(1)->font().bold());

  // "多项修改" on the first and fourth shown rows: list rows 5 and 9.
  {
    ModalAnswerer popup(IsPopupMenu, [](QWidget* menu) {
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    // Shown rows 0 and 3 are list rows 5 and 9; row 6, shown between them, stays as it was.
    SelectOnlyRow(0);
    AlsoSelectRow(3);
    RightClickList(RowCentre(3));
    ASSERT_EQ(popup.answered(), 1);
  }
  ASSERT_EQ(edit.answered(), 2);
  EXPECT_EQ(app.listRows[5].entry.value, -5);
  EXPECT_EQ(app.listRows[9].entry.value, -5);
  EXPECT_EQ(app.listRows[6].entry.value, Int32At(SyntheticParameterImage(), 36));
  EXPECT_EQ(app.pendingEdits.size(), 3u);

  // "恢复原版数据" on the fourth shown row alone: list row 9.
  {
    ModalAnswerer popup(IsPopupMenu, [](QWidget* menu) {
      // Two Downs reach the second item, 恢复原版数据.
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    SelectOnlyRow(3);
    RightClickList(RowCentre(3));
    ASSERT_EQ(popup.answered(), 1);
  }
  // List row 9 returns to pair 4's stock value, while row 5's -5 stays.
  EXPECT_EQ(app.listRows[9].entry.value, SyntheticPairValue(4));
  EXPECT_EQ(app.listRows[5].entry.value, -5);
  EXPECT_EQ(window.RowText(3), app.listRows[9].text);

  // Escape brings every row back, the selection with it, in view.
  SelectOnlyRow(3);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Escape);
  ProcessPendingEvents();
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(box->text().isEmpty());
  ASSERT_EQ(window.RowCount(), kRows);
  // The selected shown row 3 comes back as list row 9, scrolled into view.
  EXPECT_EQ(window.SelectedRows(), std::vector<int>{9});
  EXPECT_TRUE(RowInView(window.list(), 9));
  // LP[2] (row 7) is still bold: pending edits outlast the filter.
  EXPECT_TRUE(window.list()->item(7)->font().bold());

  // Saved, nothing is bold any more.
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(app.pendingEdits.empty());
  for (int row : {5, 7, 9}) EXPECT_FALSE(window.list()->item(row)->font().bold()) << row;
}

TEST_F(QtWindowTest, EmptyingTheFindBoxKeepsTheSelectionInView) {
  OpenParameterFile();
  Press(Qt::Key_F, Qt::ControlModifier);
  // Lowercase lp[46 matches LP[46] and LP[460] to LP[467], nine rows, so find ignores case.
  TypeInto(window.findBox(), QStringLiteral("lp[46"));  // LP[46], LP[460]..LP[467]
  ASSERT_EQ(window.RowCount(), 9);
  SelectOnlyRow(8);  // LP[467], the last row
  window.findBox()->clear();
  ProcessPendingEvents();
  ASSERT_EQ(window.RowCount(), kRows);
  // The last shown row, LP[467], becomes list row 472 and stays selected and in view.
  EXPECT_EQ(window.SelectedRows(), std::vector<int>{kRows - 1});
  EXPECT_TRUE(RowInView(window.list(), kRows - 1));
  EXPECT_TRUE(window.findBox()->isVisible()) << "only Escape hides the box";
}

TEST_F(QtWindowTest, FindMarksAndTheStatusLine) {
  // The synthetic image stands in for the stock file; its verified copy
  // stands beside the program.
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""};
  // The stock copy goes beside the program, under the file name the text table gives.
  WriteFileBytes(JoinPath(programDirectory.path(), Text(TextId::kStockCopyFileName)),
                 SyntheticParameterImage());
  QStatusBar* status = window.statusLine();
  EXPECT_EQ(status->accessibleName(), Q("状态"));
  EXPECT_TRUE(window.StatusText().startsWith(Q("未打开数据源"))) << window.StatusText().toStdString();
  // Under the list, in the window.
  EXPECT_GE(status->geometry().top(),
            window.list()->mapTo(&window, QPoint(0, window.list()->height())).y());
  EXPECT_LE(status->geometry().bottom(), window.height() - 1);

  // Pair 2 is off stock in the player's file.
  const std::string path =
      WriteParameterFile(WithInt32At(SyntheticParameterImage(), 44, 750));
  OpenWithCtrlO(path);
  EXPECT_TRUE(window.StatusText().contains(Q("文件：") + qt::Qs(path))) << window.StatusText().toStdString();
  EXPECT_TRUE(window.StatusText().contains(Q("无待保存修改")));
  const QBrush link = window.list()->palette().brush(QPalette::Link);
  EXPECT_EQ(window.list()->item(7)->foreground(), link) << "off stock: the second colour";
  EXPECT_NE(window.list()->item(6)->foreground(), link);
  EXPECT_FALSE(window.list()->item(7)->font().bold()) << "off stock is not pending";

  // The hover label and the status line end with the stock value.
  SelectOnlyRow(7);
  ProcessPendingEvents();
  // The stock value in full-width brackets: （原值 N）.
  const QString stock = Q("（原值 ") + QString::number(SyntheticPairValue(2)) + Q("）");
  EXPECT_TRUE(window.StatusText().endsWith(stock)) << window.StatusText().toStdString();
  QCursor::setPos(window.list()->viewport()->mapToGlobal(QPoint(300, 200)));
  ASSERT_TRUE(window.IsMouseOverList());
  HoverTick();
  // The hover label shows the same ending for the selected row 7.
  EXPECT_EQ(window.hoverLabel()->text(), stock);

  // The keyboard's comment: the selected row's, in the status line.
  SelectOnlyRow(6);
  ProcessPendingEvents();
  EXPECT_TRUE(window.StatusText().endsWith(Q("骑兵突击时伤害的倍率"))) << window.StatusText().toStdString();

  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    auto* editBox = Child<QLineEdit>(dialog, qt::kEditBoxName);
    editBox->clear();
    QTest::keyClicks(editBox, QStringLiteral("1"));
    Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
  });
  DoubleClickRow(6);
  EXPECT_TRUE(window.StatusText().contains(Q("待保存 1 项"))) << window.StatusText().toStdString();

  // "只看修改": the pending row and the one off stock.
  Press(Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(window.action(Command::kOnlyChanged)->isChecked());
  ASSERT_EQ(window.RowCount(), 2);
  EXPECT_EQ(window.RowText(0), app.listRows[6].text);
  EXPECT_EQ(window.RowText(1), app.listRows[7].text);
  EXPECT_TRUE(window.list()->item(0)->font().bold());
  EXPECT_EQ(window.list()->item(1)->foreground(), link);
  Press(Qt::Key_F, Qt::ControlModifier);
  TypeInto(window.findBox(), Q("兵"));
  ASSERT_EQ(window.RowCount(), 2);  // both have it in their names
  SaveScreenshot(&window, "find_marks_status");
  // The commit adds 射 to the 兵 already in the box, so the filter becomes 兵射 and only LP[2], 弓兵射程,
  // matches.
  TypeInto(window.findBox(), Q("射"));  // "兵射": LP[2] alone
  ASSERT_EQ(window.RowCount(), 1);

  Press(Qt::Key_S, Qt::ControlModifier);
  // After saving, the status line reports the one saved edit and none pending.
  EXPECT_TRUE(window.StatusText().contains(Q("已保存 1 项"))) << window.StatusText().toStdString();
  EXPECT_TRUE(window.StatusText().contains(Q("无待保存修改")));
}

// The parameter-set dialogs, driven as a player would: the menu item, the
// choice, the system's file dialogs and the preview.
class QtSetsTest : public QtWindowTest {
 protected:
  // The accept mode tells the save dialog from the open one, since both are QFileDialogs.
  static bool IsSaveDialog(QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    return dialog && dialog->acceptMode() == QFileDialog::AcceptSave;
  }
  static bool IsOpenDialog(QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    return dialog && dialog->acceptMode() == QFileDialog::AcceptOpen;
  }
  // The export choice and the preview are found by their object names.
  static bool IsExportDialog(QWidget* shown) { return shown->objectName() == qt::kExportDialogName; }
  static bool IsPreview(QWidget* shown) { return shown->objectName() == qt::kPreviewDialogName; }

  // Chooses `menuCommand`, answering its open-file dialog with `path`.
  void ChooseWithFile(Command menuCommand, const std::string& path) {
    ModalAnswerer chooser(IsOpenDialog, [&](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      dialog->selectFile(qt::Qs(path));
      static_cast<QDialog*>(dialog)->accept();
    });
    window.action(menuCommand)->trigger();
    ProcessPendingEvents();
    EXPECT_EQ(chooser.answered(), 1);
  }

  // The rows of a preview table, each as its cells joined by "|".
  static QStringList Cells(QTreeWidget* table) {
    // One string per top-level row, its columns joined by '|', so a whole table compares as a
    // list.
    QStringList rows;
    for (int row = 0; row < table->topLevelItemCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < table->columnCount(); ++column) {
        cells << table->topLevelItem(row)->text(column);
      }
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }
};

TEST_F(QtSetsTest, ExportWritesWhatTheChoiceNames) {
  const std::string path = OpenParameterFile();
  ModalAnswerer edit(IsEditDialog, [](QWidget* dialog) {
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("-5"));
    Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
  });
  // Row 8 is LP[3], edited to -5 and left pending.
  DoubleClickRow(8);  // LP[3]
  const std::string set = JoinPath(programDirectory.path(), "exported.txt");
  // Each flag starts opposite to its expected value, so a choice dialog that never shows fails all
  // three checks.
  bool allEnabled = false, differEnabled = true, pendingEnabled = false;
  ModalAnswerer choice(IsExportDialog, [&](QWidget* dialog) {
    allEnabled = Child<QRadioButton>(dialog, qt::kExportAllName)->isEnabled();
    differEnabled = Child<QRadioButton>(dialog, qt::kExportDifferName)->isEnabled();
    pendingEnabled = Child<QRadioButton>(dialog, qt::kExportPendingName)->isEnabled();
    EXPECT_TRUE(Child<QRadioButton>(dialog, qt::kExportAllName)->isChecked());
    Click(Child<QRadioButton>(dialog, qt::kExportPendingName));
    Click(Child<QPushButton>(dialog, qt::kDialogOkName));
  });
  QString suggested;
  ModalAnswerer save(IsSaveDialog, [&](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    // The file name the save dialog suggests first.
    suggested = dialog->selectedFiles().value(0);
    dialog->selectFile(qt::Qs(set));
    static_cast<QDialog*>(dialog)->accept();
  });
  window.action(Command::kExportSet)->trigger();
  ProcessPendingEvents();
  ASSERT_EQ(save.answered(), 1);
  EXPECT_TRUE(allEnabled);
  EXPECT_FALSE(differEnabled) << "no stock values are known here";
  EXPECT_TRUE(pendingEnabled);
  EXPECT_TRUE(suggested.endsWith(Q("参数集.txt"))) << suggested.toStdString();
  // Only the pending LP[3] is exported: the header, then one line with its key, -5 and its
  // catalogue comment.
  EXPECT_EQ(ReadFileBytes(set), std::string(kParameterSetHeader) + ParameterSetLine("LP[3]", -5, "计略成功率修正"));
  EXPECT_TRUE(window.StatusText().contains(Q("已导出 1 项"))) << window.StatusText().toStdString();
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage()) << "exporting writes no parameter file";
}

TEST_F(QtSetsTest, ImportShowsThePreviewAndTakesOnlyWhatIsChosen) {
  const std::string path = OpenParameterFile();
  const std::string set = JoinPath(programDirectory.path(), "shared.txt");
  WriteFileBytes(set, "# Tarnwick parameter set\r\nLP[1]=11  # x\r\nLP[2]=22\r\nLP[9999]=1\r\n");
  const QString now1 = QString::number(SyntheticPairValue(1));
  const QString now2 = QString::number(SyntheticPairValue(2));

  // "取消": nothing changes.
  ModalAnswerer cancel(IsPreview, [&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), Q("导入参数集：") + qt::Qs(set));
    auto* changes = Child<QTreeWidget>(dialog, qt::kPreviewChangesName);
    EXPECT_EQ(changes->headerItem()->text(3), Q("新值"));
    // Each change row holds the key, the catalogue name, the current value and the new value.
    EXPECT_EQ(Cells(changes), (QStringList{Q("LP[1]|骑兵突击伤害倍率|") + now1 + Q("|11"),
                                           Q("LP[2]|弓兵射程|") + now2 + Q("|22")}));
    EXPECT_EQ(changes->selectedItems().size(), 2) << "every change is chosen at first";
    auto* problems = Child<QTreeWidget>(dialog, qt::kPreviewProblemsName);
    EXPECT_EQ(Cells(problems), QStringList{Q("4|LP[9999]=1|没有这个参数：LP[9999]")});
    EXPECT_EQ(Child<QLabel>(dialog, qt::kPreviewProblemsLabelName)->text(), Q("1 行无法使用："));
    // The table's accessible name is its label's text.
    EXPECT_EQ(changes->accessibleName(), Child<QLabel>(dialog, qt::kPreviewChangesLabelName)->text());
    SaveScreenshot(dialog, "set_preview");
    Click(Child<QPushButton>(dialog, qt::kDialogCancelName));
  });
  ChooseWithFile(Command::kImportSet, set);
  ASSERT_EQ(cancel.answered(), 1);
  // Cancel leaves no pending edit and Save disabled.
  EXPECT_FALSE(MenuEnabled(Command::kSave));
  EXPECT_TRUE(app.pendingEdits.empty());
}

TEST_F(QtSetsTest, ConfirmTakesTheSelectedChangesAsOneStepAndWritesNothing) {
  const std::string path = OpenParameterFile();
  const std::string set = JoinPath(programDirectory.path(), "shared.txt");
  WriteFileBytes(set, "LP[1]=11\nLP[2]=22\n");
  ModalAnswerer confirm(IsPreview, [&](QWidget* dialog) {
    auto* changes = Child<QTreeWidget>(dialog, qt::kPreviewChangesName);
    // With no problem lines, the problems table is not created at all.
    EXPECT_EQ(dialog->findChild<QTreeWidget*>(QString::fromLatin1(qt::kPreviewProblemsName)), nullptr)
        << "no problems, no second table";
    auto* ok = Child<QPushButton>(dialog, qt::kDialogOkName);
    changes->clearSelection();
    // OK is enabled only while at least one change is selected.
    EXPECT_FALSE(ok->isEnabled()) << "nothing chosen, nothing to take";
    // Only the second change, LP[2] = 22, is chosen.
    changes->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(ok->isEnabled());
    Click(ok);
  });
  ChooseWithFile(Command::kImportSet, set);
  ASSERT_EQ(confirm.answered(), 1);
  EXPECT_TRUE(ShownRow(7).contains(QStringLiteral("   22      "))) << ShownRow(7).toStdString();
  EXPECT_TRUE(window.list()->item(7)->font().bold()) << "pending";
  EXPECT_FALSE(window.list()->item(6)->font().bold()) << "not chosen";
  EXPECT_TRUE(MenuEnabled(Command::kSave));
  EXPECT_EQ(ReadFileBytes(path), SyntheticParameterImage()) << "nothing is written before saving";
  // One Ctrl+Z removes the import's edit, leaving nothing to save.
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(MenuEnabled(Command::kSave)) << "the import is one step";
}

TEST_F(QtSetsTest, CompareWithAnotherFileAndWithStock) {
  app.stockImage = {Sha256Hex(SyntheticParameterImage()), ""};
  WriteFileBytes(JoinPath(programDirectory.path(), Text(TextId::kStockCopyFileName)),
                 SyntheticParameterImage());
  // The open file has LP[2] = 750 (offset 44) and the other file LP[1] = 9 (offset 36), so the
  // comparison lists both rows where the two files differ.
  const std::string path = WriteParameterFile(WithInt32At(SyntheticParameterImage(), 44, 750));
  OpenWithCtrlO(path);
  const std::string other = JoinPath(programDirectory.path(), "other.dat");
  WriteFileBytes(other, WithInt32At(SyntheticParameterImage(), 36, 9));
  QStringList fromFile;
  {
    ModalAnswerer takeAll(IsPreview, [&](QWidget* dialog) {
      auto* changes = Child<QTreeWidget>(dialog, qt::kPreviewChangesName);
      fromFile = Cells(changes);
      EXPECT_EQ(changes->headerItem()->text(3), Q("文件中的值"));
      Click(Child<QPushButton>(dialog, qt::kDialogOkName));
    });
    ChooseWithFile(Command::kCompareFile, other);
    ASSERT_EQ(takeAll.answered(), 1);
  }
  // Each row holds the key, the name, the open file's value and the other file's value.
  EXPECT_EQ(fromFile, (QStringList{Q("LP[1]|骑兵突击伤害倍率|") + QString::number(SyntheticPairValue(1)) + Q("|9"),
                                   Q("LP[2]|弓兵射程|750|") + QString::number(SyntheticPairValue(2))}));
  // Taking all makes both pending: LP[1] becomes 9, and LP[2] returns to its stock value.
  EXPECT_EQ(app.pendingEdits.size(), 2u);

  // Now only LP[1] differs from stock.
  QStringList fromStock;
  ModalAnswerer stock(IsPreview, [&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), Q("与原值比较"));
    fromStock = Cells(Child<QTreeWidget>(dialog, qt::kPreviewChangesName));
    Click(Child<QPushButton>(dialog, qt::kDialogCancelName));
  });
  window.action(Command::kCompareStock)->trigger();
  ProcessPendingEvents();
  ASSERT_EQ(stock.answered(), 1);
  // Against stock, only LP[1] differs: its pending 9 against the stock value.
  EXPECT_EQ(fromStock, QStringList{Q("LP[1]|骑兵突击伤害倍率|9|") + QString::number(SyntheticPairValue(1))});
}

}  // namespace
}  // namespace tarnwick::testing
