// The Linux front end in live mode, against the stand-in game running as a
// second process: attaching with F6, the memory-items dialog and the repair's
// check mark, with what the window writes checked from the game's own side;
// and a Linux player's own situation, the Windows stand-in under Wine.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <memory>
#include <string>
#include <vector>

#include "process/process_memory.hpp"
#include "qt_driver.hpp"
#include "shell/app.hpp"
#include "support/fake_process_memory.hpp"
#include "support/gbk_literal.hpp"
#include "support/parameter_image.hpp"
#include "support/renamed_standin.hpp"
#include "support/standin_process.hpp"
#include "support/temp_dir.hpp"
#include "support/wine_standin.hpp"
#include "ui/qt/edit_dialog.hpp"
#include "ui/qt/main_window.hpp"
#include "ui/qt/memory_items_dialog.hpp"
#include "ui/qt/parameter_list.hpp"
#include "ui/qt/qt_text.hpp"

namespace tarnwick::testing {
namespace {

constexpr TargetAddress kAnchor = 0x035F9BF0;  // single 6, row 0 in live mode
constexpr TargetAddress kImageAddress = 0x035F9BD4;

bool IsMemoryItemsDialog(QWidget* window) {
  return IsDialogWithTitle(window, QString::fromLatin1(qt::kBlankTitle)) &&
         window->findChild<QLineEdit*>(QString::fromLatin1(qt::kWoundedRateBoxName));
}

QString BoxText(QWidget* dialog, const char* name) { return Child<QLineEdit>(dialog, name)->text(); }

// A window over the platform's process memory, started and shown.
class LiveWindow {
 public:
  LiveWindow() {
    window.Start(app);
    window.show();
    Activate(window);
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Activate(window);
    QTest::keyClick(&window, key, modifiers);
    ProcessPendingEvents();
  }

  TempDir programDirectory;
  std::unique_ptr<ProcessMemory> memory = CreatePlatformProcessMemory();
  qt::MainWindow window;
  App app{window, *memory, programDirectory.path()};
};

class LiveQtWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standin.problem().empty()) << standin.problem();
    // F6 reaches this test's own copy of the stand-in only, never a game
    // (or another stand-in) that runs on the machine as San12.exe.
    live.app.gameTarget.processName = standin.name();
    live.app.gameTarget.chosenProcessId = standin.process().id();
  }

  // REQUIRES: SetUp found the stand-in running.
  StandinProcess& game() { return standin.process(); }

  RenamedStandin standin{"San12-qt-"};
  LiveWindow live;
  qt::MainWindow& window = live.window;
};

TEST_F(LiveQtWindowTest, F6ListsTheRunningGamesParameters) {
  live.Press(Qt::Key_F6);
  EXPECT_EQ(live.app.gameTarget.processId, game().id());
  ASSERT_EQ(window.RowCount(), 468);
  EXPECT_EQ(window.RowStoredValue(0), static_cast<std::int32_t>(kAnchor));
  EXPECT_EQ(window.RowStoredValue(1), static_cast<std::int32_t>(kAnchor + 8));
  EXPECT_EQ(window.RowStoredValue(467), static_cast<std::int32_t>(kAnchor + 467 * 8));
  // The stand-in holds the game's known values: single 6 and pair 1. Without
  // a catalogue the names are the keys, the longest ("LP[100]") 7 bytes.
  EXPECT_EQ(window.list()->item(0)->text(), QStringLiteral("LP6       1500      "));
  EXPECT_EQ(window.list()->item(1)->text(), QStringLiteral("LP[1]     750      "));
  EXPECT_FALSE(window.action(Command::kOpen)->isEnabled());
  EXPECT_TRUE(window.action(Command::kDetach)->isEnabled());

  // Attaching again changes nothing; F7 returns to no source.
  live.Press(Qt::Key_F6);
  EXPECT_EQ(window.RowCount(), 468);
  live.Press(Qt::Key_F7);
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_TRUE(window.action(Command::kOpen)->isEnabled());
}

