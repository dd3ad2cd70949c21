// Integer entry boxes: line edits that take only "-" and the digits as typed
// characters and normalise their text when they lose the focus, with the
// core's rule (shell/integer_box.hpp).
#pragma once

#include <QLineEdit>

#include "shell/integer_box.hpp"

namespace tarnwick::qt {

class IntegerBox final : public QLineEdit {
 public:
  // REQUIRES: `range` outlives the box (use kInt16Box or kInt32Box).
  explicit IntegerBox(const IntegerBoxRange& range, QWidget* parent = nullptr);

  // Replaces the text by NormaliseIntegerBox of it, as leaving the box does.
  // Text the program sets stays as it was set until then.
  void Normalise();

 protected:
  // Typed printable characters other than "-" and the digits are dropped;
  // control keys (Backspace, the clipboard and undo shortcuts) and pasted
  // text are left alone.
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  const IntegerBoxRange& range_;
};

}  // namespace tarnwick::qt
