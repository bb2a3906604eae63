#pragma once
// The duplicate check of an ISBN list against the book data: which texts a sheet's ISBN cell is
// looked for by, and where each row lands among the found and the not-found rows.
#include <QString>

#include <optional>

namespace mossbank {

struct IsbnDupKeys {
    QString isbn;  // the cell's ISBN match key (IsbnMatchKey)
    QString other; // the key's other form, or "" when it has none
};

class IsbnDupSearch {
public:
    // Nothing for a cell whose key is empty (blank, or "0"): it would match every book. The other
    // form comes from a key of ten or thirteen characters only, and never a failed conversion's "0".
    static std::optional<IsbnDupKeys> keys(const QString &cell);

    // The row (from 1) of its result grid that the next found or not-found row goes to.
    int place(bool found) { return found ? ++m_found : ++m_notFound; }
    int foundCount() const { return m_found; }
    int notFoundCount() const { return m_notFound; }

private:
    int m_found = 0;
    int m_notFound = 0;
};

} // namespace mossbank
