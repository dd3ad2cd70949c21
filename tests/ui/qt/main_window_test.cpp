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
#include <QFileDialog>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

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
#include "shell/system_texts.hpp"
#include "support/app_fixture.hpp"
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

namespace tarnwick::testing {
namespace {

constexpr int kRows = 473;

bool IsEditDialog(QWidget* window) { return IsDialogWithTitle(window, Q("修改引用项数值")); }

class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest() : app(window, memory, programDirectory.path()) {}

  void SetUp() override {
    WriteCatalogue();
    window.Start(app);
    window.show();
    Activate(window);
  }

  // A catalogue with Chinese names and comments for the first rows; LP[4]
  // has the thin horizontal strokes that some fonts lose.
  void WriteCatalogue() {
    const std::string catalogue =
        "[" + Text(TextId::kSettingsSectionCatalogue) + "]\r\n" +
        Gbk("LP1=武将寿命上限//武将寿命的最大值\r\n"
            "LP2=城池耐久系数//\r\n"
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
    ModalAnswerer chooser(IsOpenFileDialog, [&](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      dialog->selectFile(qt::Qs(path));
      static_cast<QDialog*>(dialog)->accept();
    });
    Press(Qt::Key_O, Qt::ControlModifier);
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
    window.list()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }

  void AlsoSelectRow(int row) {
    window.list()->item(row)->setSelected(true);
  }

  QPoint RowCentre(int row) {
    return window.list()->visualItemRect(window.list()->item(row)).center();
  }

  // Double-clicks `row` as the mouse would.
  void DoubleClickRow(int row) {
    SelectOnlyRow(row);
    QTest::mouseDClick(window.list()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(row));
    ProcessPendingEvents();
  }

  // Right-clicks the list at `at` (viewport coordinates) through the
  // window, as the window system delivers a click.
  void RightClickList(QPoint at) {
    const QPoint inWindow = window.list()->viewport()->mapTo(&window, at);
    QCursor::setPos(window.mapToGlobal(inWindow));
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
    ProcessPendingEvents();
  }

  void HoverTick() {
    QTimer* timer = window.timer(TimerId::kHover);
    ASSERT_TRUE(timer->isActive());
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
  }

  TempDir programDirectory;
  UntouchedProcessMemory memory;
  qt::MainWindow window;
  App app;
};

TEST_F(QtWindowTest, MenusStartInTheirStartState) {
  struct Item {
    Command command;
    const char* text;
    QKeySequence shortcut;
    bool enabled;
  };
  const Item items[] = {
      {Command::kAttach, "Attch to San12     ", QKeySequence(Qt::Key_F6), true},
      {Command::kDetach, "Dettach from San12", QKeySequence(Qt::Key_F7), false},
      {Command::kOpen, "打开AdjustParam.dat", QKeySequence(Qt::CTRL | Qt::Key_O), true},
      {Command::kSave, "保存修改", QKeySequence(Qt::CTRL | Qt::Key_S), false},
      {Command::kMemoryItems, "内存项目", QKeySequence(), true},
      {Command::kCoordinateRepair, "修复战场坐标", QKeySequence(), true},
      {Command::kMultiEdit, "多项修改", QKeySequence(), true},
      {Command::kRestoreStock, "恢复原版数据", QKeySequence(), true},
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
  // the memory items and the repair, which carries a check mark; "帮助",
  // the last, holds "关于 Tarnwick" alone.
  const QList<QAction*> bar = window.menuBar()->actions();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0]->text(), Q("文件"));
  EXPECT_EQ(bar[1]->text(), Q("其他修改"));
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
  EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), scale);
  const QPixmap drawn = window.grab();
  EXPECT_EQ(drawn.width(), qRound(895 * scale));
  EXPECT_EQ(drawn.height(), qRound(512 * scale));
}

