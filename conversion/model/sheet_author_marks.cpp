/*
 * Takes an author and a title from a row's cells, has the shared composer make a mark, and writes
 * it into the cell the record builder later reads for 090 $b. apply() does this per row and sorts
 * the composer's status into written, gathered or stopped. The count, the failures and the stop
 * message build up in the object, so one object serves one run. Marks have to be in the cells
 * before the records are built.
 */
#include "conversion/model/sheet_author_marks.h"

#include "conversion/model/record_builder_frame.h"

namespace mossbank {

namespace {

const QString kNoAuthorName = QStringLiteral("저자명이 없어 저자기호를 만들 수 없습니다.");

// A cell counts only when listValues finds a value in it, so one with just "|" is passed over.
// sheetAuthorText uses the same test, and the two must agree on when the title stands in for the
// author.
bool hasAuthorCell(SheetLayout layout, const QStringList &cells)
{
    for (int c : sheetAuthorColumns(layout))
        if (!listValues(cells.value(c)).isEmpty())
            return true;
    return false;
}

} // namespace

QList<int> sheetAuthorColumns(SheetLayout layout)
{
    // The main entry first, then the names the record adds.
    switch (layout) {
    // These numbers repeat those of sheetBookColumns: 77 is the first of its name columns, 25 the
    // responsibility, 81 the corporate name. A column that moves has to change in both places.
    case SheetLayout::KormarcBook:
        return {77, 25, 26, 27, 81};
    case SheetLayout::UsmarcBook:
        return {92, 34, 93, 97};
    case SheetLayout::EBook:
        return {13, 14, 34, 36};
    }
    return {};
}

int sheetTitleColumn(SheetLayout layout)
{
    switch (layout) {
    case SheetLayout::KormarcBook:
        return 21;
    case SheetLayout::UsmarcBook:
        return 23;
    case SheetLayout::EBook:
        return 11;
    }
    return 0;
}

int sheetAuthorMarkColumn(SheetLayout layout)
{
    switch (layout) {
    case SheetLayout::KormarcBook:
        return 19;
    case SheetLayout::UsmarcBook:
        return 21;
    case SheetLayout::EBook:
        return 10;
    }
    return 0;
}

QString sheetAuthorText(SheetLayout layout, const QStringList &cells)
{
    QString author;
    for (int c : sheetAuthorColumns(layout)) {
        const QStringList values = listValues(cells.value(c));
        if (!values.isEmpty()) {
            author = values.first();
            break;
        }
    }
    // The title cell is taken whole, not split at "|". With that empty too the author is "", which
    // stops a Cutter run in apply().
    if (author.isEmpty())
        author = cells.value(sheetTitleColumn(layout));
    // Whole code points of the composed form: a decomposed syllable must not yield a lone jamo.
    author = author.normalized(QString::NormalizationForm_C);
    // Without blanks nothing is cut off for the Cutter number either.
    author.removeIf([](QChar c) { return c.isSpace(); });
    return cleanAuthorName(author, AuthorCodeTable::LeeJaeShul2, AuthorMarkForm::List);
}

QString sheetMarkTitle(SheetLayout layout, const QStringList &cells)
{
    if (!hasAuthorCell(layout, cells))
        return QString();
    return authorMarkTitle(cells.value(sheetTitleColumn(layout)).normalized(QString::NormalizationForm_C));
}

QString sheetAuthorMarkStopped(int row, const QString &reason)
{
    return QStringLiteral("저자기호 입력이 중단되었습니다 (행 %1): ").arg(row) + reason;
}

SheetAuthorMarks::SheetAuthorMarks(AuthorCodeSource &source, SheetLayout layout, int tableIndex, int syllableChoice)
    : m_source(source), m_layout(layout), m_table(tableIndex)
{
    m_options.form = AuthorMarkForm::List;
    m_options.syllableChoice = syllableChoice;
}

bool SheetAuthorMarks::apply(QStringList &cells, int row)
{
    const QString author = sheetAuthorText(m_layout, cells);
    AuthorCodeTable table;
    // An index that names no table leaves the row as it is and lets the run go on.
    if (!authorCodeTableOfIndex(m_table, &table))
        return true;
    if (table == AuthorCodeTable::Cutter && author.isEmpty()) {
        m_stop = sheetAuthorMarkStopped(row, kNoAuthorName);
        return false;
    }
    const AuthorMarkResult r = ComposeAuthorMark(m_source, author, sheetMarkTitle(m_layout, cells), m_table, m_options);
    switch (r.status) {
    case AuthorMarkStatus::Made: {
        const int column = sheetAuthorMarkColumn(m_layout);
        // A row may end before the mark's column: with 12 cells and column 19, eight empty cells
        // are added so that index 19 exists.
        while (cells.size() <= column)
            cells << QString();
        cells[column] = r.mark;
        ++m_written;
        return true;
    }
    case AuthorMarkStatus::NoMark:
        return true;
    case AuthorMarkStatus::NoAuthorName:
    case AuthorMarkStatus::LookupFailed:
        m_failures.add(r.message, QString::number(row));
        return true;
    case AuthorMarkStatus::Error:
        m_stop = sheetAuthorMarkStopped(row, r.message);
        return false;
    }
    return true;
}

} // namespace mossbank
