/*
 * Runs the author mark lookup for one row per call and turns its status into new record text, a
 * gathered failure or an exception that stops the batch.
 */
#include "marclist/model/batch_author_marks.h"

#include "marclist/model/marc_grid_columns.h"

namespace mossbank {

BatchAuthorMarks::BatchAuthorMarks(AuthorCodeSource &source, int tableIndex, int syllableChoice)
    : m_source(source), m_table(tableIndex)
{
    m_options.form = AuthorMarkForm::List;
    m_options.syllableChoice = syllableChoice;
}

void BatchAuthorMarks::apply(BatchItem &item)
{
    // Counted before the lookup, so rows that succeed or yield no mark take a place too: a failure
    // in the third row without a "no" is reported as "3".
    ++m_row;
    const AuthorMarkResult r = MakeAuthorMark(m_source, item.text, m_table, m_options);
    switch (r.status) {
    case AuthorMarkStatus::Made:
        item.text = r.marcText;
        item.cellWrites.append({mgcAuthorMark, r.mark});
        item.changed = true;
        return;
    case AuthorMarkStatus::NoMark:
        return;
    case AuthorMarkStatus::NoAuthorName:
    case AuthorMarkStatus::LookupFailed:
        m_failures.add(r.message, item.cells.value(0).trimmed().isEmpty() ? QString::number(m_row)
                                                                           : item.cells.value(0).trimmed());
        return;
    case AuthorMarkStatus::Error:
        throw AuthorMarkError(r.message);
    }
}

} // namespace mossbank