TEST_F(QtWindowTest, ListFontDrawsAChineseCharacterTwoColumnsWide) {
  ASSERT_FALSE(qt::ListFontFamily().isEmpty()) << "no fixed-pitch Chinese font found";
  const QFont font = window.list()->font();
  EXPECT_EQ(font.family(), qt::ListFontFamily());
  // Measured on the list itself, at its pixel ratio.
  const QFontMetricsF metrics(font, window.list());
  const qreal column = metrics.horizontalAdvance(QStringLiteral(" "));
  EXPECT_GT(column, 0);
  // A row's name and the blanks after it: the same byte count must take the
  // same width whatever the characters.
  EXPECT_EQ(metrics.horizontalAdvance(Q("骑兵突击")), 8 * column);
  EXPECT_EQ(metrics.horizontalAdvance(Q("LP[1]   ")), 8 * column);
  EXPECT_EQ(metrics.horizontalAdvance(Q("-1234567")), 8 * column);
  EXPECT_EQ(metrics.horizontalAdvance(Q("兵件开白")), 8 * column);
  // The characters come from the list's font itself, not from a fallback.
  const QFontMetrics exact(font);
  for (const QChar character : Q("骑兵突击伤害倍率兵件开白-7")) {
    EXPECT_TRUE(exact.inFont(character)) << "U+" << std::hex << static_cast<int>(character.unicode());
  }
}

TEST_F(QtWindowTest, EveryFontDrawsTheMinusSignAndTheChineseCharacters) {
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

TEST_F(QtWindowTest, ShortcutsOfDisabledItemsDoNothing) {
  ModalAnswerer cancel(IsOpenFileDialog, [](QWidget* dialog) {
    qobject_cast<QDialog*>(dialog)->reject();
  });

  SetCommandEnabled(app, Command::kOpen, false);
  Press(Qt::Key_O, Qt::ControlModifier);
  // Qt ignores trigger() on a disabled action; another sender of the signal
  // must still be refused by the core.
  emit window.action(Command::kOpen)->triggered();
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
  const std::string image = ReadFileBytes(path);
  EXPECT_TRUE(ShownRow(6).startsWith(Q("骑兵突击伤害倍率"))) << "the name starts the row";
  EXPECT_TRUE(ShownRow(6).contains(QString::number(Int32At(image, 36))));
  EXPECT_TRUE(ShownRow(9).startsWith(Q("Speed 兵件开白     -7      "))) << ShownRow(9).toStdString();
  for (int row : {0, 6, 9, 100, 472}) {
    EXPECT_EQ(ShownRow(row), qt::Qs(window.RowText(row))) << "row " << row;
    EXPECT_EQ(window.RowText(row), app.listRows[static_cast<std::size_t>(row)].text);
  }

  SelectOnlyRow(6);
  ProcessPendingEvents();
  SaveScreenshot(&window, "main_window");
}

TEST_F(QtWindowTest, OpenDialogStartsInTheRememberedDirectory) {
  const std::string path = OpenParameterFile();
  ASSERT_EQ(window.RowCount(), kRows);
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
  EXPECT_EQ(folderShown, qt::Qs(path.substr(0, path.rfind('/'))));
}

TEST_F(QtWindowTest, DoubleClickEditsTheRowAndCtrlSSavesIt) {
  const std::string path = OpenParameterFile();
  ASSERT_EQ(window.RowCount(), kRows);
  const std::string before = window.RowText(6);
  EXPECT_FALSE(MenuEnabled(Command::kSave));

  QString label;
  QString shownValue;
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    label = Child<QLabel>(dialog, qt::kEditLabelName)->toolTip();
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    shownValue = box->text();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), shownValue) << "the shown value is selected";
    EXPECT_TRUE(dialog->isModal());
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
    EXPECT_TRUE(labelText == label || labelText.endsWith(QChar(0x2026))) << labelText.toStdString();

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
  EXPECT_EQ(Int32At(ReadFileBytes(path), 36), Int32At(SyntheticParameterImage(), 36))
      << "nothing is written before saving";

  Press(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = ReadFileBytes(path);
  EXPECT_EQ(Int32At(saved, 36), -12345);
  EXPECT_TRUE(WithInt32At(SyntheticParameterImage(), 36, -12345) == saved) << "only that value changed";
  EXPECT_TRUE(ReadFileBytes(path + ".bak") == SyntheticParameterImage()) << "the backup";
  EXPECT_FALSE(MenuEnabled(Command::kSave));
}

