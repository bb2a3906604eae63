#include "platform/widgets/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace mossbank {

namespace {
// Before a window is first shown its frame is unknown: allow for a usual title bar and border.
constexpr QMargins kUsualFrame(4, 30, 4, 4);

QMargins frameOf(QWidget *window)
{
    if (!window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // Without a window manager (offscreen, tests) the platform knows the frame at once.
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (offscreen)
        window->winId();
    if (const QWindow *handle = window->windowHandle()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull() || offscreen)
            return margins;
    }
    return kUsualFrame;
}
} // namespace

QRect fitToScreen(const QRect &wanted, const QRect &available, const QMargins &frame, bool placed)
{
    const int roomW = std::max(1, available.width() - frame.left() - frame.right());
    const int roomH = std::max(1, available.height() - frame.top() - frame.bottom());
    QRect out(wanted.topLeft(), QSize(std::min(wanted.width(), roomW), std::min(wanted.height(), roomH)));
    if (!placed)
        return out;
    // The whole frame inside the area: the title bar stays in reach.
    const int minX = available.left() + frame.left();
    const int maxX = available.right() - frame.right() - out.width() + 1;
    const int minY = available.top() + frame.top();
    const int maxY = available.bottom() - frame.bottom() - out.height() + 1;
    out.moveTo(std::clamp(out.x(), minX, std::max(minX, maxX)), std::clamp(out.y(), minY, std::max(minY, maxY)));
    return out;
}

void resizeOnScreen(QWidget *window, QSize size, std::optional<QPoint> position)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(size);
        if (position)
            window->move(*position);
        return;
    }
    const QMargins frame = frameOf(window);
    // A given position is where the frame's corner goes, as move() takes it.
    const QPoint client = position ? *position + QPoint(frame.left(), frame.top()) : window->geometry().topLeft();
    const QRect fitted = fitToScreen(QRect(client, size), screen->availableGeometry(), frame, position.has_value());
    window->resize(fitted.size());
    if (position)
        window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

void fitOnScreen(QWidget *window)
{
    // A window never resized takes its layout's size when shown; a resize here would fix it.
    if (!window->testAttribute(Qt::WA_Resized))
        return;
    std::optional<QPoint> position;
    if (window->testAttribute(Qt::WA_Moved))
        position = window->pos();
    resizeOnScreen(window, window->size(), position);
}

} // namespace mossbank
