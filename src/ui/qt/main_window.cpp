#include "ui/qt/main_window.hpp"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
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
// in the area below the menu bar. They are those of the window's first size;
// the list and the label grow and shrink with the window.
constexpr QPoint kWindowOffset(50, 50);
constexpr QSize kWindowSize(895, 512);
constexpr QSize kMinimumWindowSize(400, 240);
constexpr QRect kListPlace(0, 32, 888, 400);
constexpr QRect kLabelPlace(8, 8, 870, 24);
// What a desktop's frame adds around a window, before the window manager
// tells: a title bar and thin borders.
constexpr QMargins kFrameEstimate(4, 36, 4, 4);
// Where the window's place is kept between runs.
constexpr char kGeometryKey[] = "mainWindow/geometry";

// Room beside a message box's caption for the title bar's buttons and
// margins, in device-independent pixels.
constexpr int kTitleBarAllowance = 160;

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
  setMinimumSize(kMinimumWindowSize);
  FitOnScreen(kFrameEstimate);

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

void MainWindow::UseListFont() {
  list_->setFont(ListFont(list_));
  if (!ListFontMissing(list_)) return;
  // Loud, once: without such a face the values drift out of line.
  const QString warning = WarnListFontMissingOnce();
  if (warning.isEmpty()) return;
  // Shown when the event loop runs, without blocking whoever built the
  // window.
  QTimer::singleShot(0, this, [this, warning] {
    auto* box = new QMessageBox(QMessageBox::Warning, Qs(TextId::kMessageCaption), warning,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->open();
  });
}

void MainWindow::FitOnScreen(const QMargins& frame) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect workArea = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kWindowSize);
  const QRect place = FitInWorkArea(QRect(workArea.topLeft() + kWindowOffset, kWindowSize), frame,
                                    workArea, kMinimumWindowSize);
  resize(place.size());
  move(place.topLeft());
}

void MainWindow::RememberPlacementIn(QSettings& settings) {
  placementStore_ = &settings;
  const QByteArray saved = settings.value(QString::fromLatin1(kGeometryKey)).toByteArray();
  // Qt keeps a restored window on a screen that is there now.
  if (!saved.isEmpty() && restoreGeometry(saved)) firstPlace_ = false;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The list takes what the window gained or lost; so does the label's width.
  const QSize change = size() - kWindowSize;
  list_->setGeometry(QRect(kListPlace.topLeft(),
                           (kListPlace.size() + change).expandedTo(QSize(0, 0))));
  hoverLabel_->setGeometry(QRect(kLabelPlace.topLeft(),
                                 QSize(std::max(0, kLabelPlace.width() + change.width()),
                                       kLabelPlace.height())));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Once the window manager has framed the window, its real frame decides
  // whether the first place fits.
  if (firstPlace_) {
    firstPlace_ = false;
    QTimer::singleShot(0, this, [this] {
      const QRect outer = frameGeometry();
      const QRect inner = geometry();
      const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
      const QScreen* screen = QGuiApplication::primaryScreen();
      if (screen && !screen->availableGeometry().contains(outer)) FitOnScreen(frame);
    });
  }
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
  if (placementStore_) {
    placementStore_->setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
    placementStore_->sync();
  }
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

QWidget* MainWindow::MessageOwner() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal ? modal : this;
}

void MainWindow::PrepareMessageBox(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);
  // Modal to the whole program, as the Windows program's box.
  box.setWindowModality(Qt::ApplicationModal);
  // The title bar cuts a caption that is wider than the box with its
  // buttons ("信…"); the box is made wide enough for the caption, the
  // title bar's buttons and its margins.
  const int captionWidth = box.fontMetrics().horizontalAdvance(box.windowTitle());
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(captionWidth + kTitleBarAllowance, 0, QSizePolicy::Minimum,
                                  QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

void MainWindow::ShowMessage(const std::string& text) {
  // Owned by the window or the dialog that is up, and centred on it.
  QMessageBox box(QMessageBox::NoIcon, Qs(TextId::kMessageCaption), Qs(text), QMessageBox::Ok,
                  MessageOwner());
  PrepareMessageBox(box);
  // A message may carry a command for the user to copy (how to grant
  // access to the game).
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.exec();
}

CloseAnswer MainWindow::AskSaveBeforeClosing(const std::string& question) {
  QMessageBox box(QMessageBox::Question, Qs(TextId::kMessageCaption), Qs(question),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, MessageOwner());
  PrepareMessageBox(box);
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