TEST_F(LiveQtWindowTest, F5ShowsWhatTheGameChangedSinceTheLastRead) {
  EXPECT_FALSE(window.action(Command::kRefresh)->isEnabled());
  live.Press(Qt::Key_F6);
  ASSERT_EQ(window.RowCount(), 468);
  EXPECT_TRUE(window.action(Command::kRefresh)->isEnabled());
  const QBrush plain = window.list()->item(2)->background();
  // A pending edit of row 3, made through the edit dialog.
  ModalAnswerer edit([](QWidget* w) { return IsDialogWithTitle(w, Q("修改引用项数值")); },
                     [](QWidget* dialog) {
                       auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
                       box->selectAll();
                       QTest::keyClicks(box, QStringLiteral("77"));
                       Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
                     });
  window.list()->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
  QTest::mouseDClick(window.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     window.list()->visualItemRect(window.list()->item(3)).center());
  ProcessPendingEvents();
  ASSERT_EQ(edit.answered(), 1);
  ASSERT_TRUE(game().Poke(kAnchor + 16, HexBytes("E1 10 00 00")));  // pair 2: 4321
  live.Press(Qt::Key_F5);
  // The pending edit survives the read, shown over the game's value.
  EXPECT_TRUE(window.list()->item(3)->text().endsWith(QStringLiteral("   77      ")))
      << window.list()->item(3)->text().toStdString();
  EXPECT_TRUE(window.list()->item(3)->font().bold());
  EXPECT_EQ(live.app.pendingEdits.size(), 1u);
  EXPECT_TRUE(window.list()->item(2)->text().endsWith(QStringLiteral("   4321      ")))
      << window.list()->item(2)->text().toStdString();
  EXPECT_TRUE(window.StatusText().contains(Q("游戏中有 1 项已变"))) << window.StatusText().toStdString();
  // The changed row stands out; the others stay plain.
  EXPECT_EQ(window.list()->item(2)->background(), window.list()->palette().brush(QPalette::ToolTipBase));
  EXPECT_EQ(window.list()->item(3)->background(), plain);
  live.Press(Qt::Key_F5);
  EXPECT_EQ(window.list()->item(2)->background(), plain);

  // The game exits: F5 says so, and the list and its edit stay.
  ASSERT_TRUE(game().Exit());
  QString said;
  ModalAnswerer message([](QWidget* w) { return IsMessageBoxWith(w, QString()); },
                        [&](QWidget* shown) {
                          auto* box = qobject_cast<QMessageBox*>(shown);
                          said = box->text();
                          box->button(QMessageBox::Ok)->click();
                        });
  live.Press(Qt::Key_F5);
  EXPECT_EQ(message.answered(), 1);
  EXPECT_TRUE(said.startsWith(Q("游戏已退出，且尚未再次运行。列表中的1项修改仍保留"))) << said.toStdString();
  EXPECT_EQ(window.RowCount(), 468);
  EXPECT_TRUE(window.list()->item(3)->text().endsWith(QStringLiteral("   77      ")));
  EXPECT_EQ(live.app.pendingEdits.size(), 1u);
}

TEST_F(LiveQtWindowTest, MemoryItemsDialogShowsAndWritesTheGamesValues) {
  live.Press(Qt::Key_F6);
  ASSERT_EQ(window.RowCount(), 468);

  std::vector<QString> shown;
  std::vector<QString> afterApply;
  ModalAnswerer dialog(IsMemoryItemsDialog, [&](QWidget* box) {
    shown = {BoxText(box, qt::kTroopCapBoxName), BoxText(box, qt::kTroopCapCorrectionBoxName),
             BoxText(box, qt::kWoundedRateBoxName)};
    SaveScreenshot(box, "memory_items_dialog");
    const struct {
      const char* name;
      const char* text;
    } typed[] = {{qt::kTroopCapBoxName, "32767"},
                 {qt::kTroopCapCorrectionBoxName, "-7"},
                 {qt::kWoundedRateBoxName, "50"}};
    for (const auto& each : typed) {
      auto* edit = Child<QLineEdit>(box, each.name);
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(each.text));
    }
    Click(Child<QPushButton>(box, qt::kApplyButtonName));
    afterApply = {BoxText(box, qt::kTroopCapBoxName), BoxText(box, qt::kTroopCapCorrectionBoxName),
                  BoxText(box, qt::kWoundedRateBoxName)};
    Click(Child<QPushButton>(box, qt::kCancelButtonName));
  });
  window.action(Command::kMemoryItems)->trigger();
  ASSERT_EQ(dialog.answered(), 1);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("15000"), QStringLiteral("100"),
                                         QStringLiteral("24.99999995925")}));
  ASSERT_EQ(afterApply.size(), 3u);
  EXPECT_EQ(afterApply[0], QStringLiteral("32767"));
  EXPECT_EQ(afterApply[1], QStringLiteral("-7"));
  EXPECT_TRUE(afterApply[2].startsWith(QStringLiteral("49.9999999"))) << afterApply[2].toStdString();

  for (TargetAddress site : {0x0051F1DCu, 0x0051F1E3u, 0x0051ECCCu, 0x0051ECD3u}) {
    EXPECT_EQ(game().Peek(site, 2), HexBytes("FF 7F")) << std::hex << site;
  }
  EXPECT_EQ(game().Peek(0x0051F1CC, 4), HexBytes("F9 FF FF FF"));
  EXPECT_EQ(game().Peek(0x0047924A, 1), HexBytes("4D"));
  EXPECT_EQ(game().Peek(0x00479258, 1), HexBytes("00"));
}

