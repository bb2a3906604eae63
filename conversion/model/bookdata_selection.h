#pragma once
// The book-data table BOOKDATA as the batch converter selects it: every statement on it, bound.
// A selection is read in BNO order, in pages by key (BNO > the last one read), and only up to the
// largest BNO it held when it was counted, so rows uploaded meanwhile wait for the next run.
#include "conversion/model/bookdata_columns.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace mossbank {

class SqlStatement;

struct BookDataFilter {
    QString kind;                     // T_000_A_TYPE2 code ("1".."12"); empty: every kind
    std::optional<qint64> afterBno;   // BNO above it (the incremental run)
    std::optional<qint64> lowBno;     // BNO at least
    std::optional<qint64> highBno;    // BNO at most
    std::optional<QDate> firstDay;    // DATE_IN from that day on
    std::optional<QDate> lastDay;     // DATE_IN up to the end of that day
    std::optional<QString> uploadFile; // Upload_filename equal to it
};

class BookDataSelection {
public:
    BookDataSelection(QSqlDatabase db, BookDataFilter filter);

    // Counts the selection and fixes its upper end (the largest BNO now in it). Call before pages.
    qint64 count();
    qint64 total() const { return m_total; }
    bool counted() const { return m_counted; }
    std::optional<qint64> upperBno() const { return m_upper; }

    // The count and selection statements as a person reads them, the values written in.
    QString countText() const;
    QString selectionText() const;

    // The next page of at most `rows` rows after the last one read; false when none is left.
    // A result that lacks builder columns throws BookDataColumnsMissing before any row is read.
    bool nextPage(int rows, QList<BookDataRow> &page);

    // The book-data row of largest BNO stored under any of the forms, or under a typed ISBN
    // (hyphens, spaces, full-width forms) whose match key is `key`: the table's typed ISBNs are read
    // once, at the first call that gives a key.
    std::optional<BookDataRow> latestForIsbn(const QStringList &forms, const QString &key = QString());
    // Reads the keys of book data typed other than as digits and X (one pass over BOOKDATA), which
    // latestForIsbn with a key otherwise reads at its first call: a caller that looks up under a
    // lock reads them before taking it.
    void loadTypedKeys();

    // The upload file names, newest upload first; rows without a name are left out.
    static QStringList uploadFiles(QSqlDatabase db);

private:
    QString where(bool paged) const;
    void bindFilter(SqlStatement &q) const;

    QSqlDatabase m_db;
    BookDataFilter m_filter;
    qint64 m_total = 0;
    std::optional<qint64> m_upper;
    std::optional<qint64> m_after;
    bool m_counted = false;
    std::optional<BookDataColumns> m_columns;
    std::optional<QHash<QString, qint64>> m_typedKeys; // match key -> largest BNO, typed ISBNs only
};

// The selection's result lacks columns the record builder reads.
class BookDataColumnsMissing : public std::runtime_error {
public:
    explicit BookDataColumnsMissing(QStringList names)
        : std::runtime_error("BOOKDATA lacks columns"), m_names(std::move(names)) {}
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
};

} // namespace mossbank
