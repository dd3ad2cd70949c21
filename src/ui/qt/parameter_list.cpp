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
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries the keypad modifier; it opens the row too.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    if (onDoubleClicked) onDoubleClicked();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void ParameterList::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (!onContextMenu) return;
  if (event->reason() != QContextMenuEvent::Keyboard) {
    onContextMenu(event->globalPos());
    return;
  }
  // From the keyboard the menu opens under the current row, or at the
  // list's top-left corner when there is none.
  QPoint local(0, 0);
  if (QListWidgetItem* current = currentItem()) local = visualItemRect(current).bottomLeft();
  onContextMenu(viewport()->mapToGlobal(local));
}

}  // namespace tarnwick::qt
