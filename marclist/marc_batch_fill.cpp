#include "marclist/marc_batch_fill.h"

#include "core/isbn.h"
#include "marclist/model/older_isbn_texts.h"
#include "marclist/model/store_search.h"
#include "platform/ordered_work.h"

#include <optional>
#include <thread>
#include <vector>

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

namespace {

// One grid row to make: a stored record an entry found, or an entry found nowhere (no record).
struct BatchItem {
    int entry = 0;
    std::optional<MarcTextRow> row;
};

// The rows of items [from, to), numbered from `no`, as the window shows them.
MarcBatchChunk makeChunk(const QStringList &isbns, std::vector<BatchItem> &items, int from, int to, int no, int colCount,
                         int chunkRows)
{
    MarcBatchChunk chunk(colCount, chunkRows);
    for (int i = from; i < to; ++i) {
        BatchItem &item = items[std::size_t(i)];
        if (item.row) {
            FillMarcGridRow(chunk.rows, chunk.rows.size() + 1, item.row->marc, MarcStoreRowSource(*item.row, no++, isbns.at(item.entry)));
            chunk.marcs << item.row->marc;
            item.row.reset(); // its memory goes back as the rows are made
        } else {
            const int r = chunk.rows.addRow();
            chunk.rows.setCell(mgcNo, r, QString::number(no++));
            chunk.rows.setCell(mgcSearchIsbn, r, isbns.at(item.entry));
            chunk.marcs << QString();
            chunk.notFound << isbns.at(item.entry);
        }
    }
    chunk.rows.pack(); // the caller then only copies the rows
    return chunk;
}

} // namespace

void FillMarcBatchSearch(MarcTextStore &store, const QStringList &isbns, const QString &company, int colCount,
                         int firstNo, int chunkRows, const std::function<void(MarcBatchChunk &&)> &take)
{
    chunkRows = qMax(1, chunkRows);
    // A book an older version stored as "978-89-…" or "…(pbk.)" is found, not listed as missing.
    const OlderIsbnTexts older = OlderIsbnTexts::read(store.database());
    QList<QStringList> forms;
    forms.reserve(isbns.size());
    for (const QString &t : isbns)
        forms << older.lookupForms(t);

    // The rows in list order first, with the found and filled counts after each; cutting the
    // records into cells, most of the time, is then done block by block on helper threads.
    std::vector<BatchItem> items;
    std::vector<std::pair<int, int>> counts; // found, filled after each item
    int next = 0;       // the next list entry not yet given a row
    int lastFound = -1; // the entry of the last found row
    int found = 0, filled = 0;
    const auto add = [&](int entry, std::optional<MarcTextRow> row) {
        if (row)
            ++filled;
        items.push_back({entry, std::move(row)});
        counts.emplace_back(found, filled);
    };
    std::exception_ptr failed;
    try {
        store.searchIsbnForms(forms, company, [&](int entry, MarcTextRow &&row) {
            while (next < entry)
                add(next++, std::nullopt);
            if (entry != lastFound) {
                ++found;
                lastFound = entry;
                next = entry + 1;
            }
            add(entry, std::move(row));
        });
        while (next < isbns.size())
            add(next++, std::nullopt);
    } catch (...) {
        failed = std::current_exception(); // the rows found so far are still handed over
    }

    // A chunk every `chunkRows` rows and one more after them (empty when they fill the last).
    const int total = int(items.size());
    const int chunks = total / chunkRows + 1;
    const auto finish = [&](MarcBatchChunk &chunk, int c) {
        const int last = qMin(total, (c + 1) * chunkRows) - 1;
        chunk.found = last >= 0 ? counts[std::size_t(last)].first : 0;
        chunk.filled = last >= 0 ? counts[std::size_t(last)].second : 0;
    };
    const auto make = [&](int c) {
        const int from = c * chunkRows, to = qMin(total, from + chunkRows);
        MarcBatchChunk chunk = makeChunk(isbns, items, from, to, firstNo + from, colCount, chunkRows);
        finish(chunk, c);
        return chunk;
    };
    const int helpers = qBound(0, int(std::thread::hardware_concurrency()) - 1, qMin(3, chunks - 1));
    runInOrder<MarcBatchChunk>(chunks, helpers, chunks, make, [&](MarcBatchChunk &&chunk) {
        take(std::move(chunk));
        return true;
    });
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace mossbank
