#pragma once
// Column filters of a grid: each column may offer a list of texts; the header's context menu for
// that column offers "(All)", the list and "[Custom]" (a condition typed into the "Set filter"
// box). Rows that do not satisfy every active filter are hidden, and hidden rows are not acted on:
// visibleCheckedRows() is what the buttons work on.
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace mossbank {

class Grid;

class GridFilter : public QObject {
    Q_OBJECT
public:
    static inline const QString kAll = QStringLiteral("(All)");
    static inline const QString kCustom = QStringLiteral("[Custom]");

    explicit GridFilter(Grid *grid);

    // The texts the column's filter offers; a column without a list offers none.
    void setFilterList(int col, const QStringList &items) { m_lists.insert(col, items); }
    QStringList filterList(int col) const { return m_lists.value(col); }
    // What the column's menu shows: "(All)", the list, "[Custom]".
    QStringList menuEntries(int col) const;
    // One entry of the menu chosen: "(All)" clears, "[Custom]" asks for a condition (Cancel
    // changes nothing), a list text filters on it.
    void choose(int col, const QString &entry);

    // The column's condition ("" none) and applying it.
    QString condition(int col) const { return m_conditions.value(col); }
    void setCondition(int col, const QString &condition);
    void clearAll();
    // Hides the rows that fail a condition, shows the others (run again after a load).
    void apply();

    bool isHidden(int row) const;
    QList<int> visibleCheckedRows() const;
    int visibleRows() const;

private:
    void showMenu(int col);

    Grid *m_grid;
    QHash<int, QStringList> m_lists;
    QHash<int, QString> m_conditions;
    QSet<int> m_exact; // columns filtered on a list text
};

} // namespace mossbank
