#pragma once
// Every statement on MARCFILE and MARCSCH, the MARC file store of the individual creation window:
// the record pair written together, looked up by both forms of an ISBN. An empty ISBN matches
// nothing, so books without one never overwrite each other. Records are ISO 2709 text (UTF-16
// lengths), stored as UTF-8 by the utf8mb4 connection.
#include <QSqlDatabase>
#include <QString>

namespace mossbank {

// One record to create: its key, the ISO record, and the index values of the book-data row.
struct MarcFileEntry {
    QString isbn;      // trimmed, upper-cased
    QString gubun;     // kind code, trimmed
    QString regDate;   // "yyyyMMdd"
    QString record;    // ISO 2709
    QString title, ititle, author, publisher, pubYear;
};

class MarcFileStore {
public:
    // Name of the server lock every creator takes around its check and insert.
    static QString lockName() { return QStringLiteral("mossbank.marcfile"); }

    explicit MarcFileStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Records stored under either form of `isbn`; 0 for an empty one.
    qint64 countByIsbn(const QString &isbn) const;

    struct Created {
        bool inserted = false; // false: a record of the ISBN was stored meanwhile (ask, then update)
        qint64 no = 0;
    };
    // Under the store's lock: checks again, then inserts the pair in one transaction, numbered past
    // the largest NO of both tables. Nothing is asked while the lock is held.
    Created createIfAbsent(const MarcFileEntry &entry);

    // Replaces the record of every pair stored under either form of `isbn` and sets their EDITDATE,
    // in one transaction; the index's other columns (TITLE, CHECKED...) stay. Returns the pairs
    // updated: 0 when none is stored any more (or the ISBN is empty).
    int updateByIsbn(const QString &isbn, const QString &record, const QString &editDate);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
