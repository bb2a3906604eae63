#pragma once
// Opening tool windows from the main menu: one instance per window class, modeless, without a
// parent. The program's entry registers one opener per menu item (by the item's objectName); an item
// without an opener is disabled, so a window that is not in this build can never be reached.
#include "platform/widgets/screen_fit.h"

#include <QApplication>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <type_traits>

namespace mossbank {

// True for a window that is still open or only hidden; false for one that was closed and frees
// itself (its deletion is pending). Windows hidden before the tracking started count as live.
bool isLiveWindow(const QWidget *window);
// Starts watching windows that free themselves when closed (once per application; the opener and
// the registry start it, so it runs before the first window opens).
void trackClosingWindows();

// The first live instance of W among the application's top-level widgets, hidden ones included.
template <class W>
W *findOpenWindow()
{
    trackClosingWindows();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (W *hit = dynamic_cast<W *>(w); hit && isLiveWindow(w))
            return hit;
    }
    return nullptr;
}

// The hourglass while a window is built; restored however the building ends.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Shows and raises an open instance of W, or creates one (hourglass meanwhile), applies `before`,
// fits it to the screen, shows it modeless and applies `after`. Exceptions from the creation go on
// to the caller.
template <class W>
W *openWindow(const std::function<W *()> &create = {}, const std::function<void(W &)> &before = {},
              const std::function<void(W &)> &after = {})
{
    if (W *open = findOpenWindow<W>()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    W *window = nullptr;
    {
        WaitCursor wait;
        if constexpr (std::is_default_constructible_v<W>)
            window = create ? create() : new W();
        else
            window = create(); // a window without a default constructor comes with its creator
        if (before)
            before(*window);
        fitOnScreen(window);
        window->show();
    }
    if (after)
        after(*window);
    return window;
}

// Menu item objectName -> what choosing it does.
class WindowOpeners {
public:
    using Opener = std::function<void()>;
    void add(const QString &objectName, Opener opener) { m_openers.insert(objectName, std::move(opener)); }
    // The opener of an item, or an empty function.
    Opener find(const QString &objectName) const { return m_openers.value(objectName); }
    bool contains(const QString &objectName) const { return m_openers.contains(objectName); }
    QStringList names() const { return m_openers.keys(); }
    void clear() { m_openers.clear(); }

private:
    QHash<QString, Opener> m_openers;
};

// The program's openers, filled by its entry before the main window is built.
WindowOpeners &windowOpeners();

} // namespace mossbank
