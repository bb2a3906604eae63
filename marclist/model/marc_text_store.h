#pragma once
// The shared MARC store MARCTEXT: every statement the list window runs on it. Typed text is always
// bound; LIKE patterns escape % _ and \.
#include "platform/column_collation.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace mossbank {

// One stored record as the searches read it. `marc` is MARCFILE exactly as stored.
struct MarcTextRow {
    qint64 no = 0;
    QString gubun, isbn, title, author, publisher, pubYear, marc;
};

// A row of the data match's selection as read: its number, ISBN and a digest of its record (MD5 of
// MARCFILE as the server computes it, null for a null record), so a rewrite meets any change since.
struct RegisteredRow {
    qint64 no = 0;
    QString isbn;
    QVariant marcDigest;
};

// The detail search's fields, trimmed; empty fields take no part.
struct MarcTextQuery {
    QStringList isbns; // the typed ISBN and its other form
    QString title, author, publisher, pubYear, fromDate, toDate;
    bool isEmpty() const;
};

// A text as the ISBN column holds it: its weight under the column's collation (when `weighed`, see
// isbnPresence; a blank text's is empty), and whether a row is stored under it.
struct IsbnPresence {
    QString weight;
    bool weighed = false;
    bool stored = false;
};

// The columns an update or insert writes.
struct MarcTextValues {
    QString isbn, title, ititle, author, publisher, pubYear, gubun, marc;
};

class MarcTextStore {
public:
    explicit MarcTextStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Rows in the whole store.
    qint64 countAll();
    // The detail search: the count of every match and the newest `limit` of them (REGDATE, then NO,
    // descending). A search on a contains-field (with or without dates and the other fields) reads
    // only that field's (column, REGDATE) index, cut into key ranges scanned at the same time on
    // connections of their own, and then the rows shown. `countStore` asks countAll() too, run
    // beside the search.
    struct Page {
        qint64 matches = 0;
        QList<MarcTextRow> rows;
        std::optional<qint64> storeRows; // when asked
    };
    Page searchPage(const MarcTextQuery &query, int limit = 50, bool countStore = false);

    enum class SearchField { Title, Author, Publisher };
    // The values at which a contains-search cuts the field's index into ranges (ascending in the
    // column's collation; empty when the store is too small to cut). Read from a sample of the
    // rows and kept a while: any values cut the index exactly, stale ones only less evenly.
    QStringList searchBounds(SearchField field);

    // The rows stored under any of the forms of each listed entry (forms[i] are entry i's forms),
    // entry by entry in list order and by NO within an entry; `company` empty means every company.
    // Looks up `batchSize` entries per statement; `row` is called with the entry's index.
    void searchIsbnForms(const QList<QStringList> &forms, const QString &company,
                         const std::function<void(int entry, MarcTextRow &&row)> &row, int batchSize = 300);

    // Updates row `no` while its MARCFILE still is `seen` (the text its user was shown); `company`
    // set limits it to that company's row. Returns the rows matched (0 or 1).
    int update(qint64 no, const MarcTextValues &values, const QString &editDate,
               const std::optional<QString> &company, const QString &seen);
    // Inserts a row under the next number of MarcTextNumbering (its own transaction); returns it.
    qint64 insert(const MarcTextValues &values, const QString &regDate, const QString &company);
    // Row `no` read again (its COMPANY in `company` when asked).
    std::optional<MarcTextRow> read(qint64 no, QString *company = nullptr);
    // Deletes row `no` of that company, only while its record is still `seen` (the text the page
    // read it with); returns the rows matched.
    int remove(qint64 no, const QString &company, const QString &seen);

    // The record editors' statements.
    // Rows stored under any of the forms of one ISBN, every company's.
    qint64 countIsbnForms(const QStringList &forms);
    // A row without an owner (COMPANY stays null) under the next number of MarcTextNumbering (its
    // own transaction); returns it.
    qint64 insertUnowned(const MarcTextValues &values, const QString &regDate);
    // The same, only while no row is stored under any of the forms: counted again under the
    // numbering lock that every insert of the store takes, so a book another user stored since an
    // earlier count is not stored twice. Returns the new number, or 0 (nothing written) when a row
    // of the forms is there.
    qint64 insertUnownedIfAbsent(const QStringList &forms, const MarcTextValues &values, const QString &regDate);
    // Every company's rows stored under any of the forms: all values but the ISBN (NO, REGDATE and
    // COMPANY stay). Returns the rows matched.
    int updateIsbnForms(const QStringList &forms, const MarcTextValues &values, const QString &editDate);
    // Row `no` when it belongs to one of `companies` and its MARCFILE still is `seen`. The ISBN is
    // written only when the values carry one. Returns the rows matched.
    int updateEdited(qint64 no, const MarcTextValues &values, const QString &editDate, const QStringList &companies,
                     const QString &seen);

