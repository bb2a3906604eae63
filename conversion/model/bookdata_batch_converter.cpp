#include "conversion/model/bookdata_batch_converter.h"

#include "core/isbn.h"
#include "marclist/model/isbn_weights.h"
#include "marclist/model/marc_text_numbering.h"
#include "marclist/model/marc_text_store.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"

#include <QSet>
#include <algorithm>

namespace mossbank {

using namespace bookdata;

namespace {

QString reasonOf(const std::exception &e)
{
    if (const auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

} // namespace

BookDataBatchConverter::BookDataBatchConverter(QSqlDatabase db, BatchConvertOptions options)
    : m_db(std::move(db)), m_options(std::move(options)), m_builder(m_options.builder)
{
}

bool BookDataBatchConverter::lost(const std::exception &e)
{
    if (dynamic_cast<const SqlLockTimeout *>(&e))
        return true;
    if (const auto *sql = dynamic_cast<const SqlError *>(&e)) {
        switch (sql->code()) {
        case 2002: case 2003: case 2006: case 2013: case 2055: case 4031:
            return true;
        default:
            break;
        }
    }
    if (!m_db.isOpen())
        return true;
    // A refused row leaves the session usable; a server gone does not answer.
    try {
        SqlStatement::run(m_db, QStringLiteral("select 1"));
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

int BookDataBatchConverter::writeBatch(QList<Pending> &rows, int first, int last, BatchConvertResult &result)
{
    SqlNamedLock lock(m_db, lockName(), m_lockSeconds);
    QSet<QString> insertedHere;
    QList<int> inserts, updates;
    QList<std::pair<qint64, ConvertFailure>> skippedHere;
    int end = first;
    int statements = 0;
    const auto converted = [&](int i) -> const BookDataConvertedRow & {
        Pending &p = rows[i];
        if (!p.converted)
            p.converted = BookDataConvertedRow::convert(p.row, m_builder);
        return *p.converted;
    };
    MarcTextNumbering::run(
        m_db,
        [&](MarcTextNumbering &numbering) {
            // A redone attempt decides afresh.
            insertedHere.clear();
            inserts.clear();
            updates.clear();
            skippedHere.clear();
            end = first;
            statements = 0;
            MarcTextStore store(m_db);

            // The server weighs each of the batch's texts under the ISBN column's collation and says
            // which it holds: the batch groups and matches by those weights, so two texts are one book
            // here exactly when they are one in the column.
            IsbnWeights weights;
            // The keys are weighed: an insert's is kept for the run's later batches.
            for (int i = first; i < last; ++i) {
                weights.ask(rows.at(i).forms);
                weights.ask({rows.at(i).key}, true);
            }
            weights.read(store, QString(), m_collation);
            ++statements;
            QSet<QString> present = weights.stored();

            // Decided in row order; a row that would overwrite a record this batch inserts ends the
            // batch before it, so the next batch reads that record as stored. The store is asked for
            // a row's forms and holds each record under its ISBN match key, so the batch keeps just
            // that of its inserts: where a batch ends, or a killed run's rerun begins, then never
            // changes what is stored (a wrong check digit's two forms are not each other's).
            for (int i = first; i < last; ++i) {
                const QStringList &forms = rows.at(i).forms;
                if (!weights.anyIn(forms, present)) {
                    inserts << i;
                    const QString &asStored = weights.weightOf(rows.at(i).key);
                    present.insert(asStored);
                    insertedHere.insert(asStored);
                } else if (m_options.overwrite) {
                    if (weights.anyIn(forms, insertedHere))
                        break;
                    updates << i;
                } else {
                    const BookDataRow &row = rows.at(i).row;
                    const bool thisRun = weights.anyIn(forms, insertedHere) || weights.anyIn(forms, m_insertedThisRun);
                    skippedHere.append({rows.at(i).index,
                                        {row[BNO], trimmedValue(row[T_020_A_ISBN]),
                                         thisRun ? convert_reason::thisRun() : convert_reason::stored()}});
                }
                end = i + 1;
            }

            const QString regDate = dayStamp(m_options.builder.now());
            if (!inserts.isEmpty()) {
                QList<MarcTextValues> values;
                QStringList etc;
                for (int i : inserts) {
                    values << converted(i).values;
                    etc << converted(i).isbnEtc;
                }
                const qint64 firstNo = numbering.take(inserts.size());
                statements += 1 + store.insertBookDataRows(firstNo, values, etc, regDate);
            }
            for (int i : updates) {
                // The row's forms, the text as written among them: a record stored under it before
                // is overwritten, not stored again.
                store.overwriteIsbnForms(rows.at(i).forms, converted(i).values, regDate);
                ++statements;
            }
        },
        m_lockSeconds);
    m_insertedThisRun.unite(insertedHere);
    m_skipped.append(skippedHere);
    for (const QList<int> &written : {inserts, updates}) {
        for (int i : written) {
            const BookDataConvertedRow &c = converted(i);
            if (!c.isoExcess.isEmpty())
                result.tooLong.append({rows.at(i).row[BNO], c.values.isbn, c.isoExcess});
        }
    }
    result.inserted += inserts.size();
    result.updated += updates.size();
    result.written += inserts.size() + updates.size();
    result.statements += statements;
    return end - first;
}

void BookDataBatchConverter::commit(QList<Pending> &pending, BatchConvertResult &result)
{
    int pos = 0;
    while (pos < pending.size()) {
        const int last = int(std::min<qsizetype>(pending.size(), pos + m_batchRows));
        try {
            pos += writeBatch(pending, pos, last, result);
        } catch (const std::exception &e) {
            if (lost(e))
                throw;
            // Row by row: the failing rows are named, the others stand.
            for (int i = pos; i < last; ++i) {
                try {
                    writeBatch(pending, i, i + 1, result);
                } catch (const std::exception &rowError) {
                    if (lost(rowError))
                        throw;
                    const BookDataRow &row = pending.at(i).row;
                    result.failures.append({row[BNO], trimmedValue(row[T_020_A_ISBN]), reasonOf(rowError)});
                }
            }
            pos = last;
        }
    }
    pending.clear();
}

BatchConvertResult &BookDataBatchConverter::finished(BatchConvertResult &result)
{
    // The rows without an ISBN are known when read, the stored ones at their batch's commit.
    std::stable_sort(m_skipped.begin(), m_skipped.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &s : m_skipped)
        result.skipped.append(s.second);
    m_skipped.clear();
    return result;
}

BatchConvertResult BookDataBatchConverter::run(BookDataSelection &selection)
{
    BatchConvertResult result;
    m_insertedThisRun.clear();
    m_skipped.clear();
    if (!selection.counted())
        selection.count();
    try {
        // Not under the lock: a row an older writer stored under another text of the book is met.
        m_older = OlderIsbnTexts::read(m_db);
        m_collation = MarcTextStore(m_db).isbnCollation();
    } catch (const std::exception &e) {
        result.failed = true;
        result.error = reasonOf(e);
        return finished(result);
    }
    result.total = selection.total();
    const qint64 skip = std::max(0, m_options.skip);
    QList<Pending> pending;
    QList<BookDataRow> page;
    try {
        while (selection.nextPage(m_batchRows, page)) {
            for (const BookDataRow &row : page) {
                ++result.visited;
                result.lastNo = row[BNO];
                if (result.visited > skip) {
                    const QString isbn = trimmedValue(row[T_020_A_ISBN]);
                    // A text without an ISBN ("0", "ISBN미상", "없음") is no key: as one it would make
                    // every such book one record.
                    const QString key = IsbnMatchKey(isbn);
                    if (key.isEmpty())
                        m_skipped.append({result.visited, {row[BNO], isbn, convert_reason::noIsbn()}});
                    else
                        pending.append({row, m_older.with(BookDataConvertedRow::lookupFormsOf(isbn), key), key,
                                        std::nullopt, result.visited});
                } else {
                    ++result.skipCounted;
                }
                if (pending.size() >= m_batchRows) {
                    commit(pending, result);
                    result.lastCommitted = result.lastNo;
                }
                if (m_progress)
                    m_progress(result);
                if (m_stopAsked && m_stopAsked()) {
                    commit(pending, result);
                    result.lastCommitted = result.lastNo;
                    result.stopped = true;
                    if (m_progress)
                        m_progress(result);
                    return finished(result);
                }
            }
        }
        commit(pending, result);
        result.lastCommitted = result.lastNo;
    } catch (const BookDataColumnsMissing &) {
        throw;
    } catch (const std::exception &e) {
        result.failed = true;
        result.error = reasonOf(e);
    }
    if (m_progress)
        m_progress(result);
    return finished(result);
}

BatchConvertResult BookDataBatchConverter::matchRegistered(const QString &fromDay, const QString &toDay,
                                                           const QString &gubun)
{
    BatchConvertResult result;
    try {
        MarcTextStore store(m_db);
        // Each record's digest is read with its row: a record another user edits while the run goes
        // on is left and named, never rewritten unseen.
        const QList<RegisteredRow> rows = store.unownedRegistered(fromDay, toDay, gubun);
        result.total = rows.size();
        BookDataSelection books(m_db, BookDataFilter{});
        // Not under the lock: other users' conversions do not wait on this pass.
        if (!rows.isEmpty())
            books.loadTypedKeys();
        for (int first = 0; first < rows.size(); first += m_batchRows) {
            const int last = int(std::min<qsizetype>(rows.size(), first + m_batchRows));
            SqlNamedLock lock(m_db, lockName(), m_lockSeconds);
            SqlTransaction t(m_db);
            qint64 written = 0;
            QList<ConvertFailure> skipped, tooLong;
            for (int i = first; i < last; ++i) {
                const QString isbn = trimmedValue(rows.at(i).isbn);
                const QString no = QString::number(rows.at(i).no);
                const QString key = IsbnMatchKey(isbn);
                if (key.isEmpty()) {
                    skipped.append({QString(), isbn, convert_reason::noIsbn(), no});
                    continue;
                }
                // Book data typed with hyphens or spaces is found by the record's key as well.
                const std::optional<BookDataRow> book = books.latestForIsbn(BookDataConvertedRow::lookupFormsOf(isbn), key);
                if (!book) {
                    skipped.append({QString(), isbn, convert_reason::noBookData(), no});
                    continue;
                }
                const BookDataConvertedRow c = BookDataConvertedRow::convert(*book, m_builder);
                const int n = store.overwriteUnowned(rows.at(i), c.values, c.regDate);
                written += n;
                if (n == 0) {
                    // Still unowned under the ISBN read: only its record changed.
                    const std::optional<RegisteredRow> now = store.unownedRow(rows.at(i).no);
                    const bool edited = now && now->isbn == rows.at(i).isbn;
                    skipped.append({(*book)[BNO], isbn,
                                    edited ? convert_reason::editedMeanwhile() : convert_reason::changedMeanwhile(), no});
                }
                if (n > 0 && !c.isoExcess.isEmpty())
                    tooLong.append({(*book)[BNO], isbn, c.isoExcess, no});
            }
            t.commit();
            result.skipped.append(skipped);
            result.tooLong.append(tooLong);
            result.visited = last;
            result.written += written;
            result.updated += written;
            result.lastCommitted = QString::number(rows.at(last - 1).no);
            if (m_progress)
                m_progress(result);
            if (m_stopAsked && m_stopAsked()) {
                result.stopped = true;
                return result;
            }
        }
    } catch (const std::exception &e) {
        result.failed = true;
        result.error = reasonOf(e);
    }
    return result;
}

} // namespace mossbank
