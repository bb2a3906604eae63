#pragma once
// Cell editing in the record grid. A cell holding several lines (a record's MARC text) is edited
// in a multi-line box, and a long one is never cut by the line box's length limit; an editor
// the user did not change writes nothing back, so opening and leaving a cell never alters it.
#include <QSet>
#include <QStyledItemDelegate>

namespace mossbank {

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Columns of long texts that always edit in the multi-line box, one line or not.
    void setMultiLineColumn(int col, bool on = true);
    bool isMultiLineColumn(int col) const { return m_multiLineColumns.contains(col); }

protected:
    // The grid's row colour as the cell's background.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QSet<int> m_multiLineColumns;
};

} // namespace mossbank
