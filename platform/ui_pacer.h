#pragma once
// Pacing of a long job that runs on the UI thread: the job calls step() after each item; at most
// once per interval (100 ms) the pacer flushes what the job gathered (a grid chunk), reports the
// progress, lets the UI process its events and then answers whether a stop was asked. Between those
// moments a step costs a clock read, so the job never reports per record.
#include <QEventLoop>

#include <functional>

namespace mossbank {

class UiPacer {
public:
    // Milliseconds from any fixed start; tests put a fake clock here.
    using Clock = std::function<qint64()>;
    static constexpr int kDefaultIntervalMs = 100;

    explicit UiPacer(Clock clock = {}, int intervalMs = kDefaultIntervalMs);

    // Called first at each report: hands the rows gathered so far to the grid.
    void setFlush(std::function<void()> flush) { m_flush = std::move(flush); }
    // Shows the progress: a progress bar or the window's status text.
    void setProgress(std::function<void(int done, int total)> progress) { m_progress = std::move(progress); }
    // A further reason to stop, looked at after the events were processed (a close of the window).
    void setStopWhen(std::function<bool()> stopWhen) { m_stopWhen = std::move(stopWhen); }
    // ExcludeUserInputEvents for a job during which clicks must wait (repaint only).
    void setEventFlags(QEventLoop::ProcessEventsFlags flags) { m_flags = flags; }

    // After each item. Returns true when a stop was asked: the job ends its loop then.
    [[nodiscard]] bool step(int done, int total = 0);
    // At the end of the job: flushes and reports whatever the last step left, without waiting
    // for the interval and without processing events.
    void finish(int done, int total = 0);

    // For the next run of the same job: the interval counts from now, no stop asked.
    void restart();
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const;
    // Reports so far (flush, progress and event processing together).
    int reports() const { return m_reports; }

private:
    Clock m_clock;
    qint64 m_intervalMs;
    qint64 m_last = 0;
    std::function<void()> m_flush;
    std::function<void(int, int)> m_progress;
    std::function<bool()> m_stopWhen;
    QEventLoop::ProcessEventsFlags m_flags = QEventLoop::AllEvents;
    bool m_stopRequested = false;
    int m_reports = 0;
};

} // namespace mossbank
