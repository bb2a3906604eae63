#pragma once
// The main program's one database connection and the author-mark table readers.
#include "platform/code_table_reader.h"
#include "platform/db_settings.h"

#include <QObject>
#include <QSqlDatabase>

class TDataModule2 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule2(QObject *owner = nullptr,
                          const mossbank::DbSettings &settings = mossbank::DbSettings::fromEnvironment());
    ~TDataModule2() override; // disconnects

    static inline const QString kConnectionName = QStringLiteral("MySQLConnection");

    // The connection, opened when it is closed; throws mossbank::SqlError with the driver's message
    // when the server cannot be reached (the next call tries again).
    QSqlDatabase SQLConnection1();
    // The connection without opening it.
    QSqlDatabase connection() const;
    bool connected() const;
    void disconnect();
    const mossbank::DbSettings &settings() const { return m_settings; }

    // Cutter-Sanborn, Jang Il-se and oriental author-mark tables, read afresh at each lookup.
    mossbank::CodeTableReader ClientDataSet1;
    mossbank::CodeTableReader ClientDataSet2;
    mossbank::CodeTableReader ClientDataSet3;

private:
    mossbank::DbSettings m_settings;
};

// The one data module of the run (null before the entry creates it and after it is freed).
extern TDataModule2 *DataModule2;

namespace mossbank {
// The run's connection, opened when closed: what every window's store works on. Throws DbError
// when no data module exists, mossbank::SqlError when the server cannot be reached.
QSqlDatabase mainConnection();
} // namespace mossbank
