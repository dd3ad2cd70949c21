// The parameter list: one text per row and the row's stored integer in an
// item role, several rows selectable. It only reports what the user did; the
// main window turns each report into one controller call.
#pragma once

#include <QListWidget>

#include <functional>

namespace tarnwick::qt {

// The item role that holds a row's stored integer (its parameter's location).
inline constexpr int kStoredValueRole = Qt::UserRole;

class ParameterList final : public QListWidget {
 public:
  explicit ParameterList(QWidget* parent = nullptr);

  // A double-click with the left button, anywhere on the list, Enter or F2.
  std::function<void()> onDoubleClicked;
  // The context menu asked for with the mouse (at the cursor) or from the
  // keyboard (Shift+F10, the menu key): `anchor` is where the menu goes, in
  // global coordinates.
  std::function<void(QPoint anchor)> onContextMenu;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OpenPopupFromKeyboard();
};

}  // namespace tarnwick::qt
