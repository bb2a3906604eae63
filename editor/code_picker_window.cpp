/*
 * Builds and opens the small pick-lists that fill the editors' leader and 008 boxes. A box name
 * finds its opener in a table; the opener places the window by the box and hands it the name of
 * the calling form. The window takes its caption and rows from KormarcCodeTables. On a
 * double-click it looks up the editor by that form name, writes the code into the box that belongs
 * to its own position, and closes. The box names in kKinds serve both as keys of the opener table
 * and as targets of the choice.
 */
#include "editor/code_picker_window.h"

#include "editor/record_editor_window.h"
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/window_opener.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace mossbank {

namespace {

constexpr int kPickerHeight = 227;
constexpr int kPickerWidth = 334;
constexpr int kUniversityWidthNew = 350; // the university picker opened from new mode

// The widths are those of the two grid columns in pixels; the usual 57 + 310 = 367 is already more
// than the window's 334.
struct PickerKind {
    KormarcPosition position;
    const char *objectName;
    const char *box;
    int codeWidth, meaningWidth;
};

// In the order of KormarcPosition.
const PickerKind kKinds[kKormarcPositionCount] = {
    {KormarcPosition::Leader05, "Form36", "Edit1", 57, 310},  {KormarcPosition::Leader06, "Form35", "Edit12", 51, 405},
    {KormarcPosition::Leader07, "Form37", "Edit24", 57, 310}, {KormarcPosition::Leader17, "Form38", "Edit21", 57, 310},
    {KormarcPosition::Leader18, "Form39", "Edit2", 57, 310},  {KormarcPosition::Leader19, "Form40", "Edit25", 57, 310},
    {KormarcPosition::F008_06, "Form41", "Edit20", 57, 310},  {KormarcPosition::F008_15, "Form42", "Edit10", 57, 310},
    {KormarcPosition::F008_18, "Form43", "Edit19", 57, 310},  {KormarcPosition::F008_22, "Form44", "Edit23", 57, 310},
    {KormarcPosition::F008_23, "Form45", "Edit4", 57, 310},   {KormarcPosition::F008_24, "Form46", "Edit9", 57, 310},
    {KormarcPosition::F008_26, "Form47", "Edit18", 57, 396},  {KormarcPosition::F008_28, "Form48", "Edit13", 57, 310},
    {KormarcPosition::F008_29, "Form49", "Edit5", 57, 310},   {KormarcPosition::F008_30, "Form50", "Edit8", 57, 310},
    {KormarcPosition::F008_31, "Form52", "Edit17", 57, 310},  {KormarcPosition::F008_32, "Form53", "Edit14", 57, 310},
    {KormarcPosition::F008_33, "Form54", "Edit6", 57, 310},   {KormarcPosition::F008_34, "Form55", "Edit7", 57, 310},
    {KormarcPosition::F008_35, "Form56", "Edit16", 57, 310},  {KormarcPosition::F008_38, "Form57", "Edit15", 57, 310},
};

// Plain indexing by the enum's value: a row of kKinds out of enum order would give a picker
// another position's box and object name without any error.
const PickerKind &kindOf(KormarcPosition position)
{
    return kKinds[std::size_t(position)];
}

// The record-status and record-type pickers pick a cell; the others a row.
bool picksCell(KormarcPosition p)
{
    return p == KormarcPosition::Leader05 || p == KormarcPosition::Leader06;
}

// The record-status picker is an ordinary window the window manager places.
bool placedByWindowManager(KormarcPosition p)
{
    return p == KormarcPosition::Leader05;
}

// Takes the position as an argument because the constructor needs the flags for its base class,
// before m_position is set.
Qt::WindowFlags pickerFlags(KormarcPosition p)
{
    Qt::WindowFlags flags = Qt::Window;
    if (!placedByWindowManager(p))
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

template <class P>
void openPicker(const QString &caller, QWidget *box)
{
    openWindow<P>(
        {},
        [&](P &w) {
            const KormarcPosition p = w.position();
            // Only the F008_26 picker called from frmNewMarc gets 350; the same picker called from
            // another form gets 334.
            const int width = p == KormarcPosition::F008_26 && caller == QLatin1String("frmNewMarc") ? kUniversityWidthNew
                                                                                                    : kPickerWidth;
            w.resize(width, kPickerHeight);
            // The box's lower left corner in screen coordinates: a box 20 high with its top left
            // corner at (500, 300) puts the picker at (500, 320). Without a box the picker is not
            // moved.
            if (!placedByWindowManager(p) && box)
                w.move(box->mapToGlobal(QPoint(0, box->height())));
        },
        [&](P &w) { w.setCaller(caller); });
}

using Opener = std::function<void(const QString &, QWidget *)>;

// Built once, at the first call, and then shared. Each entry must pair a position with the class
// whose constructor passes that same position: the key comes from the first, but the box written
// to comes from the second.
const QHash<QString, Opener> &openers()
{
    static const QHash<QString, Opener> table = [] {
        QHash<QString, Opener> t;
        auto add = [&t](KormarcPosition p, Opener o) { t.insert(QString::fromLatin1(kindOf(p).box), std::move(o)); };
        add(KormarcPosition::Leader05, openPicker<TForm36>);
        add(KormarcPosition::Leader06, openPicker<TForm35>);
        add(KormarcPosition::Leader07, openPicker<TForm37>);
        add(KormarcPosition::Leader17, openPicker<TForm38>);
        add(KormarcPosition::Leader18, openPicker<TForm39>);
        add(KormarcPosition::Leader19, openPicker<TForm40>);
        add(KormarcPosition::F008_06, openPicker<TForm41>);
        add(KormarcPosition::F008_15, openPicker<TForm42>);
        add(KormarcPosition::F008_18, openPicker<TForm43>);
        add(KormarcPosition::F008_22, openPicker<TForm44>);
        add(KormarcPosition::F008_23, openPicker<TForm45>);
        add(KormarcPosition::F008_24, openPicker<TForm46>);
        add(KormarcPosition::F008_26, openPicker<TForm47>);
        add(KormarcPosition::F008_28, openPicker<TForm48>);
        add(KormarcPosition::F008_29, openPicker<TForm49>);
        add(KormarcPosition::F008_30, openPicker<TForm50>);
        add(KormarcPosition::F008_31, openPicker<TForm52>);
        add(KormarcPosition::F008_32, openPicker<TForm53>);
        add(KormarcPosition::F008_33, openPicker<TForm54>);
        add(KormarcPosition::F008_34, openPicker<TForm55>);
        add(KormarcPosition::F008_35, openPicker<TForm56>);
        add(KormarcPosition::F008_38, openPicker<TForm57>);
        return t;
    }();
    return table;
}

} // namespace

TCodePicker::TCodePicker(KormarcPosition position) : QWidget(nullptr, pickerFlags(position)), m_position(position)
{
    // choose() ends in close(), which with this attribute also deletes the window, so a pointer to
    // a picker must not be kept past its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    const PickerKind &kind = kindOf(position);
    const KormarcCodeTables &tables = KormarcCodeTables::instance();
    setObjectName(QString::fromLatin1(kind.objectName));
    setWindowTitle(tables.pickerCaption(position));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new Grid(2, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setCheckColumn(false);
    m_grid->setEditable(false);
    m_grid->setAutoFitColumns(false);
    m_grid->setColumnsMovable(false);
    m_grid->gridHeader()->setSectionsClickable(false); // the table's order is the list's own
    m_grid->gridHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setShowGrid(true);
    m_grid->setRowHeight(20);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(picksCell(position) ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    m_grid->setHeaderTexts({QStringLiteral("value"), QStringLiteral("내용")});

    const QList<KormarcCode> rows = tables.pickerRows(position);
    GridChunk chunk = m_grid->newChunk(int(rows.size()));
    for (const KormarcCode &code : rows) {
        const int r = chunk.addRow();
        chunk.setCell(0, r, code.code);
        // A code without a meaning in any list shows itself, so the column is never blank.
        chunk.setCell(1, r, code.meaning.isEmpty() ? code.code : code.meaning);
    }
    m_grid->appendRows(std::move(chunk));
    m_grid->setColumnWidth(0, kind.codeWidth);
    m_grid->setColumnWidth(1, kind.meaningWidth);
    // Row 0 is the header, so the first code is in row 1 and an empty list has nothing to
    // preselect.
    if (m_grid->rowCount() > 1)
        m_grid->setCurrentRow(1);
    // A double-click anywhere in the grid chooses, below the last row too.
    m_grid->viewport()->installEventFilter(this);
    layout->addWidget(m_grid);

    // This hidden label is the only place where the calling form's name is kept; caller() and
    // setCaller() read and write its text.
    m_caller = new QLabel(this);
    m_caller->setObjectName(QStringLiteral("Label1"));
    m_caller->hide();
}

QString TCodePicker::targetBox() const
{
    return QString::fromLatin1(kindOf(m_position).box);
}

QString TCodePicker::caller() const
{
    return m_caller->text();
}

void TCodePicker::setCaller(const QString &formName)
{
    m_caller->setText(formName);
}

void TCodePicker::choose()
{
    const int row = m_grid->currentRow();
    // An editor closed since the picker opened is gone or on its way out: it gets nothing.
    TMarcEditor *editor = registeredEditor(caller());
    // Column 0 is written whatever cell is current, so a double-click on the meaning still gives
    // the code. Without a code row, an editor or a box nothing is written, but the picker closes
    // all the same.
    if (row > 0 && editor)
        if (QLineEdit *box = editor->box(targetBox()))
            box->setText(m_grid->cell(0, row));
    close();
}

bool TCodePicker::eventFilter(QObject *watched, QEvent *event)
{
    // An item view gets its mouse events through its viewport, so the filter sits there and not on
    // the grid. The event is consumed because the picker is already closing.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { choose(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool openCodePicker(const QString &boxName, const QString &callerForm, QWidget *box)
{
    // value() gives an empty function for a name that is not in the table; calling that would
    // throw std::bad_function_call, so it is tested first.
    const Opener opener = openers().value(boxName);
    if (!opener)
        return false;
    opener(callerForm, box);
    return true;
}

QStringList codePickerBoxes()
{
    QStringList out;
    for (const PickerKind &k : kKinds)
        out << QString::fromLatin1(k.box);
    return out;
}

} // namespace mossbank
