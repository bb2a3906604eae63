/*
 * Collects label records in memory through a small edit cycle: open, append, any number of
 * setField calls, then post. Calls out of that order throw std::logic_error, and a record is not
 * counted or readable until it is posted.
 */
#include "platform/labels/label_table.h"

#include <stdexcept>

namespace mossbank {

const QStringList &LabelTable::fieldNames()
{
    static const QStringList names = {QStringLiteral("fld1"), QStringLiteral("fld2"), QStringLiteral("fld3"),
                                      QStringLiteral("fld4"), QStringLiteral("fld5"), QStringLiteral("fld6"),
                                      QStringLiteral("fld7")};
    return names;
}

const QStringList &LabelTable::displayLabels()
{
    static const QStringList labels = {QStringLiteral("별치기호"), QStringLiteral("분류기호"), QStringLiteral("저자기호"),
                                       QStringLiteral("권차"),     QStringLiteral("복본"),     QStringLiteral("등록번호"),
                                       QStringLiteral("기관명")};
    return labels;
}

int LabelTable::fieldIndex(const QString &name)
{
    // Blanks around the name and its case are ignored, so " FLD3 " also gives 2.
    return int(fieldNames().indexOf(name.trimmed().toLower()));
}

void LabelTable::append()
{
    if (!m_open)
        throw std::logic_error("label table is not open");
    // Starts with seven empty strings, so fields never set read as empty. An earlier record that
    // was not posted is discarded here.
    m_pending = QStringList(kFieldCount);
    m_editing = true;
}

void LabelTable::setField(int position, const QString &value)
{
    if (!m_editing || position < 0 || position >= kFieldCount)
        throw std::logic_error("label table: no record or no such field");
    m_pending[position] = value;
}

void LabelTable::post()
{
    if (!m_editing)
        throw std::logic_error("label table: nothing to post");
    m_records.append(m_pending);
    // Ends the edit: setField throws until the next append.
    m_editing = false;
}

} // namespace mossbank
