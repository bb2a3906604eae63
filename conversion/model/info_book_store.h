#pragma once
// Every statement on INFO_BOOK: the two searches of the individual creation window (a count and
// the grid's rows) and the read of one row for the builder. Values are always bound; an ISBN list
// goes in batches of bound names, so any number of lines makes a statement of bounded size.
#include "marclist/model/older_isbn_texts.h"
#include "conversion/model/info_book_record_builder.h"
#include "platform/grid_model.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>
#include <optional>

namespace mossbank {

// The book-data grid's columns: "Sn" (row number), then the row's columns in this order.
enum InfoBookGridColumn {
    kIbSn, kIbIbno, kIbGubun, kIbIsbn, kIbTitle, kIbAuthor, kIbPublisher, kIbPubYear, kIbPubDate, kIbItitle,
    kInfoBookGridColumns
};
QStringList infoBookGridTitles();

// The kind box: item text to kind code, in box order ("국내도서" first).
struct InfoBookKind {
    QString text;
    QString code;
};
const QList<InfoBookKind> &infoBookKinds();

struct InfoBookSearch {
    qint64 count = 0;      // the count statement's answer
    GridChunk rows{kInfoBookGridColumns};
};

class InfoBookStore {
public:
    static constexpr int kIsbnBatch = 200;

    explicit InfoBookStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Rows of the kind registered from `from` (its whole day) to `to` (its whole day), by IBNO.
    InfoBookSearch searchByDate(const QString &kindCode, const QDate &from, const QDate &to) const;
    // Rows whose ISBN is one of `isbns` (already both forms), by IBNO; repeats are looked for once.
    InfoBookSearch searchByIsbns(const QStringList &isbns) const;
    // The whole row of that number; nullopt when it is gone.
    std::optional<InfoBookRow> row(qint64 ibno) const;

private:
    QSqlDatabase m_db;
};

class SqlStatement;

// The count of INFO_BOOK rows whose ISBN begins with a text, or with either of two texts: the
// duplicate check of an ISBN list. The texts are bound LIKE-escaped, so "%" and "_" match only
// themselves; each of the two statements is made once and run for every row of a list.
class InfoBookIsbnPrefixCount {
public:
    explicit InfoBookIsbnPrefixCount(QSqlDatabase db);
    ~InfoBookIsbnPrefixCount();

    // `other` empty: the first condition alone. A book none of whose rows begins with either is
    // still found under an older text of its key `isbn` ("978-89-…", "ISBN978…"), read once.
    qint64 count(const QString &isbn, const QString &other = QString());

private:
    QSqlDatabase m_db;
    std::optional<OlderIsbnTexts> m_older;
    std::unique_ptr<SqlStatement> m_one;
    std::unique_ptr<SqlStatement> m_both;
};

} // namespace mossbank
