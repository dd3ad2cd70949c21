#include "ui/qt/parameter_list.hpp"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tarnwick::qt {

ParameterList::ParameterList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  // Rows are never wider than the list; a long one is cut rather than
  // shortened with an ellipsis, as a row's blanks matter.
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ParameterList::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && onDoubleClicked) onDoubleClicked();
}

void ParameterList::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // Enter (the keypad's too, which carries the keypad modifier) and F2, the
  // desktop's key for editing the selected item, open the row.
  const bool edit = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                    event->key() == Qt::Key_F2;
  if (edit && modifiers == Qt::NoModifier) {
    event->accept();
    if (onDoubleClicked) onDoubleClicked();
    return;
  }
  // Shift+F10, the keyboard's context-menu key where there is no menu key;
  // Qt turns only the menu key itself into a context-menu event.
  if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
    event->accept();
    OpenPopupFromKeyboard();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void ParameterList::OpenPopupFromKeyboard() {
  if (!onContextMenu) return;
  // The menu opens under the current row, or at the list's top-left corner
  // when there is none.
  QPoint local(0, 0);
  if (QListWidgetItem* current = currentItem()) local = visualItemRect(current).bottomLeft();
  onContextMenu(viewport()->mapToGlobal(local));
}

void ParameterList::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    OpenPopupFromKeyboard();
  } else if (onContextMenu) {
    onContextMenu(event->globalPos());
  }
}

}  // namespace tarnwick::qt
