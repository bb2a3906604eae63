#pragma once
// The size a window of a designed size gets on the screen it is shown on.
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace mossbank::test {

// A designed size as a window gets it: bounded by its screen's free area less the frame.
inline QSize onScreen(const QWidget *w, QSize designed)
{
    const QMargins frame = w->windowHandle()->frameMargins();
    const QSize room = w->screen()->availableGeometry().size() -
                       QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    return designed.boundedTo(room);
}

} // namespace mossbank::test
