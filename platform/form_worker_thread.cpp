#include "platform/form_worker_thread.h"

#include "platform/sql_error.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

namespace mossbank {

TFormWorkerThread::TFormWorkerThread(QObject *parent)
    : QThread(parent), m_settings(DbSettings::fromEnvironment())
{
    // Program exit stops a running worker like a close of its window.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &TFormWorkerThread::stopAndWait);
}

TFormWorkerThread::~TFormWorkerThread()
{
    stopAndWait();
}

void TFormWorkerThread::stopAndWait()
{
    m_abandoned = true;
    requestInterruption();
    wait();
}

template <class F>
void TFormWorkerThread::post(F notice)
{
    // Runs on the owner's thread; dropped when the worker is gone or was stopped by a close.
    QMetaObject::invokeMethod(
        this,
        [this, notice = std::move(notice)] {
            if (!m_abandoned)
                notice();
        },
        Qt::QueuedConnection);
}

void TFormWorkerThread::reportProgress(int done, int total)
{
    post([this, done, total] { emit progress(done, total); });
}

void TFormWorkerThread::reportFailure(const QString &item, const QString &reason)
{
    post([this, item, reason] { emit failed(item, reason); });
}

QSqlDatabase TFormWorkerThread::threadConnection()
{
    const QString base = objectName().isEmpty() ? QStringLiteral("worker") : objectName();
    QSqlDatabase db = mossbank::threadConnection(base, m_settings);
    m_connectionName = db.connectionName();
    return db;
}

void TFormWorkerThread::run()
{
    try {
        Execute();
    } catch (const SqlError &e) {
        reportFailure(QString(), e.message());
    } catch (const std::exception &e) {
        reportFailure(QString(), QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(QString(), QStringLiteral("unknown error"));
    }
    if (!m_connectionName.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen()) {
                // A transaction the loop left open (an escaped error) is not half-kept.
                db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
    }
    post([this] { emit ended(); });
}

} // namespace mossbank
