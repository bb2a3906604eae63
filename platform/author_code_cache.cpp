#include "platform/author_code_cache.h"

#include "platform/code_table_reader.h"
#include "platform/sql_error.h"

namespace mossbank {

namespace {

// The general_ci weight of one code point: characters beyond the first plane weigh as U+FFFD;
// others lose their accents (first letter of the canonical decomposition) and their case.
char32_t generalCiWeight(char32_t cp)
{
    if (cp > 0xFFFF)
        return 0xFFFD;
    if (cp == 0x00DF) // ß sorts as S
        return U'S';
    const QChar c{char16_t(cp)};
    const QString d = c.decomposition();
    const QChar base = (!d.isEmpty() && c.decompositionTag() == QChar::Canonical) ? d.at(0) : c;
    return char32_t(base.toUpper().unicode());
}

// One code point as three characters of seven bits each (all plain, none a surrogate), so that
// the text's order is the code points' order.
void appendWeight(QString &out, char32_t w)
{
    out.append(QChar(char16_t(1 + ((w >> 14) & 0x7F))));
    out.append(QChar(char16_t(1 + ((w >> 7) & 0x7F))));
    out.append(QChar(char16_t(1 + (w & 0x7F))));
}

} // namespace

AuthorCodeCache::AuthorCodeCache(QString connectionName) : m_connection(std::move(connectionName)) {}

QString AuthorCodeCache::collationKey(AuthorCodeTable table, const QString &text)
{
    // The column pads with blanks: trailing ones do not count, and the end weighs as a blank.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    const bool general = table == AuthorCodeTable::Cutter;
    QString out;
    out.reserve(end * 3 + 3);
    for (char32_t cp : QStringView(text).left(end).toUcs4())
        appendWeight(out, general ? generalCiWeight(cp) : cp);
    appendWeight(out, U' ');
    return out;
}

QString AuthorCodeCache::load(AuthorCodeTable table)
{
    const int t = int(table);
    if (m_loaded.contains(t))
        return m_errors.value(t);
    m_loaded.insert(t);
    try {
        const QList<CodeRow> rows = CodeTableReader(m_connection, authorCodeTableName(table)).rows();
        for (const CodeRow &row : rows)
            m_map.set(table, collationKey(table, row.gubun), row.code);
    } catch (const SqlError &e) {
        m_errors.insert(t, e.message());
    } catch (const SqlUsageError &e) {
        m_errors.insert(t, QString::fromUtf8(e.what()));
    }
    return m_errors.value(t);
}

AuthorCodeLookup AuthorCodeCache::codeOf(AuthorCodeTable table, const QString &key)
{
    if (const QString error = load(table); !error.isEmpty())
        return {false, {}, error};
    return m_map.codeOf(table, collationKey(table, key));
}

AuthorCodeLookup AuthorCodeCache::nearestCode(AuthorCodeTable table, const QString &name)
{
    if (name.isEmpty())
        return {};
    if (const QString error = load(table); !error.isEmpty())
        return {false, {}, error};
    return m_map.nearestCode(table, collationKey(table, name));
}

} // namespace mossbank
