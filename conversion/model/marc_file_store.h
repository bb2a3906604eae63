#pragma once
// Every statement on MARCFILE and MARCSCH, the MARC file store of the individual creation window:
// the record pair written together, looked up by both forms of an ISBN. A text without a key
// ("", "ISBN미상") matches nothing, so books without one never overwrite each other. Records are ISO 2709 text (UTF-16
// lengths), stored as UTF-8 by the utf8mb4 connection.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace mossbank {

// One record to create: its key, the ISO record, and the index values of the book-data row.
struct MarcFileEntry {
    QString isbn;      // trimmed, upper-cased
    QString gubun;     // kind code, trimmed
    QString regDate;   // "yyyyMMdd"
    QString record;    // ISO 2709
    QString title, ititle, author, publisher, pubYear;
};

// A search of the index (MARCSCH) by the maintenance panel. Values are bound; a keyword is matched
// as a prefix, its own % and _ matching themselves.
struct MarcIndexQuery {
    enum Kind { RegOrEditDate, EditDate, Keyword, IsbnList, Matching };
    enum Field { All, Title, Author, Publisher };
    Kind kind = RegOrEditDate;
    QString gubun;            // kind code; not used by the ISBN-list and matching searches
    QDate from, to;           // compared as "yyyyMMdd" text, both ends inclusive
    bool checkedOnly = false; // CHECKED = 'y'
    Field field = All;
    QString keyword;          // already without blanks
    QStringList isbns;        // ISBN list (both forms) or the matching pair
};

// A pair as a search read it: the index row's columns and the record, NULL kept apart from ''
// (none: that row was not there). A delete of the pair compares exactly these.
struct MarcFilePair {
    qint64 no = 0;
    std::optional<QList<QVariant>> index; // ISBN, CHECKED, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN
    std::optional<QString> record;
};

// One index row as the panel's grid shows it, with the pair as read by the same statement.
struct MarcIndexRow {
    qint64 no = 0;
    QString isbn, checked, title, author, publisher, pubYear, regDate, editDate;
    MarcFilePair seen;
};

class MarcFileStore {
public:
    // Name of the server lock every creator takes around its check and insert.
    static QString lockName() { return QStringLiteral("mossbank.marcfile"); }

    explicit MarcFileStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Records stored under either form of `isbn` or a text older writers stored for its book; 0 for
    // a text without a key ("", "ISBN미상", "0"): such a book is never counted against another.
    qint64 countByIsbn(const QString &isbn) const;
    // The ISBN texts a lookup of `isbn` meets, as countByIsbn counts them; none without a key.
    QStringList lookupForms(const QString &isbn) const;
    // `forms` with the texts older writers stored for the books they key to, read once.
    QStringList withOlderTexts(QStringList forms) const;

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

    // The index search: its count (with the statement as sent, values written in, for display) and
    // its rows a page at a time, by NO, after `afterNo`, each with its pair read in the same
    // statement. The ISBN searches meet an index row by its own ISBN or by its record's.
    struct Count {
        qint64 count = 0;
        QString statement;
    };
    Count countIndex(const MarcIndexQuery &query) const;
    QList<MarcIndexRow> indexPage(const MarcIndexQuery &query, qint64 afterNo, int limit) const;

    // The stored ISO record of `no` with its ISBN column (NULL as ""); nullopt when there is no
    // such record.
    struct Stored {
        QString record, isbn;
    };
    std::optional<Stored> recordOf(qint64 no) const;

    // A corrected record written over record `no` in one transaction with its EDITDATE (and CHECKED
    // 'y' when `markChecked`), only while it still holds `seen` exactly (an overwrite the user
    // agreed to passes the record the question was about).
    enum class SaveResult { Saved, ChangedMeanwhile, Missing };
    SaveResult saveEdited(qint64 no, const QString &seen, const QString &record, const QString &editDate,
                          bool markChecked);

    // Deletes the pairs of these numbers (typed by hand) in one transaction. Returns the numbers that
    // had a record or an index row; the others are missing.
    QList<qint64> deleteNumbers(const QList<qint64> &numbers);

    // A pair as the grid showed it when its number was put into the delete list.
    using Listed = MarcFilePair;
    // Deletes the typed numbers' pairs as deleteNumbers does and, in the same transaction, each
    // listed pair only while both its rows are exactly as listed; the listed pairs left (changed or
    // gone since) are returned in `changed`. Returns the numbers deleted.
    QList<qint64> deleteListed(const QList<qint64> &typed, const QList<Listed> &pairs, QList<qint64> *changed);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
