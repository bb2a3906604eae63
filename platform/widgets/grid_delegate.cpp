/*
 * Chooses, fills, places and reads back the grid's cell editors, and lays the grid's colours over
 * the painted cells. For an edit, createEditor() picks the widget by the column's kind and the
 * cell's text, setEditorData() loads it and notes what a list or spin box opened with, and
 * setModelData() writes to the model only when that start has changed. Painting goes through
 * initStyleOption(), which finds its colours by taking the delegate's parent as the Grid.
 */
#include "platform/widgets/grid_delegate.h"

#include "platform/widgets/grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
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
    switch (columnEditor(index.column())) {
    case GridEditorKind::DropDownList: {
        auto *box = new QComboBox(parent);
        box->setEditable(false);
        box->addItems(columnItems(index.column()));
        return box;
    }
    case GridEditorKind::WholeNumber: {
        auto *line = new QLineEdit(parent);
        // An optional sign and up to ten digits. The cell keeps the text as typed, with no
        // conversion to a number, so an emptied box is accepted too.
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?\\d{0,10}")), line));
        return line;
    }
    case GridEditorKind::Spin: {
        auto *spin = new QSpinBox(parent);
        // A spin box would otherwise stop at 99; negative numbers cannot be entered.
        spin->setRange(0, std::numeric_limits<int>::max());
        return spin;
    }
    case GridEditorKind::Default:
    case GridEditorKind::MultiLine:
        break;
    }
    // Decided per cell: in a Default column, a cell that already holds a line break opens the
    // large box, while its neighbour gets a single line.
    if (isMultiLine(index) || columnEditor(index.column()) == GridEditorKind::MultiLine) {
        auto *edit = new QPlainTextEdit(parent);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab leaves the editor instead of putting a tab character into the text.
        edit->setTabChangesFocus(true);
        return edit;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setMaxLength(std::numeric_limits<int>::max()); // the default would cut at 32767
    return editor;
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Loading the text resets the modified flag and typing sets it, so opening a cell and leaving
    // it does not count as an edit.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && !line->isModified())
        return;
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor); edit && !edit->document()->isModified())
        return;
    // A list or spin box left as it opened writes nothing back either.
    if (editor->property("openedWith").isValid()) {
        QString now;
        if (auto *box = qobject_cast<QComboBox *>(editor))
            now = box->currentText();
        else if (auto *spin = qobject_cast<QSpinBox *>(editor))
            now = QString::number(spin->value());
        // Compared with what the editor showed, not with the cell. A cell "X" missing from the
        // list opens as no choice; left that way, both sides are empty and "X" stays.
        if (now == editor->property("openedWith").toString())
            return;
        model->setData(index, now, Qt::EditRole);
        return;
    }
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
    // At least 12 lines high and about 60 characters wide; a larger cell keeps its own size.
    rect.setHeight(std::max(rect.height(), editor->fontMetrics().lineSpacing() * MultiLineRows));
    rect.setWidth(std::max(rect.width(), editor->fontMetrics().averageCharWidth() * 60));
    if (const QWidget *area = editor->parentWidget()) {
        // In a view 300 high, a box of 200 opened at 180 would end at 379, so it moves up to cover
        // 100 to 299. One taller than the view is put at 0, which keeps its first line in sight.
        if (rect.bottom() > area->height())
            rect.moveBottom(std::max(rect.height() - 1, area->height() - 1));
        if (rect.right() > area->width())
            rect.moveRight(std::max(rect.width() - 1, area->width() - 1));
    }
    editor->setGeometry(rect);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // A text the list does not hold shows as no choice.
        box->setCurrentIndex(box->findText(text));
        editor->setProperty("openedWith", box->currentText());
        return;
    }
    if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        // Text that is no number reads as 0, and a negative one is raised to 0. The value is noted
        // after that, so a cell "abc" opens as 0 and keeps "abc" unless the number is changed.
        spin->setValue(text.trimmed().toInt());
        editor->setProperty("openedWith", QString::number(spin->value()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills the option from the model first; run later, it could overwrite the
    // colours set below.
    QStyledItemDelegate::initStyleOption(option, index);
    if (const auto *grid = qobject_cast<const Grid *>(parent())) {
        // The grid's row colour as the cell's background, the cell's own text colour over it.
        if (const QColor row = grid->rowColor(index.row() + 1); row.isValid())
            option->backgroundBrush = row;
        const QColor color = grid->cellTextColor(index.row() + 1, index.column());
        if (color.isValid()) {
            option->palette.setColor(QPalette::Text, color);
            // Selected cells are drawn with this palette entry, so the cell's colour also holds
            // under the selection.
            option->palette.setColor(QPalette::HighlightedText, color);
        }
    }
}

} // namespace mossbank
