// Where the windows go: places and sizes are device-independent pixels (96
// per inch at 100 %), which Qt turns into the screen's pixels at the
// desktop's scaling.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tarnwick::qt {

// Moves the top-level `window` so that its top-left corner lies `offset`
// into the work area of the screen that `owner` is on (the primary screen
// when `owner` is null).
void PlaceInWorkArea(QWidget& window, QPoint offset, const QWidget* owner);

// Where a window goes inside `workArea`, as Qt places a top-level window:
// the top-left corner of its frame and the size of its client area.
// `wanted` is that place as asked for, `frame` what the frame adds around
// the client area. Returns `wanted` when the whole frame fits; otherwise the
// window moved up and left as far as needed and, where even that is not
// enough, made smaller, down to `minimum`. All in device-independent pixels.
QRect FitInWorkArea(const QRect& wanted, const QMargins& frame, const QRect& workArea,
                    const QSize& minimum);

}  // namespace tarnwick::qt
