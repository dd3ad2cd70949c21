#include "ui/qt/integer_box.hpp"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "ui/qt/qt_text.hpp"

namespace tarnwick::qt {
namespace {

// True when `text` holds a printable character that a box does not take.
bool HasRefusedCharacter(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    const bool control = c < 0x20 || c == 0x7F;
    if (!control && !IsIntegerBoxCharacter(c)) return true;
  }
  return false;
}

// `text` without the printable characters a box does not take.
QString WithoutRefusedCharacters(const QString& text) {
  QString kept;
  for (const char32_t c : text.toUcs4()) {
    const bool control = c < 0x20 || c == 0x7F;
    if (control || IsIntegerBoxCharacter(c)) kept.append(QString::fromUcs4(&c, 1));
  }
  return kept;
}

}  // namespace

IntegerBox::IntegerBox(const IntegerBoxRange& range, QWidget* parent)
    : QLineEdit(parent), range_(range) {}

void IntegerBox::Normalise() {
  const QString normalised = Qs(NormaliseIntegerBox(GbkLossy(text()), range_));
  if (normalised != text()) setText(normalised);
}

void IntegerBox::keyPressEvent(QKeyEvent* event) {
  // A shortcut (Ctrl+V, Ctrl+A…) carries its letter or a control character
  // as text; it is not typing.
  const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (!shortcut && HasRefusedCharacter(event->text())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void IntegerBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!HasRefusedCharacter(event->commitString())) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent kept(event->preeditString(), event->attributes());
  kept.setCommitString(WithoutRefusedCharacters(event->commitString()), event->replacementStart(),
                       event->replacementLength());
  QLineEdit::inputMethodEvent(&kept);
}

void IntegerBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The box's own context menu (with "Paste") takes the focus only for a
  // moment; the user has not left the box.
  if (event->reason() != Qt::PopupFocusReason) Normalise();
}

}  // namespace tarnwick::qt
