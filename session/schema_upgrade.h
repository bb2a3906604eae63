#pragma once
// The shared server's tables as this program expects them. db/schema.sql is compiled in; every
// statement of it may run again on a database it already made, and its last statement stamps the
// schema's version into MOSSBANK_SCHEMA. At login the program brings an older database up by
// running the file again, one program at a time under a named lock, when the account may.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace mossbank {

class SchemaUpgrade {
public:
    static QString lockName() { return QStringLiteral("mossbank.schema.upgrade"); }

    // The compiled-in db/schema.sql, its statements in order (comment lines left out), and the
    // version its last statement stamps.
    static QString schemaText();
    static QStringList statements(const QString &schema = schemaText());
    static int programVersion(const QString &schema = schemaText());

    // The version the database was last brought to; 0 for one made before versions were kept.
    static int serverVersion(const QSqlDatabase &db);

    enum class Outcome {
        Current,    // as new as this program or newer: nothing to do
        Upgraded,   // brought up to this program's version
        NotAllowed, // older, and this account may not change tables
        Busy,       // older, and another program is bringing it up now
        TableInUse, // older, and a table to change stayed in other users' hands past tableLockWait()
        Failed,     // older, and a statement failed (its error in `error`)
    };
    struct Result {
        Outcome outcome = Outcome::Current;
        int serverVersion = 0;
        int programVersion = 0;
        QString error;
        // Statements making a trigger that the account may not make, gone on without.
        QStringList skipped;
    };
    // How long a statement of the upgrade waits for a table other users' statements hold: every
    // user's statements on that table queue behind the waiting change meanwhile.
    static int tableLockWaitSeconds() { return 3; }

    // Checks the version and, when older, runs the schema's statements on `db`, calling `step`
    // before each (done so far, all). Never throws for what a login can go on after; a table not
    // got in time leaves the rest to a later login (TableInUse), the version as it was.
    static Result bringUp(QSqlDatabase db, const std::function<void(int done, int total)> &step = {});
};

} // namespace mossbank
