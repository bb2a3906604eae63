#pragma once
// Window sizes and places are designed for one large screen; on a smaller one a window would
// reach past the edges and hide its right-hand menus and buttons. These fit them to the screen.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace mossbank {

// The client rectangle for a window wanted at `wanted` (client area) with a frame of `frame`
// around it, kept inside `available`: no larger than the area less the frame, and moved left or
// up just as far as needed to come inside it. Without `placed` only the size counts: the
// returned rectangle keeps wanted's top left.
QRect fitToScreen(const QRect &wanted, const QRect &available, const QMargins &frame = {}, bool placed = true);

// Resizes (and, with a position, moves) a top-level window to its designed client size, fitted
// to the available area of the screen it is on.
void resizeOnScreen(QWidget *window, QSize size, std::optional<QPoint> position = std::nullopt);

// Fits a window that was given a size (and perhaps a place) but is not shown yet: the window
// opener calls it for every window it opens.
void fitOnScreen(QWidget *window);

} // namespace mossbank
