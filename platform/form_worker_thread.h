#pragma once
// A long job in a thread of its own, for a window that stays usable meanwhile. The subclass takes
// copies of its inputs when it is made (never reads a window's controls), holds its job loop in
// Execute() and speaks to the window only through the queued signals below, which arrive on the
// thread that made the worker. Database work goes through threadConnection(): a connection of the
// worker's own, opened inside the thread and removed when the run ends.
//
// stopAndWait() (what a window's close does, through WindowBusy) asks the loop to stop, waits for
// the thread and drops every notice still on its way: after it, no signal of this run arrives.
#include "platform/db_settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QThread>

namespace mossbank {

class TFormWorkerThread : public QThread {
    Q_OBJECT
public:
    explicit TFormWorkerThread(QObject *parent = nullptr);
    // Stops and waits: the thread never outlives its object.
    ~TFormWorkerThread() override;

    // The server threadConnection() opens; the environment's settings unless set before start.
    void setDbSettings(const DbSettings &settings) { m_settings = settings; }

    void stopAndWait();
    // True once stopAndWait() ran: the run's notices are dropped.
    bool abandoned() const { return m_abandoned; }

signals:
    // After each item: its number and the item count.
    void progress(int done, int total);
    // An item that failed ("" for an error that ended the loop) and the reason.
    void failed(const QString &item, const QString &reason);
    // The end notice: after the loop ended, also after an error escaped it; never after stopAndWait().
    void ended();

protected:
    // The job loop, in the worker thread. Looks at stopAsked() between items.
    virtual void Execute() = 0;

    bool stopAsked() const { return isInterruptionRequested(); }
    void reportProgress(int done, int total);
    void reportFailure(const QString &item, const QString &reason);
    // This thread's own connection, opened on first use; throws SqlError when the server refuses.
    // Only inside Execute(); keep no copy of it beyond Execute().
    QSqlDatabase threadConnection();

private:
    void run() final;
    template <class F>
    void post(F notice);

    DbSettings m_settings;
    QString m_connectionName;
    bool m_abandoned = false; // read and written on the owner's thread only
};

} // namespace mossbank
