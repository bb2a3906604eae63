#pragma once
// NOT_SEARCHTOLBRIN: search terms an earlier search did not find (filled outside this program).
// Loading takes every row, in loading order, and marks it; deleting removes the marked rows.
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace mossbank {

class NotFoundTermStore {
public:
    explicit NotFoundTermStore(QSqlDatabase db) : m_db(std::move(db)) {}
    // The row count, for the progress bar's range (rows may come and go before the load reads them).
    int count() const;
    // Every term (KEYWORD's bytes as UTF-8; bad bytes become U+FFFD), each row marked "y" as it is
    // read; `progress(loaded)` after each row. Reads to the end of the select, whatever count() said.
    QStringList loadAndMark(const std::function<void(int)> &progress = {});
    // Removes the marked rows (also those another user loaded); the number removed.
    int deleteMarked();
private:
    QSqlDatabase m_db;
};

} // namespace mossbank
