/*
 * Builds and runs the Linux window's modal one-value edit dialog: a fixed-size dialog with a
 * shortened name label, a 32-bit integer box and two buttons. Only Confirm fills the answer, so a
 * cancel, Escape or the close box returns it unconfirmed with empty text. RunEditDialog places the
 * dialog, runs it with exec and returns that answer.
 */
#include "ui/qt/edit_dialog.hpp"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "ui/qt/integer_box.hpp"
#include "ui/qt/placement.hpp"
#include "ui/qt/qt_text.hpp"

namespace tarnwick::qt {
namespace {

class EditDialog final : public QDialog {
 public:
  EditDialog(QWidget* owner, const std::string& label, const std::string& boxText)
      : QDialog(owner) {
    setWindowTitle(Qs(TextId::kEditDialogCaption));
    // The size is fixed, so the children's absolute geometries below always fit.
    setFixedSize(322, 136);

    auto* name = new QLabel(this);
    name->setObjectName(kEditLabelName);
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(24, 16, 80, 24);
    // A name longer than the label ends in an ellipsis; the whole name shows
    // as the label's tip.
    const QString fullName = Qs(label);
    name->setText(name->fontMetrics().elidedText(fullName, Qt::ElideRight, name->width()));
    name->setToolTip(fullName);

    box_ = new IntegerBox(kInt32Box, this);
    box_->setObjectName(kEditBoxName);
    box_->setGeometry(144, 16, 128, 24);
    box_->setText(Qs(boxText));

    auto* confirm = new QPushButton(Qs(TextId::kButtonConfirm), this);
    confirm->setObjectName(kConfirmButtonName);
    confirm->setGeometry(24, 64, 96, 32);
    // As the default button, Enter in the box triggers Confirm.
    confirm->setDefault(true);
    auto* cancel = new QPushButton(Qs(TextId::kButtonCancel), this);
    cancel->setObjectName(kCancelButtonName);
    cancel->setGeometry(160, 64, 96, 32);
    // Without this, a focused cancel button would become the default and take Enter.
    cancel->setAutoDefault(false);

    connect(confirm, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // With the text selected, typing replaces the shown value at once.
    box_->setFocus();
    box_->selectAll();
  }

  const EditDialogAnswer& answer() const { return answer_; }

 private:
  void Confirm() {
    // Enter in the box confirms without leaving it; the text counts as
    // leaving it would make it.
    if (box_->hasFocus()) box_->Normalise();
    answer_.confirmed = true;
    answer_.boxText = GbkLossy(box_->text());
    accept();
  }

  IntegerBox* box_ = nullptr;
  // Stays unconfirmed with empty text unless Confirm runs.
  EditDialogAnswer answer_;
};

}  // namespace

EditDialogAnswer RunEditDialog(QWidget* owner, const std::string& label, const std::string& boxText) {
  EditDialog dialog(owner, label, boxText);
  PlaceInWorkArea(dialog, QPoint(50, 50), owner);
  dialog.exec();
  return dialog.answer();
}

}  // namespace tarnwick::qt
