// Where the windows go: places and sizes are device-independent pixels (96
// per inch at 100 %), which Qt turns into the screen's pixels at the
// desktop's scaling.
#pragma once

#include <QPoint>

class QWidget;

namespace tarnwick::qt {

// Moves the top-level `window` so that its top-left corner lies `offset`
// into the work area of the screen that `owner` is on (the primary screen
// when `owner` is null).
void PlaceInWorkArea(QWidget& window, QPoint offset, const QWidget* owner);

}  // namespace tarnwick::qt
