#pragma once
// Book-data rows into the shared MARC store, in batches. Each batch is one transaction of
// MarcTextNumbering, under the named lock "mossbank.convert" and then the numbering's own: both
// ISBN forms of the batch's rows are looked up once (every company's records), the rows decided in
// order as one-at-a-time would decide them, the new records numbered from the largest NO and sent
// as multi-row inserts, the overwrites as bound updates. A write conflict (1062, 1213) redoes the
// batch after a wait; a batch
// that fails otherwise is rolled back and redone row by row, so each failing row is named and the
// others stand. A lost server ends the run with the batch in flight rolled back. Widget-free.
#include "conversion/model/bookdata_converted_row.h"
#include "conversion/model/bookdata_selection.h"
#include "conversion/model/record_builder_frame.h"
#include "marclist/model/older_isbn_texts.h"
#include "platform/column_collation.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace mossbank {

struct BatchConvertOptions {
    BuilderOptions builder;
    bool overwrite = false; // a stored record of the same ISBN is overwritten (every company's)
    int skip = 0;           // leading rows visited but not converted (below 0 counts as 0)
};

// A row the store refused, a row left without a record, or a stored record an exchange file
// cannot hold.
struct ConvertFailure {
    QString bno, isbn, reason;
    QString no; // the stored record's number, in the data match ("" otherwise)
};

// Why a row got no record.
namespace convert_reason {
inline QString noIsbn() { return QStringLiteral("ISBN 없음"); }
inline QString stored() { return QStringLiteral("같은 ISBN의 마크가 이미 있음"); }
inline QString thisRun() { return QStringLiteral("이번 변환에서 같은 ISBN을 이미 변환함"); }
inline QString noBookData() { return QStringLiteral("같은 ISBN의 책 자료 없음"); }
// The data match's record got another ISBN (or was deleted or given an owner) after the run read it.
inline QString changedMeanwhile() { return QStringLiteral("다른 사용자가 ISBN을 바꾸었거나 지운 마크"); }
// The data match's record was edited (same ISBN, another record) after the run read it.
inline QString editedMeanwhile() { return QStringLiteral("다른 사용자가 수정한 마크"); }
} // namespace convert_reason

struct BatchConvertResult {
    qint64 total = 0;       // the selection's count
    qint64 visited = 0;     // rows visited, skipped ones included
    qint64 written = 0;     // records inserted or overwritten
    qint64 inserted = 0, updated = 0;
    QString lastNo;         // largest BNO visited; empty when no row was visited
    QString lastCommitted;  // largest BNO whose batch is committed
    QList<ConvertFailure> failures;
    QList<ConvertFailure> skipped;  // rows after the skip count left without a record, in row order
    QList<ConvertFailure> tooLong;  // records stored that no ISO 2709 exchange record can hold
    qint64 skipCounted = 0;         // rows left by the skip count
    int statements = 0;     // statements sent to the store
    bool stopped = false;   // a stop was asked: ended after the batch in flight
    bool failed = false;    // an error ended the run: the batch in flight rolled back
    QString error;
};

class BookDataBatchConverter {
public:
    static constexpr int kBatchRows = 300;
    static QString lockName() { return QStringLiteral("mossbank.convert"); }

    BookDataBatchConverter(QSqlDatabase db, BatchConvertOptions options);

    void setBatchRows(int rows) { m_batchRows = qMax(1, rows); }
    void setLockSeconds(int seconds) { m_lockSeconds = seconds; }
    // After each row visited and each batch committed (the caller paces its display).
    void setProgress(std::function<void(const BatchConvertResult &)> progress) { m_progress = std::move(progress); }
    // Asked after each row: true ends the run once the batch in flight is committed.
    void setStopAsked(std::function<bool()> stopAsked) { m_stopAsked = std::move(stopAsked); }

    // Converts the selection (counted here unless counted before). Throws BookDataColumnsMissing
    // before anything is written when the table lacks builder columns.
    BatchConvertResult run(BookDataSelection &selection);

    // Every unowned record registered from `fromDay` to `toDay` (kind `gubun`, all when empty)
    // rewritten by its number from the book-data row of largest BNO under its ISBN's forms. As in
    // a conversion, a record left as it was (no ISBN, "0", no book data) is named in `skipped`,
    // and a rewritten one no exchange file can hold in `tooLong`.
    BatchConvertResult matchRegistered(const QString &fromDay, const QString &toDay, const QString &gubun);

private:
    struct Pending {
        BookDataRow row;
        QStringList forms; // lookup forms, the key among them
        QString key;       // what an insert stores
        std::optional<BookDataConvertedRow> converted; // built when the row is written
        qint64 index = 0;  // the row's place in the run (its skip entry sorts by it)
    };
    // Writes the rows (all of them, in as many transactions as the decisions need).
    void commit(QList<Pending> &pending, BatchConvertResult &result);
    // One transaction over a prefix of `rows`; returns how many rows it took.
    int writeBatch(QList<Pending> &rows, int first, int last, BatchConvertResult &result);
    bool lost(const std::exception &e);
    // Hands the skipped rows over in row order.
    BatchConvertResult &finished(BatchConvertResult &result);

    QSqlDatabase m_db;
    BatchConvertOptions m_options;
    BookDataMarcBuilder m_builder;
    int m_batchRows = kBatchRows;
    int m_lockSeconds = 30;
    std::function<void(const BatchConvertResult &)> m_progress;
    std::function<bool()> m_stopAsked;
    QSet<QString> m_insertedThisRun; // weights of the ISBNs this run's committed inserts stored
    OlderIsbnTexts m_older;          // stored texts of a book other than its key, read as a run starts
    ColumnCollation m_collation;     // the ISBN column's, read as a run starts
    QList<std::pair<qint64, ConvertFailure>> m_skipped; // by row index, sorted into the result
};

} // namespace mossbank
