#include "ui/qt/main_window.hpp"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "controller/commands.hpp"
#include "ui/qt/edit_dialog.hpp"
#include "ui/qt/fonts.hpp"
#include "ui/qt/memory_items_dialog.hpp"
#include "ui/qt/parameter_list.hpp"
#include "ui/qt/placement.hpp"
#include "ui/qt/qt_text.hpp"

namespace tarnwick::qt {
namespace {

// Places and sizes in device-independent pixels; the list and the label lie
// in the area below the menu bar.
constexpr QPoint kWindowOffset(50, 50);
constexpr QSize kWindowSize(895, 512);
constexpr QRect kListPlace(0, 32, 888, 400);
constexpr QRect kLabelPlace(8, 8, 870, 24);

std::size_t Index(Command command) { return static_cast<std::size_t>(command); }

// The text an open-file dialog shows for the one filter entry. Qt reads the
// pattern from the last parentheses; a description that already ends with
// the pattern in parentheses is shown as it is.
QString FilterText(const OpenFileRequest& request) {
  const QString description = Qs(request.filterDescription);
  const QString pattern = Qs(request.filterPattern);
  const QString ending = QStringLiteral("(") + pattern + QStringLiteral(")");
  if (description.endsWith(ending)) return description;
  return description + QStringLiteral(" ") + ending;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), actions_(kCommandCount, nullptr) {
  setWindowTitle(Qs(TextId::kMainWindowCaption));
  // The controls have fixed places, so the window has a fixed size.
  setFixedSize(kWindowSize);
  PlaceInWorkArea(*this, kWindowOffset, nullptr);

  auto* area = new QWidget(this);
  setCentralWidget(area);
  list_ = new ParameterList(area);
  list_->setGeometry(kListPlace);
  UseListFont();
  // Hidden until the first hover tick decides.
  hoverLabel_ = new QLabel(Qs(TextId::kHoverLabelInitial), area);
  hoverLabel_->setTextFormat(Qt::PlainText);
  hoverLabel_->setGeometry(kLabelPlace);
  hoverLabel_->hide();

  CreateMenus();

  hoverTimer_ = new QTimer(this);
  repairTimer_ = new QTimer(this);
  connect(hoverTimer_, &QTimer::timeout, this, [this] { OnTimer(TimerId::kHover); });
  connect(repairTimer_, &QTimer::timeout, this, [this] { OnTimer(TimerId::kRepair); });

  list_->onDoubleClicked = [this] {
    if (app_) OnListDoubleClicked(*app_, SelectedRows());
  };
  list_->onContextMenu = [this](QPoint anchor) {
    if (!app_) return;
    popupAnchor_ = anchor;
    OnListRightClicked(*app_, SelectedRows());
    popupAnchor_.reset();
  };
  list_->setFocus();
}

MainWindow::~MainWindow() {
  // The App may be gone already; its files close with it.
  app_ = nullptr;
}

void MainWindow::Start(App& app) {
  app_ = &app;
  StartSession(app);
}

void MainWindow::CreateMenus() {
  auto add = [this](QMenu* menu, Command command, TextId text, QKeySequence shortcut) {
    QAction* action = menu->addAction(Qs(text));
    action->setData(static_cast<int>(command));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    actions_[Index(command)] = action;
    return action;
  };
  // A menu-bar item runs its command through the controller when chosen.
  auto addCommand = [&](QMenu* menu, Command command, TextId text, QKeySequence shortcut) {
    QAction* action = add(menu, command, text, shortcut);
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    return action;
  };

  QMenu* file = menuBar()->addMenu(Qs(TextId::kMenuFile));
  addCommand(file, Command::kAttach, TextId::kMenuAttach, QKeySequence(Qt::Key_F6));
  addCommand(file, Command::kDetach, TextId::kMenuDetach, QKeySequence(Qt::Key_F7));
  file->addSeparator();
  addCommand(file, Command::kOpen, TextId::kMenuOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
  file->addSeparator();
  addCommand(file, Command::kSave, TextId::kMenuSave, QKeySequence(Qt::CTRL | Qt::Key_S));

  QMenu* other = menuBar()->addMenu(Qs(TextId::kMenuOther));
  addCommand(other, Command::kMemoryItems, TextId::kMenuMemoryItems, {});
  addCommand(other, Command::kCoordinateRepair, TextId::kMenuCoordinateRepair, {})
      ->setCheckable(true);

  // "帮助" stays the last menu of the bar, after every other.
  QMenu* help = menuBar()->addMenu(Qs(TextId::kMenuHelp));
  addCommand(help, Command::kAbout, TextId::kMenuAbout, {});

  // Shown only as the list's pop-up; the chosen item comes back from
  // ShowListPopupMenu and runs through the controller there.
  listPopup_ = new QMenu(Qs(TextId::kMenuListPopup), this);
  add(listPopup_, Command::kMultiEdit, TextId::kMenuMultiEdit, {});
  add(listPopup_, Command::kRestoreStock, TextId::kMenuRestoreStock, {});
}

QAction* MainWindow::action(Command command) const { return actions_[Index(command)]; }

QTimer* MainWindow::timer(TimerId timer) const {
  return timer == TimerId::kHover ? hoverTimer_ : repairTimer_;
}

void MainWindow::OnCommand(Command command) {
  if (!app_) return;
  // Qt turns the check mark of a checkable item as it is chosen; the mark
  // shows the core's state, which the command renders if it changes it.
  if (command == Command::kCoordinateRepair) RenderRepairChecked(app_->commandStates.repairOn);
  // The core refuses a disabled command, whatever sent it.
  RunCommand(*app_, command, SelectedRows());
}

void MainWindow::OnTimer(TimerId timer) {
  if (!app_) return;
  if (timer == TimerId::kHover) {
    OnTimerTick(*app_, TimerId::kHover, ListState{SelectedRows(), IsMouseOverList()});
  } else {
    OnTimerTick(*app_, TimerId::kRepair, ListState{});
  }
}

void MainWindow::UseListFont() { list_->setFont(ListFont(list_)); }

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // On a screen of another scaling the list's font is measured again.
  if (!followsScreen_ && windowHandle()) {
    followsScreen_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { UseListFont(); });
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (app_ && !OnCloseRequested(*app_)) {
    event->ignore();
    return;
  }
  hoverTimer_->stop();
  repairTimer_->stop();
  if (app_) EndSession(*app_);
  event->accept();
}

// --- what the list shows --------------------------------------------------------

int MainWindow::RowCount() const { return list_->count(); }

std::string MainWindow::RowText(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rowTexts_.size()) return std::string();
  return rowTexts_[static_cast<std::size_t>(row)];
}

std::int32_t MainWindow::RowStoredValue(int row) const {
  const QListWidgetItem* item = list_->item(row);
  return item ? static_cast<std::int32_t>(item->data(kStoredValueRole).toInt()) : 0;
}

std::vector<int> MainWindow::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) {
    rows.push_back(index.row());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool MainWindow::IsMouseOverList() const {
  const QWidget* under = QApplication::widgetAt(QCursor::pos());
  return under && (under == list_ || under == list_->viewport());
}

// --- View ---------------------------------------------------------------------

void MainWindow::RenderCommandEnabled(Command command, bool enabled) {
  action(command)->setEnabled(enabled);
}

void MainWindow::RenderRepairChecked(bool checked) {
  action(Command::kCoordinateRepair)->setChecked(checked);
}

std::optional<Command> MainWindow::ShowListPopupMenu() {
  const QAction* chosen = listPopup_->exec(popupAnchor_ ? *popupAnchor_ : QCursor::pos());
  if (!chosen) return std::nullopt;
  return static_cast<Command>(chosen->data().toInt());
}

void MainWindow::SetRows(const std::vector<ListRow>& rows) {
  list_->clear();
  rowTexts_.clear();
  rowTexts_.reserve(rows.size());
  for (const ListRow& row : rows) {
    auto* item = new QListWidgetItem(Qs(row.text));
    item->setData(kStoredValueRole, static_cast<int>(row.entry.location));
    list_->addItem(item);
    rowTexts_.push_back(row.text);
  }
}

void MainWindow::UpdateRow(int row, const ListRow& listRow) {
  QListWidgetItem* item = list_->item(row);
  if (!item || static_cast<std::size_t>(row) >= rowTexts_.size()) return;
  item->setText(Qs(listRow.text));
  rowTexts_[static_cast<std::size_t>(row)] = listRow.text;
}

void MainWindow::ShowHoverLabel(const std::string& caption) {
  const QString text = Qs(caption);
  if (hoverLabel_->text() != text) hoverLabel_->setText(text);
  hoverLabel_->raise();
  hoverLabel_->show();
}

void MainWindow::HideHoverLabel() { hoverLabel_->hide(); }

void MainWindow::SetTimerPeriod(TimerId timer, int milliseconds) {
  QTimer* which = this->timer(timer);
  if (milliseconds > 0) {
    which->start(milliseconds);
  } else {
    which->stop();
  }
}

std::optional<std::string> MainWindow::RunOpenFileDialog(const OpenFileRequest& request) {
  QFileDialog dialog(this, QString(), Qs(request.initialDirectory), FilterText(request));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return Utf8(chosen.front());
}

EditDialogAnswer MainWindow::RunEditDialog(const std::string& label, const std::string& boxText) {
  return qt::RunEditDialog(this, label, boxText);
}

void MainWindow::RunMemoryItemsDialog(MemoryItemsDialogLogic& logic) {
  qt::RunMemoryItemsDialog(this, logic, &memoryItemsDialog_);
}

void MainWindow::CloseMemoryItemsDialog() {
  if (memoryItemsDialog_) qt::CloseMemoryItemsDialog(*memoryItemsDialog_);
}

void MainWindow::ShowMessage(const std::string& text) {
  // Without an owner and modal to the whole program, as the Windows
  // program's task-modal box.
  QMessageBox box(QMessageBox::NoIcon, Qs(TextId::kMessageCaption), Qs(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  // A message may carry a command for the user to copy (how to grant
  // access to the game).
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void MainWindow::ShowAbout(const std::string& caption, const std::string& text) {
  // Like a message: no owner, modal to the whole program, its text
  // selectable (a path to copy).
  QMessageBox box(QMessageBox::Information, Qs(caption), Qs(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("about"));
  box.setAccessibleName(Qs(caption));
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

CloseAnswer MainWindow::AskSaveBeforeClosing(const std::string& question) {
  QMessageBox box(QMessageBox::Question, Qs(TextId::kMessageCaption), Qs(question),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.button(QMessageBox::Yes)->setText(Qs(TextId::kButtonYes));
  box.button(QMessageBox::No)->setText(Qs(TextId::kButtonNo));
  box.button(QMessageBox::Cancel)->setText(Qs(TextId::kButtonCancel));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return CloseAnswer::kSave;
    case QMessageBox::No:
      return CloseAnswer::kDiscard;
    default:
      return CloseAnswer::kCancel;
  }
}

}  // namespace tarnwick::qt
