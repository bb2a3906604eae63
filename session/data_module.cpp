/*
 * Registers one named database connection for the run and opens it on demand. The module publishes
 * itself through the global DataModule2, which mainConnection reads; its table readers are given
 * the same connection name. Any closed connection is reopened by the next SQLConnection1 call.
 */
#include "session/data_module.h"

#include "platform/error_kinds.h"

TDataModule2 *DataModule2 = nullptr;

TDataModule2::TDataModule2(QObject *owner, const mossbank::DbSettings &settings)
    : QObject(owner),
      ClientDataSet1(kConnectionName, QStringLiteral("CARTER_AUTHORCODE")),
      ClientDataSet2(kConnectionName, QStringLiteral("JANGILSE_AUTHORCODE")),
      ClientDataSet3(kConnectionName, QStringLiteral("ORIENT_AUTHORCODE")),
      m_settings(settings)
{
    setObjectName(QStringLiteral("DataModule2"));
    // Creating the module never contacts the server.
    mossbank::addMysqlConnection(kConnectionName, m_settings);
    DataModule2 = this;
}

// The handle inside disconnect is gone before removeDatabase runs; Qt warns when a connection is
// removed while handles to it remain. The global is reset only if it still points here.
TDataModule2::~TDataModule2()
{
    disconnect();
    if (DataModule2 == this)
        DataModule2 = nullptr;
    QSqlDatabase::removeDatabase(kConnectionName);
}

// Passing false stops Qt from opening the connection itself, so ensureOpen handles the opening and
// its errors.
QSqlDatabase TDataModule2::SQLConnection1()
{
    QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
    mossbank::ensureOpen(db);
    return db;
}

QSqlDatabase TDataModule2::connection() const
{
    return QSqlDatabase::database(kConnectionName, false);
}

// Reports the handle's open state without asking the server.
bool TDataModule2::connected() const
{
    return connection().isOpen();
}

void TDataModule2::disconnect()
{
    QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
    if (db.isValid())
        db.close();
}

QSqlDatabase mossbank::mainConnection()
{
    if (!DataModule2)
        throw DbError(QStringLiteral("no database connection"));
    return DataModule2->SQLConnection1();
}
