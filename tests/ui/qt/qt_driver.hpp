// Helpers that drive the real Qt widgets in-process on the offscreen
// platform: answering modal dialogs and pop-up menus as soon as they are
// shown (from a queued call, which their own event loop runs), reading
// controls, and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// How GoogleTest shows a QString in a failure.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace tarnwick::testing {

// While it exists, each dialog or pop-up menu that is shown and that `match`
// accepts gets `action`, once, from a call queued when it shows (so a modal
// one runs it from within its own event loop). A dialog or menu that no
// answerer takes is reported as a failure and closed, and one that an
// action leaves open for long is too, so a test never hangs on one.
class ModalAnswerer {
 public:
  ModalAnswerer(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action);
  ~ModalAnswerer();
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  // How many windows it has answered.
  int answered() const { return answered_; }

 private:
  friend class AnswererRegistry;
  std::function<bool(QWidget*)> match_;
  std::function<void(QWidget*)> action_;
  int answered_ = 0;
};

// `utf8` (a test's literal) as Qt shows it.
QString Q(std::string_view utf8);

// True for a dialog whose window title is `title`.
bool IsDialogWithTitle(QWidget* window, const QString& title);
// True for a QMessageBox (title "信息：") whose text contains `part`.
bool IsMessageBoxWith(QWidget* window, const QString& part);
// True for the open-file dialog.
bool IsOpenFileDialog(QWidget* window);
// True for a pop-up menu.
bool IsPopupMenu(QWidget* window);

// The child of `parent` named `name`, of type T; fails the test if missing.
template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  if (!child) ADD_FAILURE() << "no control named " << name;
  return child;
}

// Handles every event that is already waiting, without waiting for more.
void ProcessPendingEvents();

// Makes `window` the active window, as the user's click on it would.
void Activate(QWidget& window);

// Clicks `widget` with the left button at `at` (default: its centre), as the
// mouse would: the click moves the focus first.
void Click(QWidget* widget, QPoint at = QPoint());

// Saves `widget` as drawn now as qt-`name`.png in the screenshot folder
// (TARNWICK_SCREENSHOT_DIR, else the build's screenshot folder), with
// "-scale" and QT_SCALE_FACTOR after the name when that is set. Fails the
// test if it cannot.
void SaveScreenshot(QWidget* widget, const std::string& name);

// The darkness of `text` drawn in black on white with `font`, summed over
// every pixel (a black pixel counts 1).
double InkOf(const QFont& font, const QString& text);

}  // namespace tarnwick::testing
