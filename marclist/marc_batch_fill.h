#pragma once
// The batch ISBN search's rows, made away from any window: one row per stored record an entry of
// the list finds (an entry may find several), one row per entry found nowhere, in list order,
// handed over in chunks so that a window shows them as they come.
#include "marclist/marc_grid_row.h"
#include "marclist/model/marc_text_store.h"
#include "platform/grid_model.h"

#include <functional>

namespace mossbank {

// The grid values a stored row gives: `no` is the running number, `searched` the list entry.
MarcGridSource MarcStoreRowSource(const MarcTextRow &row, int no, const QString &searched);

struct MarcBatchChunk {
    GridChunk rows;
    QStringList marcs;    // each row's stored text ("" for a row of an entry found nowhere)
    QStringList notFound; // the entries found nowhere, as listed
    int found = 0;        // entries found so far (all chunks)
    int filled = 0;       // record rows so far (all chunks)

    explicit MarcBatchChunk(int colCount, int reserveRows) : rows(colCount, reserveRows) {}
};

// Searches every entry of `isbns` (in all its forms) and calls `take` with each chunk of at most
// `chunkRows` rows, in list order, on the calling thread (the records are cut into cells on helper
// threads); the rows are numbered (mgcNo) from `firstNo`. Rows made before a store error are
// still handed over; the error then goes on to the caller.
void FillMarcBatchSearch(MarcTextStore &store, const QStringList &isbns, const QString &company, int colCount,
                         int firstNo, int chunkRows, const std::function<void(MarcBatchChunk &&)> &take);

} // namespace mossbank
