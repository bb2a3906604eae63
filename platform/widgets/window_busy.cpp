#include "platform/widgets/window_busy.h"

#include "platform/form_worker_thread.h"
#include "platform/ui_pacer.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace mossbank {

WindowBusy::WindowBusy(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (!isBusy())
                return;
            m_stopRequested = true;
            stopWorkers();
        });
}

void WindowBusy::setStartButtons(const QList<QAbstractButton *> &buttons)
{
    m_startButtons.clear();
    for (QAbstractButton *b : buttons)
        addStartButton(b);
}

void WindowBusy::addStartButton(QAbstractButton *button)
{
    if (!button)
        return;
    m_startButtons << button;
    if (isBusy() && button->isEnabled()) {
        button->setEnabled(false);
        m_disabledByBusy << button;
    }
}

void WindowBusy::begin()
{
    if (m_depth++ > 0)
        return;
    m_stopRequested = false;
    m_disabledByBusy.clear();
    for (const QPointer<QAbstractButton> &b : std::as_const(m_startButtons)) {
        if (b && b->isEnabled()) {
            b->setEnabled(false);
            m_disabledByBusy << b;
        }
    }
    emit busyChanged(true);
}

void WindowBusy::end()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    for (const QPointer<QAbstractButton> &b : std::as_const(m_disabledByBusy))
        if (b)
            b->setEnabled(true);
    m_disabledByBusy.clear();
    emit busyChanged(false);
    m_stopRequested = false;
    if (m_closeWanted) {
        m_closeWanted = false;
        // The close asked for while the job ran, now that nothing runs under it.
        QTimer::singleShot(0, m_window, &QWidget::close);
    }
}

void WindowBusy::pace(UiPacer &pacer)
{
    pacer.setStopWhen([self = QPointer<WindowBusy>(this)] { return !self || self->stopRequested(); });
}

void WindowBusy::track(TFormWorkerThread *worker)
{
    m_workers << worker;
    begin();
    connect(worker, &QThread::finished, this, [this, w = QPointer<TFormWorkerThread>(worker)] {
        if (w)
            workerFinished(w);
    });
    // A worker deleted before its queued end arrives would otherwise keep the window busy for good.
    connect(worker, &QObject::destroyed, this, [this] {
        for (qsizetype gone = m_workers.removeIf([](const QPointer<TFormWorkerThread> &p) { return p.isNull(); }); gone > 0; --gone)
            end();
    });
}

void WindowBusy::workerFinished(TFormWorkerThread *worker)
{
    // Once per tracked run: a worker stopped by a close was already counted off.
    if (m_workers.removeAll(worker) > 0)
        end();
}

void WindowBusy::stopWorkers()
{
    const QList<QPointer<TFormWorkerThread>> workers = std::exchange(m_workers, {});
    for (const QPointer<TFormWorkerThread> &w : workers) {
        if (!w)
            continue;
        w->stopAndWait();
        end();
    }
}

bool WindowBusy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close || !isBusy())
        return QObject::eventFilter(watched, event);
    stopWorkers(); // waits: nothing of theirs runs after the close
    if (!isBusy())
        return false; // only workers ran: the close goes on through the window's own handling
    m_stopRequested = true;
    m_closeWanted = true;
    // A job on the UI thread stops at its next step; the close follows its end.
    event->ignore();
    return true;
}

} // namespace mossbank
