#pragma once
// The selection rules of the ISBN batch page: which rows a choice of cbSelect ticks, worked out
// on the cell texts alone so the grid gets one bulk change.
#include <QString>
#include <vector>

namespace mossbank {

enum class MarcSelectionRule {
    All = 0,           // "전체행(ISBN)선택"
    Found = 1,         // "검색된행(ISBN)선택"
    NotFound = 2,      // "Not Search 행(ISBN)선택"
    FirstOfRun = 3,    // "중복되지않은 행(ISBN)선택"
    RestOfRun = 4,     // "중복된 행(ISBN) 중 첫번째행을제외한 나머지행 선택"
};

// One flag per data row (index 0 = row 1). `isbn(row)` and `searchIsbn(row)` give the cells of
// mgcIsbn and mgcSearchIsbn of grid row `row` (1 upward). Runs of one searched ISBN are looked
// for among the found rows only: a not-found row between two found rows of one searched ISBN
// does not break their run.
template <class IsbnOf, class SearchIsbnOf>
std::vector<quint8> marcSelectionTicks(MarcSelectionRule rule, int rows, IsbnOf isbn, SearchIsbnOf searchIsbn)
{
    std::vector<quint8> ticks(std::size_t(std::max(rows, 0)), 0);
    QString previous;
    for (int row = 1; row <= rows; ++row) {
        const bool found = !isbn(row).trimmed().isEmpty();
        bool tick = false;
        switch (rule) {
        case MarcSelectionRule::All: tick = true; break;
        case MarcSelectionRule::Found: tick = found; break;
        case MarcSelectionRule::NotFound: tick = !found; break;
        case MarcSelectionRule::FirstOfRun:
        case MarcSelectionRule::RestOfRun:
            if (found) {
                const QString searched = searchIsbn(row).trimmed();
                const bool same = searched == previous;
                tick = rule == MarcSelectionRule::FirstOfRun ? !same : same;
                previous = searched;
            }
            break;
        }
        ticks[std::size_t(row - 1)] = tick ? 1 : 0;
    }
    return ticks;
}

} // namespace mossbank
