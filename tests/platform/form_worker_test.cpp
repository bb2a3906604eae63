// A worker thread that writes through its own connection, closed with its window mid-run.
#include "platform/form_worker_thread.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "platform/widgets/window_busy.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QWidget>
#include <gtest/gtest.h>

using namespace mossbank;

namespace {

// Each item is two rows written in one transaction, with a pause between them so that a stop
// would find half an item if the loop were cut anywhere but between items.
class PairWriter : public TFormWorkerThread {
public:
    // The object name matters beyond debugging: the thread's connection name starts with it, which
    // the first test checks.
    PairWriter(const QStringList &items, QObject *parent) : TFormWorkerThread(parent), m_items(items)
    {
        setObjectName(QStringLiteral("pair-writer"));
    }
    QString connectionUsed; // read after the thread ended

protected:
    void Execute() override
    {
        // Opened inside Execute because a Qt SQL connection may be used only by the thread that
        // created it.
        QSqlDatabase db = threadConnection();
        connectionUsed = db.connectionName();
        // The stop request is looked at only here, between items. Testing it inside the
        // transaction would let a stop cut an item in two.
        for (int i = 0; i < m_items.size() && !stopAsked(); ++i) {
            const QString &item = m_items[i];
            // A failed item does not end the run, and `continue` also skips its progress report.
            // For items a1, empty, a3 the progress is therefore 1, 3 and not 1, 2, 3.
            if (item.isEmpty()) {
                reportFailure(item, QStringLiteral("빈 항목"));
                continue;
            }
            // Not caught here: it leaves Execute, and the base class reports it with an empty item
            // name and still ends the run.
            if (item == QStringLiteral("!"))
                throw std::runtime_error("중단");
            inTransaction(db, [&] {
                for (int part = 1; part <= 2; ++part) {
                    SqlStatement(db, QStringLiteral("INSERT INTO worker_test_rows (item, part) VALUES (:ITEM, :PART)"))
                        .bind(QStringLiteral("ITEM"), item)
                        .bind(QStringLiteral("PART"), part)
                        .exec();
                    if (part == 1)
                        QThread::msleep(2);
                }
            });
            reportProgress(i + 1, int(m_items.size()));
        }
    }

private:
    const QStringList m_items; // a copy taken at the start: the window's list may change meanwhile
};

class FormWorker : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS worker_test_rows (item VARCHAR(20) NOT NULL, "
                            "part INT NOT NULL) ENGINE=InnoDB"));
        // The table may have outlived an interrupted run, in which case CREATE ... IF NOT EXISTS
        // keeps its old rows and the counts would be off.
        exec(QStringLiteral("DELETE FROM worker_test_rows"));
        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        startButton = new QPushButton(QStringLiteral("시작"), window);
        busy = new WindowBusy(window);
        busy->setStartButtons({startButton});
        window->show();
    }
    void TearDown() override
    {
        // A test that closed the window has already destroyed it; the QPointer is then null and
        // the delete does nothing. Otherwise this destroys the child worker too, before its table
        // is dropped.
        delete window.data();
        exec(QStringLiteral("DROP TABLE IF EXISTS worker_test_rows"));
        DatabaseTest::TearDown();
    }

    // The worker is a child of the window and is destroyed with it, so a test that looks at it
    // after a close needs a QPointer.
    PairWriter *startWorker(const QStringList &items)
    {
        auto *worker = new PairWriter(items, window);
        // With the window as context object, the slot runs in the window's thread, and calls still
        // queued are discarded once the window is destroyed.
        QObject::connect(worker, &TFormWorkerThread::progress, window, [this](int done, int) { progress << done; });
        QObject::connect(worker, &TFormWorkerThread::failed, window,
                         [this](const QString &item, const QString &reason) { failures << item + u'|' + reason; });
        // No context object here, so the window's destruction does not cut this connection, and an
        // end notice sent after a close would still be counted.
        QObject::connect(worker, &TFormWorkerThread::ended, [this] { ++ended; });
        busy->track(worker);
        worker->start();
        return worker;
    }
    // Processes events until `done` holds or ten seconds passed.
    template <class F>
    static bool waitFor(F done)
    {
        // Queued signals arrive only while events are processed, so a plain sleep would never see
        // the condition change. The condition is evaluated once more after the loop, so a
        // last-moment success still counts.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        return done();
    }

    QPointer<QWidget> window;
    QPushButton *startButton = nullptr;
    WindowBusy *busy = nullptr;
    QList<int> progress;
    QStringList failures;
    int ended = 0;
};

