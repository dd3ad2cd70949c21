#include "ui/qt/placement.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tarnwick::qt {

void PlaceInWorkArea(QWidget& window, QPoint offset, const QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint(0, 0);
  window.move(origin + offset);
}

}  // namespace tarnwick::qt
