#include "ui/qt/memory_items_dialog.hpp"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <utility>

#include "memitems/memory_items.hpp"
#include "ui/qt/edit_dialog.hpp"
#include "ui/qt/integer_box.hpp"
#include "ui/qt/placement.hpp"
#include "ui/qt/qt_text.hpp"

namespace tarnwick::qt {

class MemoryItemsDialog final : public QDialog {
 public:
  MemoryItemsDialog(QWidget* owner, MemoryItemsDialogLogic& logic)
      : QDialog(owner), logic_(logic) {
    // The window has no title text. Qt shows the program's name in place of
    // an empty title, so the title is a blank; screen readers get the menu
    // item's name.
    setWindowTitle(QString::fromLatin1(kBlankTitle));
    setAccessibleName(Qs(TextId::kMenuMemoryItems));
    setFixedSize(380, 250);
    AddLabel(TextId::kLabelTroopCap, QRect(8, 16, 80, 24));
    troopCap_ = AddBox(kTroopCapBox, kTroopCapBoxName, QRect(96, 16, 80, 24));
    AddLabel(TextId::kLabelTroopCapCorrection, QRect(8, 58, 80, 24));
    troopCapCorrection_ = AddBox(kTroopCapCorrectionBox, kTroopCapCorrectionBoxName, QRect(96, 58, 80, 24));
    AddLabel(TextId::kLabelWoundedRate, QRect(8, 104, 80, 24));
    woundedRate_ = AddBox(kWoundedRateBox, kWoundedRateBoxName, QRect(96, 104, 80, 24));
    AddLabel(TextId::kLabelPercent, QRect(184, 102, 16, 32));

    auto* apply = new QPushButton(Qs(TextId::kButtonApply), this);
    apply->setObjectName(kApplyButtonName);
    apply->setGeometry(24, 160, 128, 40);
    apply->setDefault(true);
    auto* cancel = new QPushButton(Qs(TextId::kButtonCancel), this);
    cancel->setObjectName(kCancelButtonName);
    cancel->setGeometry(208, 160, 128, 40);
    cancel->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }

  // Runs the logic's created handler, then the dialog, unless that handler
  // asked for the dialog to close.
  void Run() {
    handlerRunning_ = true;
    const MemoryItemsBoxes shown = logic_.OnCreated();
    handlerRunning_ = false;
    Show(shown);
    if (closeRequested_) return;
    exec();
  }

  void RequestClose() {
    if (handlerRunning_) {
      closeRequested_ = true;
    } else {
      reject();
    }
  }

 private:
  void AddLabel(TextId text, const QRect& place) {
    auto* label = new QLabel(Qs(text), this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
  }

  IntegerBox* AddBox(const IntegerBoxRange& range, const char* name, const QRect& place) {
    auto* box = new IntegerBox(range, this);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
  }

  void Apply() {
    // Enter in a box applies without leaving it; its text counts as leaving
    // it would make it.
    for (IntegerBox* box : {troopCap_, troopCapCorrection_, woundedRate_}) {
      if (box->hasFocus()) box->Normalise();
    }
    MemoryItemsBoxes typed;
    typed.troopCap = GbkLossy(troopCap_->text());
    typed.troopCapCorrection = GbkLossy(troopCapCorrection_->text());
    typed.woundedRate = GbkLossy(woundedRate_->text());
    handlerRunning_ = true;
    const MemoryItemsBoxes shown = logic_.OnApply(typed);
    handlerRunning_ = false;
    Show(shown);
    if (closeRequested_) reject();
  }

  void Show(const MemoryItemsBoxes& boxes) {
    const std::pair<IntegerBox*, const std::string*> shown[] = {
        {troopCap_, &boxes.troopCap},
        {troopCapCorrection_, &boxes.troopCapCorrection},
        {woundedRate_, &boxes.woundedRate}};
    for (const auto& [box, text] : shown) {
      box->setText(Qs(*text));
      // A text longer than the box (a rate of 13 digits) shows its start.
      box->setCursorPosition(0);
    }
  }

  MemoryItemsDialogLogic& logic_;
  IntegerBox* troopCap_ = nullptr;
  IntegerBox* troopCapCorrection_ = nullptr;
  IntegerBox* woundedRate_ = nullptr;
  bool handlerRunning_ = false;
  bool closeRequested_ = false;
};

void RunMemoryItemsDialog(QWidget* owner, MemoryItemsDialogLogic& logic, MemoryItemsDialog** open) {
  MemoryItemsDialog dialog(owner, logic);
  PlaceInWorkArea(dialog, QPoint(50, 50), owner);
  MemoryItemsDialog* const previous = *open;
  *open = &dialog;
  dialog.Run();
  *open = previous;
}

void CloseMemoryItemsDialog(MemoryItemsDialog& dialog) { dialog.RequestClose(); }

}  // namespace tarnwick::qt