    // The upload's statements.
    // COALESCE(max(NO), 0), as shown to users. New rows take their numbers from MarcTextNumbering.
    qint64 maxNo();
    // Those of `isbns`, as given, that the server finds stored (compared under the ISBN column's
    // collation); `company` empty means every company (rows without a company never match one).
    // Blank entries are never looked up; `batchSize` per statement.
    QSet<QString> presentIsbns(const QStringList &isbns, const QString &company, int batchSize = 500);
    // The ISBN column's character set and collation, as the server declares them.
    ColumnCollation isbnCollation();
    // For each text, in order: whether a row (of `company`, or any) is stored under it and its weight
    // under the ISBN column's collation (texts the column holds equal have one weight). The weight is
    // given for a stored text, one the column holds equal to another of `texts`, one whose place in
    // `weighed` is true, and for every text when they take more than one statement; any other is
    // left unweighed, as the column holds that text equal to none of the others. Blank texts are never
    // stored; `batchSize` texts per statement.
    QList<IsbnPresence> isbnPresence(const QStringList &texts, const QString &company, const ColumnCollation &collation,
                                     const QList<bool> &weighed = {}, int batchSize = 2000);
    // Rows numbered `firstNo` upward in list order, as multi-row inserts; returns the statements sent.
    // `firstNo` comes from the MarcTextNumbering whose transaction this runs in.
    int insertRows(qint64 firstNo, const QList<MarcTextValues> &rows, const QString &regDate, const QString &company);
    // The company's rows stored under any of forms[i] take values[i] but ISBN and GUBUN (NO, REGDATE,
    // GUBUN stay), for many entries at once in one joined update: the values go into a session table first. A form several entries list takes the last entry's
    // values, as one update per entry in list order leaves it. Returns the statements sent.
    // Forms are grouped as the ISBN column compares them (`collation`, read from the server when not
    // given), the server weighing them unless the caller says no two forms listed are equal there.
    int updateCompanyIsbnFormsJoined(const QList<QStringList> &forms, const QList<MarcTextValues> &values,
                                     const QString &company, const QString &editDate, ColumnCollation collation = {},
                                     bool onePerWeight = false);

    // The batch converter's statements (rows without an owner: COMPANY stays null).
    // Rows numbered `firstNo` upward in list order with their ISBN_ETC (isbnEtc[i] is rows[i]'s), as
    // multi-row inserts; returns the statements sent.
    int insertBookDataRows(qint64 firstNo, const QList<MarcTextValues> &rows, const QStringList &isbnEtc,
                           const QString &regDate);
    // Every company's rows stored under any of the forms: title, index title, author, publisher,
    // year, REGDATE and MARCFILE (NO, ISBN_ETC, GUBUN, COMPANY, EDITDATE stay). Returns the rows matched.
    int overwriteIsbnForms(const QStringList &forms, const MarcTextValues &values, const QString &regDate);
    // Row `seen.no`, while it has no owner, its ISBN is still exactly `seen.isbn` and its record
    // still has `seen.marcDigest`, rewritten as overwriteIsbnForms writes. Returns the rows matched.
    int overwriteUnowned(const RegisteredRow &seen, const MarcTextValues &values, const QString &regDate);
    // The rows without an owner registered from `fromDay` to `toDay` ("yyyyMMdd", both whole days),
    // of kind `gubun` unless it is empty: NO, ISBN and the record's digest, by NO.
    qint64 countUnownedRegistered(const QString &fromDay, const QString &toDay, const QString &gubun);
    QList<RegisteredRow> unownedRegistered(const QString &fromDay, const QString &toDay, const QString &gubun);
    // Row `no` as unownedRegistered reads it, none when it is gone or has an owner now.
    std::optional<RegisteredRow> unownedRow(qint64 no);
    // That selection as a person reads it, the values written in (shown, never sent).
    static QString unownedRegisteredText(const QString &fromDay, const QString &toDay, const QString &gubun);

    const QSqlDatabase &database() const { return m_db; }

private:
    QStringList boundsOf(const QString &column);
    Page searchPageOnce(const MarcTextQuery &query, int limit, bool countStore);

    QSqlDatabase m_db;
    QString m_overwriteCollation; // FORM's collation in the session table this store made, if any
};

// MARCFILE as it came from the driver (bytes or text), as text: NULL as a null text, '' as an
// empty one (Qt's == takes them as equal; sameMarcFile does not).
QString marcFileText(const QVariant &value);
bool sameMarcFile(const QString &a, const QString &b);

} // namespace mossbank
