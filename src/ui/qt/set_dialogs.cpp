/*
 * Builds the two parameter-set dialogs as modal QDialogs on the stack, with every widget parented
 * to the dialog so it goes away with it. The export dialog's radio buttons carry the ExportChoice
 * values as their group ids, so the checked id maps straight back to the answer. The preview
 * dialog lists the planned changes, all selected at first, and the problems when there are any. On
 * acceptance it returns the indices of the selected change rows. Each dialog is placed 50 or 40
 * pixels into the owner's work area before exec().
 */
#include "ui/qt/set_dialogs.hpp"

#include <algorithm>

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/number_text.hpp"
#include "shell/system_texts.hpp"
#include "ui/qt/placement.hpp"
#include "ui/qt/qt_text.hpp"

namespace tarnwick::qt {
namespace {

// "确定" and "取消", named for tests and screen readers.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  // The box is parented to the dialog; the caller still has to add it to a layout.
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(Qs(TextId::kButtonOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName(kDialogOkName);
  // As the default button, "确定" is what Enter presses.
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(Qs(TextId::kButtonCancel), QDialogButtonBox::RejectRole);
  cancel->setObjectName(kDialogCancelName);
  // The box's accepted and rejected signals end exec() with Accepted or Rejected.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QLabel* PlainLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  // The accessible name repeats the text, so screen readers announce the label itself.
  label->setAccessibleName(text);
  return label;
}

// A read-only table of whole rows, sized to its texts.
QTreeWidget* Table(const QStringList& headings, const char* name, const QString& accessibleName,
                   QWidget* parent) {
  auto* table = new QTreeWidget(parent);
  table->setObjectName(name);
  table->setAccessibleName(accessibleName);
  // Rows are flat, so no room is kept for expand arrows.
  table->setRootIsDecorated(false);
  table->setUniformRowHeights(true);
  table->setAllColumnsShowFocus(true);
  table->setHeaderLabels(headings);
  table->header()->setStretchLastSection(true);
  return table;
}

// Formats through the core's decimal text, then converts that GBK text like any other.
QString Number(std::int64_t value) { return Qs(FormatDecimal(value)); }

}  // namespace

std::optional<ExportChoice> RunExportChoiceDialog(QWidget* owner, const ExportChoiceRequest& request) {
  QDialog dialog(owner);
  dialog.setObjectName(kExportDialogName);
  dialog.setWindowTitle(Qs(TextId::kExportDialogCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QButtonGroup(&dialog);
  const struct {
    ExportChoice choice;
    TextId text;
    const char* name;
    // A disabled choice cannot be picked; only "all" is always available.
    bool enabled;
  } choices[] = {
      {ExportChoice::kAll, TextId::kExportAll, kExportAllName, true},
      {ExportChoice::kDifferFromStock, TextId::kExportDifferFromStock, kExportDifferName, request.stockKnown},
      {ExportChoice::kPending, TextId::kExportPending, kExportPendingName, request.anyPending},
  };
  for (const auto& c : choices) {
    auto* button = new QRadioButton(Qs(c.text), &dialog);
    button->setObjectName(c.name);
    button->setEnabled(c.enabled);
    // The id is the enum value, which is what lets checkedId() be cast back at the end.
    group->addButton(button, static_cast<int>(c.choice));
    layout->addWidget(button);
  }
  // "All" starts checked, and the user cannot uncheck an exclusive radio group, so checkedId() is
  // never -1 on acceptance.
  group->button(static_cast<int>(ExportChoice::kAll))->setChecked(true);
  layout->addWidget(OkCancel(&dialog));
  // Fixing the size to the size hint makes the dialog non-resizable.
  dialog.setFixedSize(dialog.sizeHint());
  PlaceInWorkArea(dialog, QPoint(50, 50), owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return static_cast<ExportChoice>(group->checkedId());
}

PreviewAnswer RunSetPreviewDialog(QWidget* owner, const SetPreview& preview) {
  QDialog dialog(owner);
  dialog.setObjectName(kPreviewDialogName);
  dialog.setWindowTitle(Qs(preview.caption));
  auto* layout = new QVBoxLayout(&dialog);

  const QString changesText =
      Qs(FormatText(TextId::kPreviewChanges, {FormatDecimal(static_cast<std::int64_t>(preview.changes.size()))}));
  layout->addWidget(PlainLabel(changesText, kPreviewChangesLabelName, &dialog));
  QTreeWidget* changes = Table({Qs(TextId::kPreviewColumnKey), Qs(TextId::kPreviewColumnName),
                                Qs(TextId::kPreviewColumnNow), Qs(preview.wantedColumn)},
                               kPreviewChangesName, changesText, &dialog);
  changes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const SetChange& change : preview.changes) {
    auto* item = new QTreeWidgetItem(
        changes, QStringList{Qs(change.key), Qs(change.name), Number(change.now), Number(change.wanted)});
    // Columns 2 and 3 hold the current and wanted numbers, so they are right-aligned.
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    // Every change starts selected, so accepting at once takes them all.
    item->setSelected(true);
  }
  // The values stay beside their names; the room left over stays empty.
  changes->header()->setStretchLastSection(false);
  for (int column = 0; column < 4; ++column) {
    changes->resizeColumnToContents(column);
    // The number columns get at least 96 pixels: a column whose contents need 40 is widened to 96,
    // one needing 120 keeps 120.
    if (column >= 2) changes->setColumnWidth(column, std::max(changes->columnWidth(column), 96));
  }
  // With stretch 3 against the problems table's 1, the changes table gets three quarters of any
  // spare height.
  layout->addWidget(changes, 3);

  QTreeWidget* problems = nullptr;
  // With no problems, neither the problems label nor its table is created.
  if (!preview.problems.empty()) {
    const QString problemsText = Qs(FormatText(
        TextId::kPreviewProblems, {FormatDecimal(static_cast<std::int64_t>(preview.problems.size()))}));
    layout->addWidget(PlainLabel(problemsText, kPreviewProblemsLabelName, &dialog));
    problems = Table({Qs(TextId::kPreviewColumnLine), Qs(TextId::kPreviewColumnText),
                      Qs(TextId::kPreviewColumnReason)},
                     kPreviewProblemsName, problemsText, &dialog);
    // Problems are for reading only; nothing there can be chosen.
    problems->setSelectionMode(QAbstractItemView::NoSelection);
    for (const SetProblem& problem : preview.problems) {
      auto* item = new QTreeWidgetItem(problems, QStringList{Number(problem.line), Qs(problem.text),
                                                             Qs(problem.reason)});
      item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int column = 0; column < 3; ++column) problems->resizeColumnToContents(column);
    layout->addWidget(problems, 1);
  }
  QDialogButtonBox* buttons = OkCancel(&dialog);
  layout->addWidget(buttons);
  // "确定" takes what is selected: with nothing selected it would take
  // nothing, so it waits for a choice.
  QPushButton* ok = buttons->findChild<QPushButton*>(kDialogOkName);
  auto follow = [changes, ok] { ok->setEnabled(!changes->selectedItems().isEmpty()); };
  QObject::connect(changes, &QTreeWidget::itemSelectionChanged, &dialog, follow);
  // Called once here so that OK matches the first selection; with an empty change list it starts
  // disabled.
  follow();

  // The dialog is made taller when the problems table is present.
  dialog.resize(640, preview.problems.empty() ? 420 : 520);
  PlaceInWorkArea(dialog, QPoint(40, 40), owner);
  changes->setFocus();
  PreviewAnswer answer;
  // Cancel, Escape or closing the dialog returns the answer without setting confirmed.
  if (dialog.exec() != QDialog::Accepted) return answer;
  answer.confirmed = true;
  // Rows were added in the order of preview.changes, so each selected row number is an index into
  // it, collected in ascending order.
  for (int row = 0; row < changes->topLevelItemCount(); ++row) {
    if (changes->topLevelItem(row)->isSelected()) answer.chosen.push_back(row);
  }
  return answer;
}

}  // namespace tarnwick::qt