TEST_F(FormWorker, RunsToItsEndReportingThroughQueuedSignals)
{
    QStringList items{QStringLiteral("a1"), QString(), QStringLiteral("a3")};
    PairWriter *worker = startWorker(items);
    items[0] = QStringLiteral("changed"); // the worker has its own copy
    EXPECT_FALSE(startButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return ended == 1; }));
    EXPECT_EQ(progress, (QList<int>{1, 3}));
    EXPECT_EQ(failures, QStringList{QStringLiteral("|빈 항목")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(item ORDER BY item, part) FROM worker_test_rows")).toString(),
              QStringLiteral("a1,a1,a3,a3"));
    // Waited for separately, because the button need not be enabled yet at the moment `ended` is
    // counted.
    EXPECT_TRUE(waitFor([&] { return startButton->isEnabled(); }));
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains(worker->connectionUsed))
        << "the thread's connection is removed with its run";
    EXPECT_TRUE(worker->connectionUsed.startsWith(QStringLiteral("pair-writer")));
}

TEST_F(FormWorker, AnEscapedErrorIsReportedAndTheRunStillEnds)
{
    // b1 leaves its two rows, "!" throws before any insert, and b3 is never reached, hence the
    // count of 2.
    startWorker({QStringLiteral("b1"), QStringLiteral("!"), QStringLiteral("b3")});
    ASSERT_TRUE(waitFor([&] { return ended == 1; }));
    EXPECT_EQ(failures, QStringList{QStringLiteral("|중단")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM worker_test_rows")).toInt(), 2);
}

TEST_F(FormWorker, ACloseMidRunWaitsForTheWorkerLeavesNoHalfItemAndNoEndNotice)
{
    QStringList items;
    // Each item sleeps at least 2 ms, so 5000 of them take ten seconds or more and the close after
    // three reports falls well inside the run.
    for (int i = 1; i <= 5000; ++i)
        items << QStringLiteral("c%1").arg(i);
    QPointer<PairWriter> worker = startWorker(items);
    ASSERT_TRUE(waitFor([&] { return progress.size() >= 3; }));

    EXPECT_TRUE(window->close());
    // The close returned only after the thread had ended.
    ASSERT_FALSE(worker.isNull());
    EXPECT_TRUE(worker->isFinished());
    // Both numbers are recorded before any further event is processed, so later checks can tell
    // whether something was written or delivered after the close.
    const int written = scalar(QStringLiteral("SELECT COUNT(*) FROM worker_test_rows")).toInt();
    const int reported = int(progress.size());

    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletions posted at this level, so the window set
    // to delete on close would stay alive without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(worker.isNull());
    EXPECT_EQ(ended, 0) << "no end notice after a close";
    EXPECT_EQ(progress.size(), reported) << "nothing of the run arrives after the close";
    EXPECT_LT(written, 2 * 5000) << "stopped mid-run";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM worker_test_rows")).toInt(), written);
    EXPECT_EQ(written % 2, 0);
    // An even total is not enough: two items with one row each also make 2. Grouping by item finds
    // them, since each group would then count 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT item FROM worker_test_rows GROUP BY item "
                                    "HAVING COUNT(*) <> 2) AS half")).toInt(),
              0)
        << "every item written whole";
}

} // namespace
