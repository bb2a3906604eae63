// The pieces of long work on the UI thread: the pacer, the busy state of a window and the job
// that runs in steps.
#include "platform/form_worker_thread.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/sync_batch_thread.h"
#include "platform/widgets/window_busy.h"
#include "tests/support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace mossbank;
using mossbank::test::scriptedDialogs;

namespace {

// Steps at the given clock times; returns the times at which the pacer reported.
struct PacerCase {
    const char *name;
    // The times in a case must rise without repeats: the progress check finds the expected count
    // with indexOf, which returns the first match.
    QList<qint64> stepTimes;
    QList<qint64> reportedAt;
};

TEST(UiPacer, ReportsAtMostEveryHundredMilliseconds)
{
    // The clock stands at 0 when the pacer is built, and the third case already reports on its
    // first step at 100, so the interval does not count from the first step. After that, 199 is
    // only 99 ms past the report and stays silent, while 200 reports. In the last case a jump to
    // 1000 gives one report, not ten, and the next is due at 1100.
    const PacerCase cases[] = {
        {"none before the interval", {0, 10, 50, 99}, {}},
        {"one at the interval", {0, 99, 100, 101, 150}, {100}},
        {"counted from the last report", {100, 150, 199, 200, 299, 300}, {100, 200, 300}},
        {"a long item reports once", {0, 1000, 1001, 1099, 1100}, {1000, 1100}},
    };
    for (const PacerCase &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 now = 0;
        UiPacer pacer([&now] { return now; });
        QList<qint64> reported;
        // Holds the flush count seen inside each progress call. Entry i must be i + 1: one flush
        // per report, made before the progress call. A flush made afterwards would leave the first
        // entry at 0.
        QList<int> flushedBeforeProgress;
        int flushes = 0;
        pacer.setFlush([&] { ++flushes; });
        pacer.setProgress([&](int done, int total) {
            reported << now;
            flushedBeforeProgress << flushes;
            EXPECT_EQ(total, 1000);
            EXPECT_EQ(done, c.stepTimes.indexOf(now) + 1) << "the count of the step that reported";
        });
        int done = 0;
        for (qint64 t : c.stepTimes) {
            now = t;
            // The result of step tells the caller to stop. Nothing asks for a stop here, so it
            // stays false even on steps that report.
            EXPECT_FALSE(pacer.step(++done, 1000));
        }
        EXPECT_EQ(reported, c.reportedAt);
        EXPECT_EQ(pacer.reports(), c.reportedAt.size());
        for (int i = 0; i < flushedBeforeProgress.size(); ++i)
            EXPECT_EQ(flushedBeforeProgress[i], i + 1) << "the rows are flushed before the progress shows";
    }
}

TEST(UiPacer, PassesTheProgressAndFinishesWithTheLastCount)
{
    qint64 now = 0;
    UiPacer pacer([&now] { return now; });
    QList<QPair<int, int>> shown;
    pacer.setProgress([&](int done, int total) { shown.append({done, total}); });
    // At 10 ms a step, the reports fall due at step 10 (100 ms) and step 20 (200 ms); step 25 ends
    // at 250 ms, too early for a third.
    for (int i = 1; i <= 25; ++i) {
        now = i * 10;
        EXPECT_FALSE(pacer.step(i, 25));
    }
    // finish reports without waiting for the interval. Without it the display would stay at 20 of
    // 25.
    pacer.finish(25, 25);
    const QList<QPair<int, int>> expected{{10, 25}, {20, 25}, {25, 25}};
    EXPECT_EQ(shown, expected);
}

TEST(UiPacer, YieldsToTheEventQueueOnlyWhenItReports)
{
    qint64 now = 0;
    UiPacer pacer([&now] { return now; });
    int delivered = 0;
    // No event loop runs in the test, so this timer can fire only if step itself processes events.
    // That makes the counter a probe for yielding.
    QTimer::singleShot(0, [&] { ++delivered; });
    now = 50;
    EXPECT_FALSE(pacer.step(1));
    EXPECT_EQ(delivered, 0) << "no event processing between reports";
    now = 100;
    EXPECT_FALSE(pacer.step(2));
    EXPECT_EQ(delivered, 1);
}

TEST(UiPacer, TheIntervalCountsFromAfterTheEvents)
{
    qint64 now = 0;
    // The progress call only queues the timer; the clock moves when the pacer processes events
    // afterwards. The report at 100 therefore leaves the clock at 180, and the next one is due at
    // 280. Counted from 100 instead, the step at 279 would report too, and a slow window would
    // spend its time repainting.
    UiPacer pacer([&now] { return now; });
    // A slow repaint: the events take 80 ms.
    pacer.setProgress([&](int, int) { QTimer::singleShot(0, [&] { now += 80; }); });
    now = 100;
    EXPECT_FALSE(pacer.step(1));
    EXPECT_EQ(now, 180);
    now = 279;
    EXPECT_FALSE(pacer.step(2));
    EXPECT_EQ(pacer.reports(), 1);
    now = 280;
    EXPECT_FALSE(pacer.step(3));
    EXPECT_EQ(pacer.reports(), 2);
}

TEST(UiPacer, HonoursAStopAskedWhileItYielded)
{
    qint64 now = 0;
    UiPacer pacer([&now] { return now; });
    bool closeClicked = false;
    // The condition has to be asked after the events are processed, not only before. At 10 ms no
    // report is due, so the click stays in the queue; at 100 ms the step yields, the click lands,
    // and the same call returns true.
    pacer.setStopWhen([&] { return closeClicked; });
    // The click arrives while events are processed; the step right after answers it.
    QTimer::singleShot(0, [&] { closeClicked = true; });
    now = 10;
    EXPECT_FALSE(pacer.step(1)) << "not yet seen";
    now = 100;
    EXPECT_TRUE(pacer.step(2));

    UiPacer asked([&now] { return now; });
    QTimer::singleShot(0, [&] { asked.requestStop(); });
    now = 300;
    EXPECT_TRUE(asked.step(1));
    now = 301;
    // Only 1 ms has passed since the last step, so no report is due here: the stop is answered on
    // every step until restart clears it, not just on those that yield.
    EXPECT_TRUE(asked.step(2)) << "a stop stays asked";
    asked.restart();
    EXPECT_FALSE(asked.step(3)) << "a new run starts without the stop";
}

// A window with two start buttons, one of them off before any job.
class BusyWindow : public ::testing::Test {
protected:
    // The save button is switched off before any busy state begins, so a test can tell restoring
    // the earlier state from simply enabling everything. The third button is left out of the start
    // buttons to show that it is not touched.
    void SetUp() override
    {
        scriptedDialogs().reset();
        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(window);
        start = new QPushButton(QStringLiteral("시작"), window);
        save = new QPushButton(QStringLiteral("저장"), window);
        other = new QPushButton(QStringLiteral("보기"), window);
        save->setEnabled(false);
        layout->addWidget(start);
        layout->addWidget(save);
        layout->addWidget(other);
        busy = new WindowBusy(window);
        busy->setStartButtons({start, save});
        window->show();
    }
    void TearDown() override
    {
        // A test that closed the window has already had it deleted through WA_DeleteOnClose. The
        // QPointer is then null, which prevents a second delete.
        if (window)
            delete window.data();
    }
    // Lets a deferred close and the deletion that follows it happen.
    static void settle()
    {
        // Outside a running event loop, processEvents leaves deferred deletions in the queue, so
        // they are sent explicitly. Without the second call the window pointer would not become
        // null after a close.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<QWidget> window;
    // The buttons are children of the window and die with it. These plain pointers must not be
    // used once a test has closed the window.
    QPushButton *start = nullptr;
    QPushButton *save = nullptr;
    QPushButton *other = nullptr;
    WindowBusy *busy = nullptr;
};

TEST_F(BusyWindow, StartButtonsAreOffWhileBusyAndComeBackAsTheyWere)
{
    QList<bool> changes;
    QObject::connect(busy, &WindowBusy::busyChanged, [&](bool on) { changes << on; });
    {
        WindowBusy::Scope outer(*busy);
        EXPECT_FALSE(start->isEnabled());
        EXPECT_FALSE(save->isEnabled());
        EXPECT_TRUE(other->isEnabled()) << "not a start button";
        {
            WindowBusy::Scope inner(*busy);
        }
        EXPECT_TRUE(busy->isBusy());
        EXPECT_FALSE(start->isEnabled()) << "an inner scope does not end the outer one";
    }
    EXPECT_FALSE(busy->isBusy());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(save->isEnabled()) << "a button that was off stays off";
    // One true and one false for two nested scopes: only the outermost begin and end signal a
    // change. The check stands before the next scope, which changes the state again. The extra
    // parentheses keep the comma in the braces from splitting the macro arguments.
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    // Also when the scope is left by an error.
    try {
        WindowBusy::Scope scope(*busy);
        throw std::runtime_error("x");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(start->isEnabled());
}

TEST_F(BusyWindow, ACloseWhileBusyStopsTheJobAndWaitsForIt)
{
    UiPacer pacer;
    // Ties the pacer to the window's busy state, so that a close asks the pacer to stop. The job
    // would otherwise never learn of it.
    busy->pace(pacer);
    busy->begin();
    // close returns false because the close is held back while busy. It is remembered, and end
    // carries it out without a second call from the user.
    EXPECT_FALSE(window->close());
    settle();
    ASSERT_FALSE(window.isNull()) << "the close waits for the job";
    EXPECT_TRUE(busy->stopRequested());
    EXPECT_TRUE(busy->closing());
    EXPECT_TRUE(pacer.stopRequested());
    busy->end();
    settle();
    EXPECT_TRUE(window.isNull()) << "closed once the job has ended";
}

// A worker that does nothing: its run ends at once.
class IdleWorker : public TFormWorkerThread {
protected:
    void Execute() override {}
};

TEST_F(BusyWindow, AWorkerDeletedBeforeItsEndArrivesLeavesTheWindowIdle)
{
    auto *worker = new IdleWorker;
    busy->track(worker);
    worker->start();
    // wait blocks without processing events, so the thread has finished but its end is still
    // queued for the window. That is why the window counts as busy on the next line.
    worker->wait();
    EXPECT_TRUE(busy->isBusy());
    delete worker; // before the queued end reaches the window
    settle();
    EXPECT_FALSE(busy->isBusy());
    EXPECT_TRUE(start->isEnabled());
}

TEST_F(BusyWindow, ACloseWhenIdleClosesAtOnce)
{
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_TRUE(window.isNull());
}

// What a job did, kept outside the job: a close frees the job with its window.
struct JobStats {
    int items = 100;
    // Items count from 1, so -1 matches none and nothing is thrown.
    int throwAt = -1;
    int done = 0;
    int endHandled = 0;
    std::function<void(int)> onItem;
};

// Counts items on a fake clock that moves 30 ms per item.
class CountingJob : public TSyncBatchThread {
public:
    // The base class reads its time through the same variable that RealProcess advances, so pacing
    // depends on items and not on real time. The clock and the stats are held by reference and
    // must outlive the job; the fixture owns both, and TearDown deletes the window first.
    CountingJob(WindowBusy &busy, qint64 &now, JobStats &stats)
        : TSyncBatchThread(busy, [&now] { return now; }), m_now(now), m_stats(stats)
    {
    }

protected:
    void RealProcess() override
    {
        for (int i = 1; i <= m_stats.items; ++i) {
            // Three items make 90 ms and the fourth 120, so step reports at item 4, then at 240 ms
            // for item 8, and so on. Item 100 comes at 3000 ms, 120 after item 96, and so is
            // reported in the normal rhythm.
            m_now += 30;
            // Written before the throw and before step, so the count includes the item that failed
            // or the one at which the stop was seen.
            m_stats.done = i;
            if (i == m_stats.throwAt)
                throw std::runtime_error("디스크가 가득 찼습니다");
            if (m_stats.onItem)
                m_stats.onItem(i);
            if (step(i, m_stats.items))
                break;
        }
    }
    // Must run once per run, however RealProcess ended: normally, by an exception or by a stop.
    // The tests check the count for all three.
    void EndProcess() override { ++m_stats.endHandled; }

private:
    qint64 &m_now;
    JobStats &m_stats;
};

class SyncBatch : public BusyWindow {
protected:
    void SetUp() override
    {
        BusyWindow::SetUp();
        // The base SetUp has to run first, since the job takes the busy state made there.
        job = new CountingJob(*busy, now, stats);
        QObject::connect(job, &TSyncBatchThread::progress, [this](int d, int) { progress << d; });
        QObject::connect(job, &TSyncBatchThread::ended, [this] { ++ended; });
    }
    qint64 now = 0;
    JobStats stats;
    CountingJob *job = nullptr;
    QList<int> progress;
    int ended = 0;
};

TEST_F(SyncBatch, StartsThroughTheQueueAndReportsAsItGoes)
{
    bool startOffDuring = false;
    stats.onItem = [&](int) { startOffDuring = !start->isEnabled(); };
    job->start();
    // start takes the busy state at once but only queues the work, so the button is already off
    // while no item is done. The single processEvents call below then runs the whole job.
    EXPECT_EQ(stats.done, 0) << "the start returns before the step runs";
    EXPECT_FALSE(start->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(stats.done, 100);
    EXPECT_TRUE(startOffDuring);
    // 30 ms an item: a report every fourth item, never per item.
    EXPECT_EQ(progress, (QList<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80,
                                    84, 88, 92, 96, 100}));
    EXPECT_EQ(stats.endHandled, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(job->isRunning());
}

TEST_F(SyncBatch, AnEscapedErrorStillRunsTheEndHandlingThenIsReported)
{
    stats.throwAt = 10;
    job->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(stats.done, 10);
    EXPECT_EQ(stats.endHandled, 1);
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("디스크가 가득 찼습니다"));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(busy->isBusy());
    // The window can run the job again.
    stats.throwAt = -1;
    // The same job object is started again, so an error must leave neither the job nor the window
    // marked as running.
    job->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(stats.done, 100);
}

TEST_F(SyncBatch, ACloseMidRunStopsTheJobWithoutAnEndNotice)
{
    QPointer<CountingJob> watched = job;
    // The user closes the window while the job yields.
    stats.onItem = [&](int i) {
        // Item 20 falls on a reporting step (600 ms), so the queued close is delivered inside
        // step(20), which then returns true. The close itself returns false, because the job is
        // still running at that moment.
        if (i == 20)
            QTimer::singleShot(0, window.data(), [this] { EXPECT_FALSE(window->close()); });
    };
    job->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(stats.done, 20) << "stopped at the step that saw the close";
    EXPECT_EQ(stats.endHandled, 1);
    // The notice is left out when the window is closing, although the end handling has run.
    EXPECT_EQ(ended, 0);
    settle();
    EXPECT_TRUE(window.isNull()) << "the held-back close followed the job's end";
    EXPECT_TRUE(watched.isNull());
}

} // namespace

namespace {

TEST_F(SyncBatch, ProgramExitStopsTheJobLikeAClose)
{
    // The main window's close quits the program while the job yields.
    stats.items = 100000;
    // Item 20 is again a step that yields, so the quit arrives inside it. A job that missed it
    // would run on towards 100000 items and leave a larger count.
    stats.onItem = [](int i) {
        if (i == 20)
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    };
    QTimer guard; // ends the loop however the exit goes
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // Only queues the job; the work begins when exec starts the loop, so the quit reaches a
    // running loop.
    job->start();
    QCoreApplication::exec();
    guard.stop();
    EXPECT_EQ(stats.done, 20);
    EXPECT_EQ(stats.endHandled, 1);
    EXPECT_EQ(ended, 0);
    settle();
    // No line here closes the window, so its deletion has to follow from the exit and the end of
    // the job.
    EXPECT_TRUE(window.isNull());
}

} // namespace
