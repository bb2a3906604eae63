#pragma once
// The second MARC store (tables MARCFILE and MARCSCH) over a connection of its own, "KvConnection".
// Sites run it on Oracle; here it runs on MariaDB in sql_mode=ORACLE. Every statement is one text
// both accept: no LIMIT, no "||", no backticks, no AS before a table alias, no trailing ";", LIKE
// with ESCAPE '!' (Oracle knows no backslash escape), columns read by position, typed values bound.
#include "platform/db_settings.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace mossbank {

class OlderIsbnTexts;

// MOSSBANK_KV_DRIVER (default QMYSQL), MOSSBANK_KV_HOST, _PORT, _NAME, _USER, _PASSWORD. Host, port
// and password default to the main connection's, the name to the main name + "_second", the user
// to "tolbrin".
struct KvSettings {
    QString driver;
    DbSettings db;
    static KvSettings fromEnvironment();
};

// The detail search's edits as typed; `foreign` is "해외(2)".
struct KvDetailFields {
    QString isbn, title, author, publisher, pubYear, workDate, workDateTo;
    bool foreign = false;

    // All seven edits empty after trimming (the hidden end date counts too).
    bool isEmpty() const;
};

// One listed record. The MARCSCH columns are empty after a detail search.
struct KvRow {
    qint64 no = 0;
    QString isbn;
    QString srhIsbn;
    QString title, author, publisher, pubYear;
    QString marc; // the stored record as stored
};

struct KvDetailResult {
    QString statement; // the statement as sent, its parameters named (for the query log)
    QList<KvRow> rows;
};

// The outcome of deleting ticked records, pair by pair.
struct KvDeleteResult {
    int deleted = 0;           // pairs that found a row
    QList<int> goneRows;       // rows whose record was no longer stored
    QList<int> changedRows;    // rows whose record another user changed after it was read: kept
    int failedRow = 0;         // the row whose pair failed (0: none); it stays as it was
    QString error;             // the server's message for that row
};

class KvMarcStore {
public:
    static inline const QString kConnectionName = QStringLiteral("KvConnection");
    // Rows a detail search lists at most; the rest are never fetched.
    static constexpr int kDetailCap = 19;

    // Adds the connection (not opened yet).
    explicit KvMarcStore(const KvSettings &settings = KvSettings::fromEnvironment());
    // Closes and removes the connection.
    ~KvMarcStore();
    KvMarcStore(const KvMarcStore &) = delete;
    KvMarcStore &operator=(const KvMarcStore &) = delete;

    // The connection, opened (and its session set) when closed; throws SqlError with the driver's
    // message when it cannot open: the next call tries again.
    QSqlDatabase connection();

    // The detail search: at most kDetailCap rows in the server's order.
    KvDetailResult detailSearch(const KvDetailFields &fields);
    // The rows of one ISBN of the list (upper-cased, trimmed; looked for in both forms and the texts
    // older versions stored for its book), each with
    // that ISBN as SRH_ISBN. None for a text with no form.
    QList<KvRow> isbnSearch(const QString &typedIsbn);
    // Several ISBNs in one statement: the rows of each in list order, then their server order;
    // `found[i]` tells whether isbns[i] listed anything. Same rows as isbnSearch one by one.
    QList<KvRow> isbnSearchMany(const QStringList &typedIsbns, QList<bool> &found);

    // The ISBN search of a whole list, `perStatement` lines a statement: hands each part's rows and
    // its missing ISBNs (trimmed, upper-cased) to `sink` with the number of lines done; a sink
    // that returns true stops the search.
    using IsbnSink = std::function<bool(QList<KvRow> &&rows, QStringList &&missing, int done)>;
    void isbnSearchLines(const QStringList &typedIsbns, const IsbnSink &sink, int perStatement = 50);

    // Deletes the records of `rows` (grid row, NO) top to bottom, each MARCFILE and MARCSCH pair in
    // one transaction, each only while its record is still `seen` (the record each row was read
    // with, in the order of `rows`): a record that is no longer that text is kept and its row
    // named. Stops at the first error; earlier pairs stay deleted.
    KvDeleteResult deletePairs(const QList<QPair<int, qint64>> &rows, const QStringList &seen);

    // The statements' texts, for tests.
    static QString detailStatement(const KvDetailFields &fields, int isbnForms);
    static QString isbnStatement(int forms);

private:
    QList<KvRow> isbnSearchMany(const QStringList &typedIsbns, QList<bool> &found, const OlderIsbnTexts &older);

    QSqlDatabase m_db;
};

} // namespace mossbank