TEST_F(QtWindowTest, EnterInTheEditBoxConfirmsTheValueAsLeavingTheBoxMakesIt) {
  OpenParameterFile();
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
    QTest::keyClicks(box, QStringLiteral("99999999999"));
    QTest::keyClick(box, Qt::Key_Return);
  });
  DoubleClickRow(7);
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_TRUE(ShownRow(7).contains(QStringLiteral("   2147483647      "))) << ShownRow(7).toStdString();
  EXPECT_TRUE(MenuEnabled(Command::kSave));
}

TEST_F(QtWindowTest, EnterOnARowOpensTheEditDialogLikeADoubleClick) {
  OpenParameterFile();
  QString label;
  ModalAnswerer edit(IsEditDialog, [&](QWidget* dialog) {
    label = Child<QLabel>(dialog, qt::kEditLabelName)->toolTip();
    Click(Child<QPushButton>(dialog, qt::kCancelButtonName));
  });
  SelectOnlyRow(0);
  window.list()->setFocus();
  QTest::keyClick(window.list(), Qt::Key_Return);
  ProcessPendingEvents();
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_EQ(label, Q("武将寿命上限"));

  QTest::keyClick(window.list(), Qt::Key_Enter, Qt::KeypadModifier);
  ProcessPendingEvents();
  EXPECT_EQ(edit.answered(), 2);
}

