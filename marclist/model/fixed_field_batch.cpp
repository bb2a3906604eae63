#include "marclist/model/fixed_field_batch.h"

#include "core/kormarc_code_tables.h"
#include "core/marc_text_lines.h"
#include "core/string_helpers.h"

namespace mossbank {

const std::array<QString, kFixedFieldColumns> kFixedFieldHeaders{
    QStringLiteral("레코드상태"), QStringLiteral("레코드형태"), QStringLiteral("서지수준"),
    QStringLiteral("입력수준"),   QStringLiteral("발행년유형"), QStringLiteral("기술목록형식"),
    QStringLiteral("발행국명"),   QStringLiteral("색인수록")};

namespace {

// Step messages of an empty value, by column (column 5 has always said "목록기술형식").
const std::array<QString, kFixedFieldColumns> kEmptyValue{
    QStringLiteral("레코드 상태에 선택한 값이 없습니다. 확인바랍니다."),
    QStringLiteral("레코드 형태에 선택한 값이 없습니다. 확인바랍니다."),
    QStringLiteral("서지수준에 선택한 값이 없습니다. 확인바랍니다."),
    QStringLiteral("입력수준에 선택한 값이 없습니다. 확인바랍니다."),
    QStringLiteral("발행년유형에 선택한 값이 없습니다. 확인바랍니다."),
    QStringLiteral("목록기술형식에 선택한 값이 없습니다. 확인바랍니다."),
    QStringLiteral("발행국명에 선택한 값이 없습니다. 확인바랍니다."),
    QStringLiteral("색인수록에 선택한 값이 없습니다. 확인바랍니다.")};

// Leader positions in the order the "000" line takes them, with their 0-based character index.
constexpr std::array<std::pair<int, int>, 5> kLeader{
    {{ffRecordStatus, 3}, {ffRecordType, 4}, {ffBibLevel, 5}, {ffEncodingLevel, 6}, {ffCatalogForm, 7}}};
// 008 positions: column and the 0-based index of their first character in the line.
constexpr std::array<std::pair<int, int>, 3> k008{{{ffDateType, 3 + 6}, {ffCountry, 3 + 15}, {ffIndex, 3 + 31}}};

const QString kIndexWords = QStringLiteral("색인수록");

// Only these survive in a fixed field: anything else would break its width or its marks.
bool writable(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' ||
           c == u'|' || c == u'-';
}

// Where a fixed field's data ends: at its first "%" or the line's end.
qsizetype dataEnd(const QString &line)
{
    const qsizetype pct = line.indexOf(u'%');
    return pct < 0 ? line.size() : pct;
}

bool isNumber(const QString &tag, int &value)
{
    if (tag.isEmpty())
        return false;
    for (QChar c : tag)
        if (c < u'0' || c > u'9')
            return false;
    value = tag.toInt();
    return true;
}

// A 500 line that, without the index words, carries no note of its own.
bool onlyIndexNote(const QString &line)
{
    QString rest = line;
    rest.remove(kIndexWords);
    if (rest.size() < 7 || QStringView(rest).mid(5, 2) != u"$a")
        return false;
    for (QChar c : QStringView(rest).mid(7))
        if (!(c == u' ' || (c.isPunct() && c != u'&')))
            return false;
    return true;
}

} // namespace

FixedFieldBatch::FixedFieldBatch(FixedFieldSettings settings) : m_settings(std::move(settings))
{
    for (int col = 0; col < kFixedFieldColumns; ++col) {
        const QString value = StrTrim(m_settings.values[std::size_t(col)]);
        QString &w = m_write[std::size_t(col)];
        if (col == ffCountry)
            w = value == KormarcCodeTables::kBlankKey ? QStringLiteral("   ")
                : value.size() == 2                   ? value + u' '
                                                      : value;
        else if (value == KormarcCodeTables::kBlankKey &&
                 (col == ffEncodingLevel || col == ffCatalogForm || col == ffIndex))
            w = QStringLiteral(" ");
        else
            w = value.left(1);
    }
}

QString FixedFieldBatch::check() const
{
    bool any = false;
    for (bool t : m_settings.ticked)
        any = any || t;
    if (!any)
        return kFixedFieldNoBox;
    for (int col = 0; col < kFixedFieldColumns; ++col)
        if (m_settings.ticked[std::size_t(col)] && StrTrim(m_settings.values[std::size_t(col)]).isEmpty())
            return kEmptyValue[std::size_t(col)];
    for (int col = 0; col < kFixedFieldColumns; ++col) {
        if (!m_settings.ticked[std::size_t(col)])
            continue;
        const QString &w = m_write[std::size_t(col)];
        if (col == ffCountry && w.size() != 3)
            return kFixedFieldCountryWidth;
        for (QChar c : w)
            if (!writable(c))
                return kFixedFieldHeaders[std::size_t(col)] +
                       QStringLiteral("에 영문자, 숫자만 넣을 수 있습니다. 확인바랍니다.");
    }
    return {};
}

QList<int> FixedFieldBatch::edit(QStringList &lines) const
{
    const auto &ticked = m_settings.ticked;
    std::array<bool, kFixedFieldColumns> written{};
    QChar index; // the record's index value: "1", "0" or none
    int notes = 0;
    qsizetype lastNote = -1;
    qsizetype stop = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString &line = lines[i];
        const QString tag = StrTrim(QStringView(line).left(3));
        int number = 0;
        if (!isNumber(tag, number))
            continue; // a damaged line is passed over, it neither ends the walk nor is a note
        if (number == 0 && tag == u"000") {
            for (const auto &[col, at] : kLeader) {
                if (!ticked[std::size_t(col)])
                    continue;
                // A short leader reads as blanks up to the position; its "%" stays behind the data.
                const qsizetype end = dataEnd(line);
                if (end <= at)
                    line.insert(end, QString(at + 1 - end, u' '));
                line.replace(at, 1, m_write[std::size_t(col)]);
                written[std::size_t(col)] = true;
            }
        } else if (tag == u"008") {
            // Only an 008 of its full 40 characters has its positions where they are looked for.
            if (dataEnd(line) - 3 == 40) {
                for (const auto &[col, at] : k008) {
                    if (!ticked[std::size_t(col)])
                        continue;
                    const QString &w = m_write[std::size_t(col)];
                    line.replace(at, w.size(), w);
                    written[std::size_t(col)] = true;
                    if (col == ffIndex && (w == u"1" || w == u"0"))
                        index = w[0];
                }
            }
        } else if (!index.isNull() && (tag == u"500" || tag == u"504") && line.contains(kIndexWords)) {
            ++notes;
            lastNote = i;
        }
        if (number > 504) {
            stop = i;
            break;
        }
    }
    if (index == u'1' && notes == 0) {
        // Ahead of the line before the stop line; the apply puts the lines in order later.
        lines.insert(std::max<qsizetype>(0, stop - 1), kIndexNoteLine);
    } else if (index == u'0' && notes > 0) {
        QString &note = lines[lastNote];
        if (StrTrim(QStringView(note).left(3)) == u"500" && onlyIndexNote(note))
            lines.removeAt(lastNote);
        else
            note.remove(kIndexWords);
    }
    QList<int> notWritten;
    for (int col = 0; col < kFixedFieldColumns; ++col)
        if (ticked[std::size_t(col)] && !written[std::size_t(col)])
            notWritten.append(col);
    return notWritten;
}

FixedFieldBatch::Result FixedFieldBatch::apply(const QString &text) const
{
    BatchItem item;
    item.text = text;
    Result r;
    r.notWritten = apply(item);
    r.text = std::move(item.text);
    r.changed = item.changed;
    return r;
}

QList<int> FixedFieldBatch::apply(BatchItem &item) const
{
    QList<int> notWritten;
    editMarcLines(item, [&](QStringList &lines) { notWritten = edit(lines); });
    return notWritten;
}

QString FixedFieldBatch::doneMessage(const QList<int> &rowsNotWritten)
{
    if (rowsNotWritten.isEmpty())
        return kFixedFieldDone;
    QStringList rows;
    for (int r : rowsNotWritten)
        rows.append(QString::number(r));
    return kFixedFieldDone + kFixedFieldNotWrittenRows + rows.join(QStringLiteral(", "));
}

} // namespace mossbank
