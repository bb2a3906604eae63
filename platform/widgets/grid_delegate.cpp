#include "platform/widgets/grid_delegate.h"

#include "platform/widgets/grid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>

namespace mossbank {

namespace {
constexpr int MultiLineRows = 12;

bool isMultiLine(const QModelIndex &index)
{
    const QString text = index.data(Qt::EditRole).toString();
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}
} // namespace

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (isMultiLine(index) || isMultiLineColumn(index.column())) {
        auto *edit = new QPlainTextEdit(parent);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setTabChangesFocus(true);
        return edit;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setMaxLength(std::numeric_limits<int>::max()); // the default would cut at 32767
    return editor;
}

void GridDelegate::setMultiLineColumn(int col, bool on)
{
    if (on)
        m_multiLineColumns.insert(col);
    else
        m_multiLineColumns.remove(col);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && !line->isModified())
        return;
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor); edit && !edit->document()->isModified())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (!qobject_cast<QPlainTextEdit *>(editor)) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // A row is one line high: the box for several lines opens downwards from the cell, within
    // the view.
    QRect rect = option.rect;
    rect.setHeight(std::max(rect.height(), editor->fontMetrics().lineSpacing() * MultiLineRows));
    rect.setWidth(std::max(rect.width(), editor->fontMetrics().averageCharWidth() * 60));
    if (const QWidget *area = editor->parentWidget()) {
        if (rect.bottom() > area->height())
            rect.moveBottom(std::max(rect.height() - 1, area->height() - 1));
        if (rect.right() > area->width())
            rect.moveRight(std::max(rect.width() - 1, area->width() - 1));
    }
    editor->setGeometry(rect);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (const auto *grid = qobject_cast<const Grid *>(parent()))
        if (const QColor color = grid->rowColor(index.row() + 1); color.isValid())
            option->backgroundBrush = color;
}

} // namespace mossbank
