/*
 * Looks up headings as the user types and hands a picked subject to the owner. A change in the
 * search box runs search(), which maps the field choice to a column, queries DdcLcTable over the
 * connection from the database callback, and rebuilds the grid. A double-click then reads the
 * grid's current row through currentSubject() and emits subjectChosen. open() feeds text into the
 * same path from outside, and the panel filters its own events so it can be dragged.
 * insertSubjectLine() needs no panel: it works a subject into memo text.
 */
#include "marclist/ddc_lc_panel.h"

#include "core/marc_line_sort.h"
#include "core/marc_text_lines.h"
#include "marclist/model/ddc_lc_table.h"
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace mossbank {

DdcLcPanel::DdcLcPanel(const Names &names, std::function<QSqlDatabase()> database, QWidget *parent)
    : QFrame(parent), m_database(std::move(database))
{
    setObjectName(names.panel);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    resize(620, 380);

    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(QStringLiteral("DDC/LC Subject Heading"), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on the title drags the panel
    layout->addWidget(m_title);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("검색대상"), this);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    m_field = new QComboBox(this);
    m_field->setObjectName(names.fieldChoice);
    m_field->setEditable(true);
    m_field->addItems({QStringLiteral("DDC"), QStringLiteral("LC"), QStringLiteral("Subject")});
    m_field->setCurrentIndex(0);
    row->addWidget(m_field);
    m_search = new QLineEdit(this);
    m_search->setObjectName(names.searchBox);
    row->addWidget(m_search, 1);
    layout->addLayout(row);

    m_results = new Grid(4, this);
    m_results->setObjectName(names.resultList);
    m_results->setCheckColumn(false);
    m_results->setEditable(false);
    m_results->setHeaderTexts({QStringLiteral("No"), QStringLiteral("DDC"), QStringLiteral("LC"), QStringLiteral("SUBJECT")});
    // Row 0 holds the header texts, so this leaves one empty data row until the first search.
    m_results->setRowCount(2);
    layout->addWidget(m_results, 1);

    m_close = new QPushButton(QStringLiteral("닫기(X)"), this);
    m_close->setObjectName(names.closeButton);
    layout->addWidget(m_close, 0, Qt::AlignRight);

    connect(m_search, &QLineEdit::textChanged, this, guardedSlot([this] { search(); }));
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    // The subject comes from the grid's current row, not from the index the signal carries; the
    // header or an empty row gives an empty subject and emits nothing.
    connect(m_results, &QAbstractItemView::doubleClicked, this, [this] {
        guarded([&] {
            const QString subject = currentSubject();
            if (!subject.isEmpty())
                emit subjectChosen(subject);
        });
    });
    // The filter sits on the panel itself, so presses on the box, the list and the button keep
    // their normal effect.
    installEventFilter(this);
    hide();
}

void DdcLcPanel::open(const QString &text)
{
    // Placed once, and not before there is a parent to measure: in a parent of 1000 x 800 the 620
    // x 380 panel lands at (190, 140). Later opens keep the spot it was dragged to.
    if (!m_placed && parentWidget()) {
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 3);
        m_placed = true;
    }
    show();
    raise();
    // QLineEdit emits textChanged just for a real change, so setting an equal text would not start
    // a search by itself.
    if (m_search->text() == text)
        search(); // the same text again searches again
    else
        m_search->setText(text);
}

void DdcLcPanel::search()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return; // the list keeps its rows
    const QString choice = m_field->currentText();
    DdcLcTable::Field field;
    if (choice == QLatin1String("DDC"))
        field = DdcLcTable::Ddc;
    else if (choice == QLatin1String("LC"))
        field = DdcLcTable::Lc;
    else if (choice == QLatin1String("Subject"))
        field = DdcLcTable::Subject;
    else
        return; // text typed into the choice names no column
    // The query runs before the grid is touched, so if it throws, the earlier rows stay.
    const QList<DdcLcRow> rows = DdcLcTable(m_database()).search(field, text);
    GridChunk chunk = m_results->newChunk(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const DdcLcRow &r = rows.at(i);
        chunk.addRow();
        // Cells go by column, then row, with data rows counted from 1: three results fill rows 1
        // to 3 and row 4 is the empty one.
        chunk.setCell(0, i + 1, r.no);
        chunk.setCell(1, i + 1, r.ddc);
        chunk.setCell(2, i + 1, r.lc);
        chunk.setCell(3, i + 1, r.subject);
    }
    chunk.addRow(); // the list ends with one empty row
    m_results->clearRows();
    m_results->appendRows(std::move(chunk));
}

QString DdcLcPanel::currentSubject() const
{
    const int row = m_results->currentRow();
    return row > 0 ? m_results->cell(3, row).trimmed() : QString();
}

void DdcLcPanel::setTitle(const QString &title)
{
    m_title->setText(title);
}

bool DdcLcPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The panel moves with the left button held on its body.
    if (watched == this && m_draggable) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                m_dragging = true;
                // Keeps the distance from the panel's corner to the pointer. A press at global
                // (500, 300) with the panel at (190, 140) stores (310, 160); moving to (520, 310)
                // puts the panel at (210, 150).
                m_dragFrom = me->globalPosition().toPoint() - pos();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragFrom);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

QString insertSubjectLine(const QString &memoText, const QString &subject)
{
    QStringList lines = splitMarcLines(memoText);
    // The index is capped at the list's size, so a memo without lines takes the new one at 0; the
    // sort afterwards settles the final order.
    lines.insert(qMin<qsizetype>(1, lines.size()), QStringLiteral("650 1$a") + subject + u'%');
    return joinMarcLines(sortMarcLines(lines));
}

} // namespace mossbank
