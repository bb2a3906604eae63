#pragma once
// The busy state of one window while a long job runs in it. While busy, the window's start
// buttons are off (those that were on come back on at the end); a close of the window, or the
// program's exit, asks the job to stop and waits for it: a worker thread is stopped and waited
// for at once, a job on the UI thread stops at its next pacer step and the window closes when the
// job has ended. A job that was stopped by a close gives no end notice (see closing()).
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace mossbank {

class TFormWorkerThread;
class UiPacer;

class WindowBusy : public QObject {
    Q_OBJECT
public:
    // Watches the window's close events; lives as a child of the window.
    explicit WindowBusy(QWidget *window);

    void setStartButtons(const QList<QAbstractButton *> &buttons);
    void addStartButton(QAbstractButton *button);

    // Nestable: the window is busy from the first begin() to the matching last end().
    void begin();
    void end();
    bool isBusy() const { return m_depth > 0; }

    // A close or the program's exit asked the running job to stop.
    bool stopRequested() const { return m_stopRequested; }
    // The window is waiting to close: the job ends quietly (no end notice, no message box).
    bool closing() const { return m_closeWanted; }
    void requestStop() { m_stopRequested = true; }

    // Makes `pacer` stop when a stop is asked here.
    void pace(UiPacer &pacer);
    // Busy while the worker runs (begin() now, end() when its thread finishes); the window's close
    // stops it and waits for it. Call before worker->start().
    void track(TFormWorkerThread *worker);

    // begin() for the length of a scope, end() however the scope is left.
    class Scope {
    public:
        explicit Scope(WindowBusy &busy) : m_busy(&busy) { busy.begin(); }
        ~Scope()
        {
            if (m_busy)
                m_busy->end();
        }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QPointer<WindowBusy> m_busy;
    };

signals:
    // On the first begin() and the last end(): for a busy panel or the hourglass.
    void busyChanged(bool busy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopWorkers();
    void workerFinished(TFormWorkerThread *worker);

    QWidget *m_window;
    QList<QPointer<QAbstractButton>> m_startButtons;
    QList<QPointer<QAbstractButton>> m_disabledByBusy;
    QList<QPointer<TFormWorkerThread>> m_workers;
    int m_depth = 0;
    bool m_stopRequested = false;
    bool m_closeWanted = false;
};

} // namespace mossbank
