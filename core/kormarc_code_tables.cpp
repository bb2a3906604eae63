/*
 * Parses the tab-separated code tables embedded in the program into an ordered list of tables,
 * then serves copies of their rows. A picker position or batch column is used as an index into a
 * fixed array of table ids, and the id is then searched for in the parsed list. Parsing happens
 * once, on the first call for the shared instance, and the lookups only read it. Malformed lines
 * and missing required tables surface as std::runtime_error.
 */
#include "core/kormarc_code_tables.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <array>
#include <stdexcept>

namespace mossbank {

const QString KormarcCodeTables::kBlankKey = QStringLiteral("공백");

namespace {

// File table id of each picker position, in KormarcPosition order.
constexpr std::array<const char *, kKormarcPositionCount> kPickerTables{
    "leader-05", "leader-06", "leader-07", "leader-17", "leader-18", "leader-19", "008-06", "008-15",
    "008-18",    "008-22",    "008-23",    "008-24",    "008-26",    "008-28",    "008-29", "008-30",
    "008-31",    "008-32",    "008-33",    "008-34",    "008-35",    "008-38"};

// File table id of each batch column; the batch window has wordings of its own but for the
// country and index lists.
constexpr std::array<const char *, KormarcCodeTables::kBatchColumns> kBatchTables{
    "batch-leader-05", "batch-leader-06", "batch-leader-07", "batch-leader-17",
    "batch-008-06",    "batch-leader-18", "008-15",          "008-31"};
// Optional table of meanings that replace those of "008-15" in the batch list; without it the
// picker's wordings stand.
constexpr const char *kBatchCountryDiffers = "batch-008-15-differs";

void fail(int lineNo, const char *why)
{
    throw std::runtime_error("KORMARC code tables, line " + std::to_string(lineNo) + ": " + why);
}

} // namespace

const KormarcCodeTables &KormarcCodeTables::instance()
{
    // A static local is initialised under a lock, so concurrent first calls parse once; if parsing
    // throws, the next call tries again.
    static const KormarcCodeTables tables = [] {
        QFile file(QStringLiteral(":/core/kormarc_code_tables.txt"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("KORMARC code tables are missing from the program");
        return fromText(QString::fromUtf8(file.readAll()));
    }();
    return tables;
}

KormarcCodeTables KormarcCodeTables::fromText(const QString &text)
{
    KormarcCodeTables t;
    // The header's source list: "#   iso-codes <edition> <list>   <description>".
    static const QRegularExpression sourceLine(QStringLiteral("^#\\s+(iso-codes \\S+ ISO \\S+)\\s{2,}"));
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // With CRLF line ends the "\r" would otherwise stick to the last field, and an empty line
        // would not look empty.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            // "#   iso-codes 4.15 ISO 639-2   languages" yields "iso-codes 4.15 ISO 639-2"; at
            // least two spaces must follow the list name.
            if (const auto m = sourceLine.match(line); m.hasMatch())
                t.m_sources.append(m.captured(1));
            continue;
        }
        const QStringList f = line.split(u'\t');
        if (f[0] == QLatin1String("@table")) {
            if (f.size() != 3)
                fail(i + 1, "a table line needs an id and a caption");
            t.m_tables.append(Table{f[1], f[2], {}});
            continue;
        }
        if (t.m_tables.isEmpty())
            fail(i + 1, "a row before the first table");
        // The code is tested untrimmed, so a single space is a valid code, and "a<TAB>" is a row
        // with an empty meaning.
        if (f.size() < 2 || f.size() > 3 || f[0].isEmpty())
            fail(i + 1, "a row needs a code and a meaning");
        t.m_tables.last().rows.append(KormarcCode{f[0], f[1], f.size() == 3 ? f[2] : QString()});
    }
    return t;
}

const KormarcCodeTables::Table *KormarcCodeTables::table(const QString &id) const
{
    for (const Table &t : m_tables)
        if (t.id == id)
            return &t;
    return nullptr;
}

const KormarcCodeTables::Table &KormarcCodeTables::required(const QString &id) const
{
    // The reference points into m_tables, so it lives only as long as this object.
    if (const Table *t = table(id))
        return *t;
    throw std::runtime_error("KORMARC code tables have no table " + id.toStdString());
}

QList<KormarcCode> KormarcCodeTables::pickerRows(KormarcPosition position) const
{
    return required(QString::fromLatin1(kPickerTables.at(std::size_t(position)))).rows;
}

QString KormarcCodeTables::pickerCaption(KormarcPosition position) const
{
    return required(QString::fromLatin1(kPickerTables.at(std::size_t(position)))).caption;
}

QList<KormarcCode> KormarcCodeTables::batchRows(int column) const
{
    if (column < 0 || column >= kBatchColumns)
        return {};
    // A copy, so the edits below leave the shared tables unchanged.
    QList<KormarcCode> rows = required(QString::fromLatin1(kBatchTables.at(std::size_t(column)))).rows;
    QHash<QString, QString> differs;
    // Column 6 is "008-15" in kBatchTables, the only list with overrides.
    if (const Table *d = table(QString::fromLatin1(kBatchCountryDiffers)); d && column == 6)
        for (const KormarcCode &c : d->rows)
            differs.insert(c.code, c.meaning);
    for (KormarcCode &row : rows) {
        if (row.code.trimmed().isEmpty())
            row.code = kBlankKey;
        if (const auto it = differs.constFind(row.code); it != differs.cend()) {
            row.meaning = *it;
            // The replaced wording no longer comes from the public list named here.
            row.source.clear();
        }
    }
    return rows;
}

} // namespace mossbank
