#pragma once
// Several statements as one unit on a connection: read committed, rolled back and rethrown on any
// exception. Transactions do not nest, and no events are processed while one is open.
#include <QSqlDatabase>
#include <exception>
#include <utility>

namespace mossbank {

class SqlTransaction {
public:
    explicit SqlTransaction(QSqlDatabase db);
    ~SqlTransaction(); // rolls back when not committed
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    void commit();
    void rollback();

    // True while a transaction is open on this thread; event loops must not run then.
    static bool active();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

// Runs `work` inside a transaction: commit when it returns, roll back and rethrow when it throws.
template <class F>
decltype(auto) inTransaction(QSqlDatabase db, F &&work)
{
    SqlTransaction t(db);
    if constexpr (std::is_void_v<decltype(work())>) {
        std::forward<F>(work)();
        t.commit();
    } else {
        auto result = std::forward<F>(work)();
        t.commit();
        return result;
    }
}

} // namespace mossbank