TEST_F(QtWindowTest, DoubleClickWithoutExactlyOneSelectedRowDoesNothing) {
  OpenParameterFile();
  ModalAnswerer edit(IsEditDialog, [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
  SelectOnlyRow(6);
  AlsoSelectRow(8);
  window.list()->setFocus();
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
    std::function<void(QWidget* dialog, QLineEdit* box)> close;
  } ways[] = {
      {"取消", [](QWidget* dialog, QLineEdit*) { Click(Child<QPushButton>(dialog, qt::kCancelButtonName)); }},
      {"Escape", [](QWidget*, QLineEdit* box) { QTest::keyClick(box, Qt::Key_Escape); }},
      {"close box", [](QWidget* dialog, QLineEdit*) { dialog->close(); }},
  };
  const std::string before = window.RowText(8);
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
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

  RightClickList(QPoint(200, 300));
  EXPECT_EQ(popup.answered(), 0) << "no pop-up without a source";

  OpenParameterFile();
  window.list()->clearSelection();
  RightClickList(QPoint(200, 300));  // whatever the selection
  ASSERT_EQ(popup.answered(), 1);
  EXPECT_EQ(itemsShown, (std::vector<QString>{Q("多项修改"), Q("恢复原版数据")}));
  EXPECT_EQ(shownAt, window.list()->viewport()->mapToGlobal(QPoint(200, 300))) << "at the cursor";

  // From the keyboard (the menu key, Shift+F10) the menu opens under the
  // current row.
  SelectOnlyRow(3);
  QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                 window.list()->viewport()->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(window.list()->viewport(), &fromKeyboard);
  ProcessPendingEvents();
  EXPECT_EQ(popup.answered(), 2);
  const QRect row3 = window.list()->visualItemRect(window.list()->item(3));
  EXPECT_EQ(shownAt, window.list()->viewport()->mapToGlobal(row3.bottomLeft()));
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
  SelectOnlyRow(6);
  AlsoSelectRow(8);
  RightClickList(RowCentre(8));

  ASSERT_EQ(popup.answered(), 1);
  ASSERT_EQ(edit.answered(), 1) << "the chosen item ran";
  EXPECT_EQ(label, Q("骑兵突击伤害倍率"));  // the first selected row's
  for (int row : {6, 8}) EXPECT_TRUE(ShownRow(row).contains(QStringLiteral("   -77      "))) << row;
  EXPECT_FALSE(ShownRow(7).contains(QStringLiteral("-77")));
  EXPECT_EQ(app.pendingEdits.size(), 2u);
  EXPECT_TRUE(MenuEnabled(Command::kSave));
}

TEST_F(QtWindowTest, HoverLabelShowsTheCommentWhileTheMouseRestsOnTheList) {
  OpenParameterFile();
  SelectOnlyRow(6);
  QCursor::setPos(window.list()->viewport()->mapToGlobal(QPoint(300, 200)));
  ASSERT_TRUE(window.IsMouseOverList()) << "the cursor could not be put on the list";
  HoverTick();
  EXPECT_TRUE(window.hoverLabel()->isVisible());
  EXPECT_EQ(window.hoverLabel()->text(), Q("骑兵突击时伤害的倍率"));
  EXPECT_EQ(window.centralWidget()->children().last(), window.hoverLabel()) << "raised to the top";

  SelectOnlyRow(5);
  HoverTick();
  EXPECT_EQ(window.hoverLabel()->text(), Q("每回合消耗的兵粮比例"));

  // Two rows selected: hidden.
  AlsoSelectRow(6);
  HoverTick();
  EXPECT_FALSE(window.hoverLabel()->isVisible());

  // One row again, but the mouse over the label's place: hidden.
  SelectOnlyRow(6);
  HoverTick();
  ASSERT_TRUE(window.hoverLabel()->isVisible());
  QCursor::setPos(window.centralWidget()->mapToGlobal(QPoint(20, 16)));
  EXPECT_FALSE(window.IsMouseOverList());
  HoverTick();
  EXPECT_FALSE(window.hoverLabel()->isVisible());

  // An empty comment still shows the label, empty.
  QCursor::setPos(window.list()->viewport()->mapToGlobal(QPoint(300, 200)));
  SelectOnlyRow(1);
  HoverTick();
  EXPECT_TRUE(window.hoverLabel()->isVisible());
  EXPECT_EQ(window.hoverLabel()->text(), QString());
}

TEST_F(QtWindowTest, MessagesHaveTheirCaptionOneOkButtonAndNoOwner) {
  QString text;
  int buttons = 0;
  QWidget* owner = &window;
  Qt::WindowModality modality = Qt::NonModal;
  bool selectable = false;
  ModalAnswerer box([](QWidget* w) { return IsMessageBoxWith(w, QString()); },
                    [&](QWidget* shown) {
                      auto* message = qobject_cast<QMessageBox*>(shown);
                      text = message->text();
                      buttons = static_cast<int>(message->buttons().size());
                      owner = message->parentWidget();
                      modality = message->windowModality();
                      selectable = message->textInteractionFlags() & Qt::TextSelectableByMouse;
                      EXPECT_EQ(QApplication::activeModalWidget(), message);
                      message->button(QMessageBox::Ok)->click();
                    });
  // "内存项目" without the game refuses with a message.
  window.action(Command::kMemoryItems)->trigger();
  ASSERT_EQ(box.answered(), 1);
  EXPECT_EQ(text, Q("未打开游戏或未AttchtoSan12"));
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(modality, Qt::ApplicationModal) << "the program's windows wait for the answer";
  EXPECT_TRUE(selectable) << "a command in a message can be copied";
}

bool IsAboutBox(QWidget* window) {
  return qobject_cast<QMessageBox*>(window) && window->windowTitle() == Q("关于 Tarnwick");
}

TEST_F(QtWindowTest, AboutShowsTheVersionTheCommitWhereSan12IniIsAndTheLicence) {
  // Chooses "关于 Tarnwick" and returns the text of the box it shows.
  auto showAbout = [&](bool screenshot) {
    QString text;
    int buttons = 0;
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
    EXPECT_EQ(owner, nullptr);
    return text;
  };
  const QString settings = qt::Qs(SettingsPath(programDirectory.path()));
  QString text = showAbout(true);
  EXPECT_TRUE(text.startsWith(Q("Tarnwick " TARNWICK_EXPECTED_VERSION "\n"))) << text.toStdString();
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
  ModalAnswerer box([](QWidget* w) { return IsMessageBoxWith(w, Q("未打开游戏或未AttchtoSan12")); },
                    [](QWidget* shown) { qobject_cast<QMessageBox*>(shown)->accept(); });
  QAction* repair = window.action(Command::kCoordinateRepair);
  // As the menu does: a checkable item turns its mark before it runs.
  repair->trigger();
  ASSERT_EQ(box.answered(), 1);
  EXPECT_FALSE(repair->isChecked());
  EXPECT_FALSE(app.commandStates.repairOn);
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
    ModalAnswerer question([](QWidget* w) { return IsMessageBoxWith(w, Q("尚未保存")); },
                           [&](QWidget* shown) {
                             auto* box = qobject_cast<QMessageBox*>(shown);
                             questionText = box->text();
                             for (QAbstractButton* each : box->buttons()) {
                               buttonTexts.push_back(each->text());
                             }
                             box->button(button)->click();
                           });
    ModalAnswerer others([](QWidget* w) { return IsMessageBoxWith(w, QString()); },
                         [&](QWidget* shown) {
                           auto* box = qobject_cast<QMessageBox*>(shown);
                           otherMessages.push_back(box->text());
                           box->button(QMessageBox::Ok)->click();
                         });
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
  std::sort(buttonTexts.begin(), buttonTexts.end());
  std::vector<QString> expected{Q("是"), Q("否"), Q("取消")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(buttonTexts, expected);
  EXPECT_TRUE(otherMessages.empty());
  EXPECT_EQ(Int32At(ReadFileBytes(path), 36), 4321);
}

TEST_F(CloseQuestionTest, YesWithAFailedSaveShowsWhyAndKeepsTheWindow) {
  const std::string path = OpenAndEdit();
  MakeDirectory(path + ".bak");  // no backup can be made: nothing is written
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
  EXPECT_FALSE(app.openFileSlots.parameterFile.IsOpen());
  EXPECT_FALSE(window.timer(TimerId::kHover)->isActive());
}

// A memory-items logic that records what the dialog hands it.
class ScriptedMemoryItems : public MemoryItemsDialogLogic {
 public:
  MemoryItemsBoxes OnCreated() override {
    ++created;
    if (duringCreated) duringCreated();
    return shownFirst;
  }
  MemoryItemsBoxes OnApply(const MemoryItemsBoxes& typed) override {
    applied.push_back(typed);
    if (duringApply) duringApply();
    return shownAfterApply;
  }

  MemoryItemsBoxes shownFirst{"1200", "-5", "24.99999995925"};
  MemoryItemsBoxes shownAfterApply{"1300", "7", "49.99999998836"};
  std::function<void()> duringCreated;
  std::function<void()> duringApply;
  int created = 0;
  std::vector<MemoryItemsBoxes> applied;
};

bool IsMemoryItemsDialog(QWidget* window) {
  return IsDialogWithTitle(window, QString()) &&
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
  EXPECT_EQ(first, (std::vector<QString>{QStringLiteral("32767"), QStringLiteral("24")}));
  ASSERT_EQ(logic.applied.size(), 1u);
  EXPECT_EQ(logic.applied[0], (MemoryItemsBoxes{"32767", "-5", "24"}));
  EXPECT_EQ(afterApply, (std::vector<QString>{QStringLiteral("1300"), QStringLiteral("7"),
                                              QStringLiteral("49.99999998836")}));
}

TEST_F(QtWindowTest, EnterInAMemoryItemsBoxAppliesItAsLeavingTheBoxMakesIt) {
  ScriptedMemoryItems logic;
  ModalAnswerer dialog(IsMemoryItemsDialog, [&](QWidget* box) {
    auto* correction = Child<QLineEdit>(box, qt::kTroopCapCorrectionBoxName);
    correction->setFocus();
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
    QPointer<QWidget> shown;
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

}  // namespace
}  // namespace tarnwick::testing
