#include "platform/widgets/window_opener.h"

#include <QCursor>
#include <QEvent>
#include <QPointer>

namespace mossbank {

namespace {
constexpr char kClosing[] = "mossbankClosing";

// A close hides a window that frees itself and then schedules its deletion, clearing
// WA_DeleteOnClose on the way; the hide is the last moment the attribute tells it apart.
class CloseTracker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Hide && type != QEvent::Show)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (type == QEvent::Hide && widget->testAttribute(Qt::WA_DeleteOnClose))
            widget->setProperty(kClosing, true);
        else if (type == QEvent::Show && widget->property(kClosing).isValid())
            widget->setProperty(kClosing, QVariant());
        return false;
    }
};
} // namespace

void trackClosingWindows()
{
    static QPointer<QObject> tracker;
    if (!tracker && qApp) {
        tracker = new CloseTracker(qApp);
        qApp->installEventFilter(tracker);
    }
}

bool isLiveWindow(const QWidget *window)
{
    return !window->property(kClosing).toBool();
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

WindowOpeners &windowOpeners()
{
    trackClosingWindows();
    static WindowOpeners openers;
    return openers;
}

} // namespace mossbank
