/*
 * Places dialogs at an offset into a screen's work area, and applies the core's window-fitting
 * rule to Qt rectangles by copying QRect and QMargins into the core's plain place and margin types
 * and back.
 */
#include "ui/qt/placement.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "shell/window_place.hpp"

namespace tarnwick::qt {

void PlaceInWorkArea(QWidget& window, QPoint offset, const QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, the offset is taken from the global origin.
  const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint(0, 0);
  window.move(origin + offset);
}

QRect FitInWorkArea(const QRect& wanted, const QMargins& frame, const QRect& workArea,
                    const QSize& minimum) {
  // The minimum size is passed as two separate integers, width then height.
  const WindowPlace placed = tarnwick::FitInWorkArea(
      WindowPlace{wanted.x(), wanted.y(), wanted.width(), wanted.height()},
      FrameMargins{frame.left(), frame.top(), frame.right(), frame.bottom()},
      WindowPlace{workArea.x(), workArea.y(), workArea.width(), workArea.height()},
      minimum.width(), minimum.height());
  return QRect(placed.x, placed.y, placed.width, placed.height);
}

}  // namespace tarnwick::qt
