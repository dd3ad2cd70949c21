#include "ui/qt/placement.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tarnwick::qt {

void PlaceInWorkArea(QWidget& window, QPoint offset, const QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint(0, 0);
  window.move(origin + offset);
}

QRect FitInWorkArea(const QRect& wanted, const QMargins& frame, const QRect& workArea,
                    const QSize& minimum) {
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const QSize size(std::max(minimum.width(), std::min(wanted.width(), workArea.width() - frameWidth)),
                   std::max(minimum.height(), std::min(wanted.height(), workArea.height() - frameHeight)));
  // The frame's left and top edges stay inside the work area; its right and
  // bottom edges too, as far as the size allows.
  auto place = [](int at, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(at, areaStart + areaLength - length));
  };
  const int x = place(wanted.x(), size.width() + frameWidth, workArea.x(), workArea.width());
  const int y = place(wanted.y(), size.height() + frameHeight, workArea.y(), workArea.height());
  return QRect(QPoint(x, y), size);
}

}  // namespace tarnwick::qt