TEST_F(LiveQtWindowTest, RepairCheckMarkAndTimerFollowTheCommand) {
  live.Press(Qt::Key_F6);
  ASSERT_EQ(window.RowCount(), 468);
  QAction* repair = window.action(Command::kCoordinateRepair);
  QTimer* timer = window.timer(TimerId::kRepair);

  repair->trigger();
  EXPECT_TRUE(repair->isChecked());
  EXPECT_TRUE(live.app.commandStates.repairOn);
  ASSERT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1000);
  // A tick runs the repair on the stand-in, whose records sit at their
  // reference: nothing to repair, nothing to say.
  const auto before = game().Peek(0x032A0000, 1000);
  QTimerEvent tick(timer->timerId());
  QCoreApplication::sendEvent(timer, &tick);
  EXPECT_EQ(game().Peek(0x032A0000, 1000), before);

  repair->trigger();
  EXPECT_FALSE(repair->isChecked());
  EXPECT_FALSE(timer->isActive());
}

// The process layer refusing access (Yama's ptrace_scope, another user's
// game): the message box says what the user can do, whole.
TEST(AccessDeniedWindowTest, AttachingSaysHowToGrantAccess) {
  TempDir programDirectory;
  FakeProcessMemory memory;
  memory.AddProcess("San12.exe", 4242, 1);
  memory.Map(4242, kImageAddress, 3768, PageProtection::kReadWrite);
  memory.FailEveryTransfer(Status::Code::kAccessDenied);
  qt::MainWindow window;
  App app(window, memory, programDirectory.path());
  window.Start(app);
  window.show();
  Activate(window);

  QString text;
  ModalAnswerer box([](QWidget* w) { return IsMessageBoxWith(w, QString()); },
                    [&](QWidget* shown) {
                      auto* message = qobject_cast<QMessageBox*>(shown);
                      text = message->text();
                      SaveScreenshot(message, "access_denied");
                      message->button(QMessageBox::Ok)->click();
                    });
  QTest::keyClick(&window, Qt::Key_F6);
  ProcessPendingEvents();
  ASSERT_EQ(box.answered(), 1);
  EXPECT_TRUE(text.startsWith(Q("无法读取游戏内存：权限不足"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("sudo setcap cap_sys_ptrace=eip "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("kernel.yama.ptrace_scope=0"))) << text.toStdString();
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_EQ(app.sourceState.sourceMode, SourceMode::kNone);
}

// A Linux player's situation: the native window reaches the game running
// under Wine (the Windows build of the stand-in, as "San12.exe") among the
// Linux processes by its Linux id, lists it, and saves an edit into its
// memory.
TEST(WineGameWindowTest, TheNativeWindowEditsTheGameUnderWine) {
  WineStandin game;
  if (game.unavailable()) GTEST_SKIP() << game.problem();
  ASSERT_EQ(game.problem(), "");
  LiveWindow live;
  qt::MainWindow& window = live.window;
  live.app.gameTarget.chosenProcessId = game.linuxId();

  live.Press(Qt::Key_F6);
  ASSERT_EQ(live.app.gameTarget.processId, game.linuxId());
  ASSERT_EQ(window.RowCount(), 468);
  const std::optional<std::string> single6 = game.process().Peek(kAnchor, 4);
  ASSERT_TRUE(single6.has_value()) << game.process().error();
  EXPECT_EQ(window.list()->item(0)->text(),
            QStringLiteral("LP6       %1      ").arg(Int32At(*single6, 0)));

  // Pair 2 (row 2): double-click, type, confirm, Ctrl+S.
  ModalAnswerer edit([](QWidget* w) { return IsDialogWithTitle(w, Q("修改引用项数值")); },
                     [](QWidget* dialog) {
                       auto* box = Child<QLineEdit>(dialog, qt::kEditBoxName);
                       box->selectAll();
                       QTest::keyClicks(box, QStringLiteral("-4321"));
                       Click(Child<QPushButton>(dialog, qt::kConfirmButtonName));
                     });
  window.list()->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
  const QPoint row2 = window.list()->visualItemRect(window.list()->item(2)).center();
  QTest::mouseDClick(window.list()->viewport(), Qt::LeftButton, Qt::NoModifier, row2);
  ProcessPendingEvents();
  ASSERT_EQ(edit.answered(), 1);
  EXPECT_NE(game.process().Peek(kImageAddress + 44, 4), HexBytes("1F EF FF FF"))
      << "nothing is written before saving";
  live.Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(game.process().Peek(kImageAddress + 44, 4), HexBytes("1F EF FF FF"));  // -4321
  EXPECT_FALSE(window.action(Command::kSave)->isEnabled());
}

}  // namespace
}  // namespace tarnwick::testing
