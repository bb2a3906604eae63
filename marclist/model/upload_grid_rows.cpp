/*
 * Builds the upload grid's rows from MARC text and turns such rows into store rows. fill() is the
 * shared core: it reads the bibliographic subfields and shortens most of them through a cut
 * function the caller supplies. UploadRowOf() passes a cut that measures in the loaded file's own
 * unit, while RefillUploadRow(), which has no file, measures in UTF-16 units. UploadRowFromCells()
 * only copies finished cells.
 */
#include "marclist/model/upload_grid_rows.h"

#include "core/cp949.h"
#include "core/isbn.h"
#include "core/string_helpers.h"

namespace mossbank {

namespace {

using Cut = std::function<QString(const QString &, qsizetype)>;

// A subfield of the tag's first line of the MARC text, cleaned as the record's GetTagItem gives it.
struct Sub {
    // Held by reference, so the text must outlive this object; fill() uses it only while its
    // argument is alive.
    const QString &text;
    QString GetTagItem(const QString &tag, const QString &code, bool) const { return subfieldValue(text, tag, code, false); }
};

void fill(QStringList &c, const QString &marcText, bool regnum, const Cut &cut)
{
    const Sub r{marcText};
    // 020 $a (else $z) cleaned to its key: the record model's value stops at the first hyphen, and
    // every hyphen-typed 978 book would be stored as "978".
    QString isbn = StoredIsbnOfRecord(marcText, u'a');
    if (isbn.isEmpty())
        isbn = StoredIsbnOfRecord(marcText, u'z');
    c[ucIsbn] = isbn;
    // Derived from the ISBN chosen above, so it follows $z when $a gave nothing.
    c[ucGubun] = IsbnLanguageClass(isbn);
    c[ucTitle] = cut(r.GetTagItem(QStringLiteral("245"), QStringLiteral("a"), true), 250);
    // 245 $d is preferred; $c is read only when $d is empty.
    QString author = r.GetTagItem(QStringLiteral("245"), QStringLiteral("d"), true);
    if (author.isEmpty())
        author = r.GetTagItem(QStringLiteral("245"), QStringLiteral("c"), true);
    c[ucAuthor] = cut(author, 150);
    c[ucPublisher] = cut(r.GetTagItem(QStringLiteral("260"), QStringLiteral("b"), true), 150);
    const QString year = r.GetTagItem(QStringLiteral("260"), QStringLiteral("c"), true).left(4);
    // A year of nothing but blanks is stored as an empty cell.
    c[ucPubYear] = year.trimmed().isEmpty() ? QString() : year;
    c[ucDdc] = cut(r.GetTagItem(QStringLiteral("082"), QStringLiteral("a"), true), 30);
    c[ucKdc] = cut(r.GetTagItem(QStringLiteral("056"), QStringLiteral("a"), true), 30);
    c[ucLang] = cut(r.GetTagItem(QStringLiteral("041"), QStringLiteral("a"), true), 3);
    c[ucOrigLang] = cut(r.GetTagItem(QStringLiteral("041"), QStringLiteral("h"), true), 3);
    c[ucPages] = cut(r.GetTagItem(QStringLiteral("300"), QStringLiteral("a"), true), 20);
    c[ucSeries] = cut(r.GetTagItem(QStringLiteral("440"), QStringLiteral("a"), true), 250);
    if (regnum)
        c[ucRegnum] = r.GetTagItem(QStringLiteral("049"), QStringLiteral("l"), true).trimmed();
}

// Cuts at whole characters: the first one that would pass `max` ends the text. With max 5, "가나"
// keeps only "가" in UTF-8 (3 bytes each) but both characters in CP949 (2 bytes each).
QString cutBytes(const QString &text, qsizetype max, bool utf8)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is measured and kept as one character, since half of it cannot be
        // encoded.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QStringView ch = QStringView(text).mid(i, pair ? 2 : 1);
        const qsizetype n = utf8 ? ch.toUtf8().size() : cp949Encode(ch).size();
        if (bytes + n > max)
            break;
        bytes += n;
        i += ch.size();
    }
    return text.left(i);
}

} // namespace

QString CutInUnits(const QString &text, qsizetype max, const LoadedMarcFile &file)
{
    if (file.unit == MarcFileUnit::Utf16Units)
        return StrLeftWhole(text, max);
    return cutBytes(text, max, file.encoding == MarcEncoding::Utf8);
}

UploadGridRow UploadRowOf(const LoadedMarcFile &file, const MarcFileRecord &record, int number, bool regnum)
{
    UploadGridRow row;
    row.cells = QStringList(ucColumnCount);
    row.cells[ucNo] = QString::number(number);
    const Cut cut = [&](const QString &t, qsizetype max) { return CutInUnits(t, max, file); };
    // The record is a variant, and the generic lambda serves each of its types. The MARC cell gets
    // the full text, uncut.
    std::visit(
        [&](const auto &r) {
            fill(row.cells, r.RawMarc(), regnum, cut);
            row.cells[ucMarc] = r.RawMarc();
            // Flagged when parsing did not end in Ok or when any character had to be substituted.
            row.flagged = r.status() != MarcStatus::Ok || r.substitutions() > 0;
        },
        record);
    return row;
}

void RefillUploadRow(QStringList &cells, const QString &marcText, bool regnum)
{
    // Rows may arrive short; the indexed writes below need every column to exist.
    while (cells.size() < ucColumnCount)
        cells << QString();
    const QString number = cells[ucNo];
    // Clearing first keeps old values out of columns that fill() does not set. Without `regnum`
    // the registration number cell is spared, because fill() will not write it again.
    for (int c = ucIsbn; c < ucColumnCount; ++c)
        if (c != ucMarc && (c != ucRegnum || regnum))
            cells[c].clear();
    fill(cells, marcText, regnum, [](const QString &t, qsizetype max) { return StrLeftWhole(t, max); });
    cells[ucMarc] = marcText;
    cells[ucNo] = number;
}

// value() yields an empty text for a missing column, so a short row is accepted.
UploadRow UploadRowFromCells(qint64 id, const QStringList &cells, bool flagged)
{
    UploadRow r;
    r.id = id;
    r.isbn = cells.value(ucIsbn);
    r.gubun = cells.value(ucGubun);
    r.title = cells.value(ucTitle);
    r.author = cells.value(ucAuthor);
    r.publisher = cells.value(ucPublisher);
    r.pubYear = cells.value(ucPubYear);
    r.marc = cells.value(ucMarc);
    r.flagged = flagged;
    return r;
}

} // namespace mossbank
