#include "ui/qt/main_window.hpp"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QItemSelection>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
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
#include "ui/qt/set_dialogs.hpp"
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
// The find box lies this far under the list.
constexpr int kBandGap = 3;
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
  area_ = area;
  setCentralWidget(area);
  list_ = new ParameterList(area);
  list_->setGeometry(kListPlace);
  UseListFont();
  // Hidden until the first hover tick decides.
  hoverLabel_ = new QLabel(Qs(TextId::kHoverLabelInitial), area);
  hoverLabel_->setTextFormat(Qt::PlainText);
  hoverLabel_->setGeometry(kLabelPlace);
  hoverLabel_->hide();

  // The find box lies in the band under the list, which gives up that room
  // where the window is too short; the status line is the window's own.
  findBox_ = new QLineEdit(area);
  findBox_->setObjectName(QStringLiteral("findBox"));
  findBox_->setAccessibleName(Qs(TextId::kFindBoxName));
  findBox_->setPlaceholderText(Qs(TextId::kFindBoxName));
  findBox_->setClearButtonEnabled(true);
  findBox_->installEventFilter(this);
  findBox_->hide();
  area->installEventFilter(this);
  // Every change of the text that is not the window's own (typing, the
  // input method, the clear button): the window blocks its own clearing.
  connect(findBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (app_) OnFindTextChanged(*app_, Utf8(text), SelectedRows());
  });
  connect(findBox_, &QLineEdit::returnPressed, this, [this] { list_->setFocus(); });

  statusLine_ = new QStatusBar(this);
  statusLine_->setObjectName(QStringLiteral("statusLine"));
  statusLine_->setAccessibleName(Qs(TextId::kStatusLineName));
  statusLine_->setSizeGripEnabled(false);
  statusText_ = new QLabel(statusLine_);
  statusText_->setObjectName(QStringLiteral("statusText"));
  statusText_->setAccessibleName(Qs(TextId::kStatusLineName));
  statusText_->setTextFormat(Qt::PlainText);
  statusLine_->addWidget(statusText_, 1);
  setStatusBar(statusLine_);
  LayOutControls();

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
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (app_) OnListSelectionChanged(*app_, SelectedRows());
  });
  list_->setFocus();
}

MainWindow::~MainWindow() {
  // The App may be gone already; its files close with it.
  app_ = nullptr;
}

