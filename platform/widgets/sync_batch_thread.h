#pragma once
// A long job that runs on the UI thread in one step (RealProcess), started through the event
// queue so that the click that starts it returns first. The step reports through step(done, total),
// which at most every 100 ms shows the progress, lets the window repaint and take clicks, and says
// whether the job must stop (the window is closing or the program exits). The end handling
// (EndProcess: final counters, completion label) runs in a scope guard, so it runs also when an
// error escapes the step; the error is reported after it. The end notice (ended) is left out when
// the window closed during the job. The window's start buttons are off from start() to the end.
#include "platform/http_client.h"
#include "platform/ui_pacer.h"

#include <QObject>

namespace mossbank {

class WindowBusy;

class TSyncBatchThread : public QObject {
    Q_OBJECT
public:
    // `busy` is the window's; the job lives as its child.
    explicit TSyncBatchThread(WindowBusy &busy, UiPacer::Clock clock = {});

    // Busy at once; the step runs on the next turn of the event loop. Ignored while running.
    void start();
    bool isRunning() const { return m_running; }

signals:
    void progress(int done, int total);
    // The end notice: after a run that the window's close did not stop.
    void ended();

protected:
    // The whole job. Call step() after each item and leave the loop when it answers true.
    virtual void RealProcess() = 0;
    // The end handling, however RealProcess ended.
    virtual void EndProcess() {}

    [[nodiscard]] bool step(int done, int total) { return m_pacer.step(done, total); }
    // One web request, run on a helper thread while the UI thread waits in a local event loop (the
    // window repaints and takes clicks meanwhile). A close of the window aborts the request in
    // flight, and every later one of the same client, as HttpFailure::Aborted.
    HttpReply request(HttpClient &client, const HttpRequest &request);
    UiPacer &pacer() { return m_pacer; }
    WindowBusy &busy() { return m_busy; }
    // The window waits to close: show no message and give no end notice.
    bool closing() const;

private:
    void run();
    void finishRun();

    WindowBusy &m_busy;
    UiPacer m_pacer;
    bool m_running = false;
};

} // namespace mossbank
