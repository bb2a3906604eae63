#pragma once
// Cell editing in the record grid. A cell holding several lines (a record's MARC text) is edited
// in a multi-line box, and a long one is never cut by the line box's length limit; an editor
// the user did not change writes nothing back, so opening and leaving a cell never alters it.
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

namespace mossbank {

// The editor a column's cells open in.
enum class GridEditorKind {
    Default,      // a line (several lines: the multi-line box)
    DropDownList, // a fixed list of texts, set at run time (setColumnItems)
    WholeNumber,  // a line that takes only a whole number
    Spin,         // a spin box from 0
    MultiLine,    // long texts: always the multi-line box, one line or not
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

    // Per-column editors (logical column numbers).
    void setColumnEditor(int col, GridEditorKind kind) { m_kinds.insert(col, kind); }
    GridEditorKind columnEditor(int col) const { return m_kinds.value(col, GridEditorKind::Default); }
    // The texts a drop-down list column offers; replaces what it offered.
    void setColumnItems(int col, const QStringList &items) { m_items.insert(col, items); }
    QStringList columnItems(int col) const { return m_items.value(col); }
    // Columns of long texts that always edit in the multi-line box.
    void setMultiLineColumn(int col, bool on = true)
    {
        setColumnEditor(col, on ? GridEditorKind::MultiLine : GridEditorKind::Default);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QHash<int, GridEditorKind> m_kinds;
    QHash<int, QStringList> m_items;
};

} // namespace mossbank