void MainWindow::Start(App& app) {
  app_ = &app;
  StartSession(app);
  ShowStatusLine(app);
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

  QMenu* edit = menuBar()->addMenu(Qs(TextId::kMenuEdit));
  // The core words "撤销" and "重做" for the step they would take; the
  // objects keep fixed names for tools that look for them.
  addCommand(edit, Command::kUndo, TextId::kMenuUndo, QKeySequence(Qt::CTRL | Qt::Key_Z))
      ->setObjectName(QStringLiteral("undo"));
  QAction* redo = addCommand(edit, Command::kRedo, TextId::kMenuRedo, {});
  redo->setObjectName(QStringLiteral("redo"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  edit->addSeparator();
  addCommand(edit, Command::kFind, TextId::kMenuFind, QKeySequence(Qt::CTRL | Qt::Key_F));
  addCommand(edit, Command::kOnlyChanged, TextId::kMenuOnlyChanged,
             QKeySequence(Qt::CTRL | Qt::Key_M))
      ->setCheckable(true);
  edit->addSeparator();
  addCommand(edit, Command::kRefresh, TextId::kMenuRefresh, QKeySequence(Qt::Key_F5));
  QMenu* sets = menuBar()->addMenu(Qs(TextId::kMenuSets));
  addCommand(sets, Command::kExportSet, TextId::kMenuExportSet, {});
  addCommand(sets, Command::kImportSet, TextId::kMenuImportSet, {});
  sets->addSeparator();
  addCommand(sets, Command::kCompareFile, TextId::kMenuCompareFile, {});
  addCommand(sets, Command::kCompareStock, TextId::kMenuCompareStock, {});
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
  if (command == Command::kOnlyChanged) RenderOnlyChangedChecked(app_->listFilter.onlyChanged);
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
  // An item's bold font is the list's, made bold: it follows the new size.
  for (int row = 0; row < list_->count() && static_cast<std::size_t>(row) < rowMarks_.size(); ++row) {
    DrawMarks(*list_->item(row), rowMarks_[static_cast<std::size_t>(row)]);
  }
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

void MainWindow::DrawMarks(QListWidgetItem& item, const RowMarks& row) const {
  if (row.pending) {
    QFont bold = list_->font();
    bold.setBold(true);
    item.setFont(bold);
  } else {
    item.setData(Qt::FontRole, QVariant());
  }
  // The link colour is the palette's second text colour, made to be read
  // on the theme's base, light or dark.
  // A value the source changed since the last read stands on the tooltip
  // colours, a pair every theme keeps readable.
  const QPalette& palette = list_->palette();
  if (row.differsFromStock) {
    item.setForeground(palette.brush(QPalette::Link));
  } else if (row.changedInSource) {
    item.setForeground(palette.brush(QPalette::ToolTipText));
  } else {
    item.setData(Qt::ForegroundRole, QVariant());
  }
  if (row.changedInSource) {
    item.setBackground(palette.brush(QPalette::ToolTipBase));
  } else {
    item.setData(Qt::BackgroundRole, QVariant());
  }
}

void MainWindow::LayOutControls() {
  // The list takes what the window gained or lost since its first size; so
  // does the label's width.
  const QSize change = size() - kWindowSize;
  QRect list(kListPlace.topLeft(), (kListPlace.size() + change).expandedTo(QSize(0, 0)));
  hoverLabel_->setGeometry(QRect(kLabelPlace.topLeft(),
                                 QSize(std::max(0, kLabelPlace.width() + change.width()),
                                       kLabelPlace.height())));
  // Under the list lies the find box while it is shown; in a window too
  // short for both the list gives up the room.
  const int boxHeight = findBox_->sizeHint().height();
  const int band = findBox_->isVisibleTo(this) ? 2 * kBandGap + boxHeight : 0;
  list.setHeight(std::clamp(list.height(), 0, std::max(0, area_->height() - list.top() - band)));
  list_->setGeometry(list);
  findBox_->setGeometry(list.left(), list.bottom() + 1 + kBandGap, list.width(), boxHeight);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == findBox_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (app_) OnFindClosed(*app_, SelectedRows());
    return true;
  }
  if (watched == area_ && event->type() == QEvent::Resize) LayOutControls();
  return QMainWindow::eventFilter(watched, event);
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

void MainWindow::RenderCommandText(Command command, const std::string& text) {
  action(command)->setText(Qs(text));
}

void MainWindow::RenderRepairChecked(bool checked) {
  action(Command::kCoordinateRepair)->setChecked(checked);
}

void MainWindow::RenderOnlyChangedChecked(bool checked) {
  action(Command::kOnlyChanged)->setChecked(checked);
}

std::optional<Command> MainWindow::ShowListPopupMenu() {
  const QAction* chosen = listPopup_->exec(popupAnchor_ ? *popupAnchor_ : QCursor::pos());
  if (!chosen) return std::nullopt;
  return static_cast<Command>(chosen->data().toInt());
}

void MainWindow::SetRows(const std::vector<ListRow>& rows) {
  // The core sets the selection that follows; the list's own report of
  // losing it would only come back to the core half-way.
  const QSignalBlocker quiet(list_);
  list_->clear();
  rowTexts_.clear();
  rowTexts_.reserve(rows.size());
  rowMarks_.clear();
  rowMarks_.reserve(rows.size());
  for (const ListRow& row : rows) {
    auto* item = new QListWidgetItem(Qs(row.text));
    item->setData(kStoredValueRole, static_cast<int>(row.entry.location));
    DrawMarks(*item, RowMarks(row));
    list_->addItem(item);
    rowTexts_.push_back(row.text);
    rowMarks_.emplace_back(row);
  }
}

void MainWindow::UpdateRow(int row, const ListRow& listRow) {
  QListWidgetItem* item = list_->item(row);
  if (!item || static_cast<std::size_t>(row) >= rowTexts_.size()) return;
  item->setText(Qs(listRow.text));
  DrawMarks(*item, RowMarks(listRow));
  rowTexts_[static_cast<std::size_t>(row)] = listRow.text;
  rowMarks_[static_cast<std::size_t>(row)] = RowMarks(listRow);
}

void MainWindow::SelectRows(const std::vector<int>& rows) {
  const QSignalBlocker quiet(list_);
  QItemSelection selection;
  for (int row : rows) {
    const QModelIndex index = list_->model()->index(row, 0);
    if (index.isValid()) selection.select(index, index);
  }
  QItemSelectionModel* model = list_->selectionModel();
  model->select(selection, QItemSelectionModel::ClearAndSelect);
  if (!rows.empty()) {
    const QModelIndex first = list_->model()->index(rows.front(), 0);
    model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    list_->scrollTo(first, QAbstractItemView::PositionAtCenter);
  }
}

void MainWindow::ShowFindBox() {
  findBox_->show();
  LayOutControls();
  findBox_->raise();
  findBox_->setFocus(Qt::ShortcutFocusReason);
  findBox_->selectAll();
}

void MainWindow::HideFindBox() {
  const bool hadFocus = findBox_->hasFocus();
  {
    const QSignalBlocker quiet(findBox_);
    findBox_->clear();
  }
  findBox_->hide();
  if (hadFocus) list_->setFocus();
  LayOutControls();
}

void MainWindow::RenderStatusLine(const StatusLine& status) {
  QStringList parts;
  for (const std::string* part :
       {&status.source, &status.pending, &status.lastSave, &status.repair, &status.comment}) {
    if (!part->empty()) parts.push_back(Qs(*part));
  }
  const QString text = parts.join(QStringLiteral("  |  "));
  if (statusText_->text() == text) return;
  statusText_->setText(text);
  // The line may be cut at the window's edge; the whole of it is a hover away.
  statusText_->setToolTip(text);
}

QString MainWindow::StatusText() const { return statusText_->text(); }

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
  return QFile::encodeName(chosen.front()).toStdString();
}

std::optional<std::string> MainWindow::RunSaveFileDialog(const SaveFileRequest& request) {
  QString start = Qs(request.initialDirectory);
  if (!request.suggestedName.empty()) {
    start = start.isEmpty() ? Qs(request.suggestedName) : start + QLatin1Char('/') + Qs(request.suggestedName);
  }
  QFileDialog dialog(this, QString(), start,
                     FilterText(OpenFileRequest{request.filterDescription, request.filterPattern, {}}));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen.front()).toStdString();
}

std::optional<ExportChoice> MainWindow::RunExportChoiceDialog(const ExportChoiceRequest& request) {
  return qt::RunExportChoiceDialog(this, request);
}

PreviewAnswer MainWindow::RunSetPreviewDialog(const SetPreview& preview) {
  return qt::RunSetPreviewDialog(this, preview);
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

void MainWindow::ShowAbout(const std::string& caption, const std::string& text) {
  // Like a message: owned by the window and centred on it, its text
  // selectable (a path to copy).
  QMessageBox box(QMessageBox::Information, Qs(caption), Qs(text), QMessageBox::Ok, MessageOwner());
  PrepareMessageBox(box);
  box.setObjectName(QStringLiteral("about"));
  box.setAccessibleName(Qs(caption));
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
