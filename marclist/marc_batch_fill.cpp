#include "marclist/marc_batch_fill.h"

#include "core/isbn.h"
#include "marclist/model/store_search.h"

namespace mossbank {

MarcGridSource MarcStoreRowSource(const MarcTextRow &r, int no, const QString &searched)
{
    MarcGridSource s;
    s.no = QString::number(no);
    s.sno = QString::number(r.no);
    s.isbn = r.isbn;
    s.searchIsbn = searched;
    s.title = r.title;
    s.author = r.author;
    s.publisher = r.publisher;
    s.pubYear = r.pubYear;
    s.origin = r.gubun;
    return s;
}

void FillMarcBatchSearch(MarcTextStore &store, const QStringList &isbns, const QString &company, int colCount,
                         int firstNo, int chunkRows, const std::function<void(MarcBatchChunk &&)> &take)
{
    QList<QStringList> forms;
    forms.reserve(isbns.size());
    for (const QString &t : isbns)
        forms << isbnForms(t);

    MarcBatchChunk chunk(colCount, chunkRows);
    int no = firstNo;   // the next row's running number
    int next = 0;       // the next list entry not yet given a row
    int lastFound = -1; // the entry of the last found row
    int found = 0, filled = 0;
    const auto flush = [&] {
        chunk.found = found;
        chunk.filled = filled;
        take(std::move(chunk));
        chunk = MarcBatchChunk(colCount, chunkRows);
    };
    const auto notFoundRow = [&](int entry) {
        const int r = chunk.rows.addRow();
        chunk.rows.setCell(mgcNo, r, QString::number(no++));
        chunk.rows.setCell(mgcSearchIsbn, r, isbns.at(entry));
        chunk.marcs << QString();
        chunk.notFound << isbns.at(entry);
        if (chunk.rows.size() >= chunkRows)
            flush();
    };
    try {
        store.searchIsbnForms(forms, company, [&](int entry, MarcTextRow &&row) {
            while (next < entry)
                notFoundRow(next++);
            if (entry != lastFound) {
                ++found;
                lastFound = entry;
                next = entry + 1;
            }
            FillMarcGridRow(chunk.rows, chunk.rows.size() + 1, row.marc, MarcStoreRowSource(row, no++, isbns.at(entry)));
            chunk.marcs << row.marc;
            ++filled;
            if (chunk.rows.size() >= chunkRows)
                flush();
        });
        while (next < isbns.size())
            notFoundRow(next++);
        flush();
    } catch (...) {
        flush(); // the rows found so far stay
        throw;
    }
}

} // namespace mossbank
