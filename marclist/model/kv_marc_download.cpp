/*
 * Turns stored records into one exchange file: each is decoded to MARC text, split into lines,
 * passed through the 040, 049 and 020 edits in that order, joined again and handed to the file
 * writer. A record that can't be decoded is set aside and reported by its row, while an empty
 * registration list or a matched line without "|" stops the run with a message and no output. A
 * ConversionError from the 040 edit isn't caught here, so BuildKvDownload then returns nothing.
 */
#include "marclist/model/kv_marc_download.h"

#include "core/cp949.h"
#include "core/marc_line_sort.h"
#include "core/marc_record.h"
#include "core/marc_text_lines.h"

#include <algorithm>

namespace mossbank {

namespace {

QString tagOf(const QString &line)
{
    return line.left(3).trimmed();
}

// A registration part: trimmed, "" when absent ("-" or nothing).
QString part(const QString &text)
{
    const QString t = text.trimmed();
    return t == QLatin1String("-") ? QString() : t;
}

} // namespace

std::optional<QString> kvStoredMarcText(const QString &stored)
{
    if (!LooksLikeIsoRecord(stored))
        return std::nullopt;
    // One Hangul syllable counts as 1 code unit, 2 bytes in CP949 and 3 in UTF-8, so lengths
    // counted in one unit don't fit a record read in another.
    const TMARC units(stored);
    if (units.status() == MarcStatus::Ok)
        return units.RawMarc();
    qsizetype lacking = 0;
    const QByteArray cp949 = cp949Encode(stored, &lacking);
    // A character CP949 can't hold would upset the byte counts, so this reading is skipped and
    // UTF-8 tried.
    if (lacking == 0) {
        const RTMARC bytes(cp949, MarcEncoding::Cp949);
        if (bytes.status() == MarcStatus::Ok)
            return bytes.RawMarc();
    }
    const RTMARC utf8(stored.toUtf8(), MarcEncoding::Utf8);
    if (utf8.status() == MarcStatus::Ok)
        return utf8.RawMarc();
    return std::nullopt;
}

QStringList kvApply040(const QStringList &lines, const QString &agency)
{
    QStringList out = sortMarcLines(lines);
    const QString line040 = QStringLiteral("040  $a") + agency.trimmed() + u'%';
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (tagOf(out[i]) == QLatin1String("040")) {
            out[i] = line040;
            break;
        }
        const QString head = out[i].left(3);
        bool ok = false;
        const int tag = head.toInt(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(head));
        // This place relies on the sort above: with 020, 049, 245 the line goes in before 049.
        // Lines behind it aren't looked at, so a non-numeric tag there doesn't throw.
        if (tag > 40) {
            out.insert(i, line040);
            break;
        }
    }
    return out;
}

QString kv049Line(const QString &agency, const QString &number)
{
    const QString a = part(agency);
    const QString n = part(number);
    if (a.isEmpty() && n.isEmpty())
        return {};
    // Either part may stand alone: "-" and "123" give "049  $l123%".
    QString line = QStringLiteral("049  ");
    if (!a.isEmpty())
        line += QStringLiteral("$a") + a;
    if (!n.isEmpty())
        line += QStringLiteral("$l") + n;
    return line + u'%';
}

namespace {

// The registration list as one upper-cased text, so each row's look-up is one scan of it: a match
// never spans two lines (an ISBN holds no line break) and the first match lies in the first line
// that contains the ISBN.
class RegistrationIndex {
public:
    explicit RegistrationIndex(const QStringList &lines)
    {
        // Offsets are taken from the upper-cased text, the one find() scans, so a letter that
        // grows in upper case can't shift them.
        for (const QString &l : lines) {
            m_starts.append(m_text.size());
            m_text += l.toUpper();
            m_text += u'\n';
        }
    }
    int find(const QString &srhIsbn) const
    {
        const QString isbn = srhIsbn.trimmed().toUpper();
        // An empty ISBN is part of every line: it must match none.
        if (isbn.isEmpty())
            return -1;
        const qsizetype at = m_text.indexOf(isbn);
        if (at < 0)
            return -1;
        // The last start at or before the match marks its line: with starts 0 and 11, a match at
        // 15 gives 2 - 1 = 1.
        return int(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin()) - 1;
    }

private:
    QString m_text;
    QList<qsizetype> m_starts;
};

} // namespace

int kvRegistrationLine(const QStringList &regLines, const QString &srhIsbn)
{
    return RegistrationIndex(regLines).find(srhIsbn);
}

QStringList kvApply049(const QStringList &lines, const QString &line049)
{
    QStringList out = lines;
    if (!line049.isEmpty()) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < out.size() && at < 0; ++i)
            if (tagOf(out[i]) == QLatin1String("049"))
                at = i;
        // A new line can simply go at the end because the sort below places it.
        if (at >= 0)
            out[at] = line049;
        else
            out.append(line049);
    }
    return sortMarcLines(out);
}

QStringList kvDrop020(const QStringList &lines)
{
    QStringList out = lines;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // A record with two 020 lines keeps the second.
        if (tagOf(out[i]) == QLatin1String("020")) {
            out.removeAt(i);
            break;
        }
    }
    return sortMarcLines(out);
}

KvDownload BuildKvDownload(const QList<KvDownloadRow> &rows, const KvDownloadOptions &options)
{
    KvDownload result;
    QList<MarcOutRow> texts;
    QList<int> unread;
    bool hasRegistration = false;
    for (const QString &l : options.regLines)
        hasRegistration = hasRegistration || !l.trimmed().isEmpty();
    // Built from options.regLines itself, so a position from find() indexes that list directly.
    const RegistrationIndex registration(options.set049 ? options.regLines : QStringList());
    for (const KvDownloadRow &r : rows) {
        const std::optional<QString> text = kvStoredMarcText(r.stored);
        if (!text) {
            unread.append(r.row);
            continue;
        }
        // With no edit chosen the text skips the split and sort, so its lines keep their stored
        // order.
        if (!options.any()) {
            texts.append({r.row, *text});
            continue;
        }
        QStringList lines = splitMarcLines(*text);
        if (options.set040)
            lines = kvApply040(lines, options.agency);
        if (options.set049) {
            if (!hasRegistration) {
                result.stopMessage = kv_download_text::needRegistration();
                return result;
            }
            const int at = registration.find(r.srhIsbn);
            if (at >= 0) {
                const QStringList parts = options.regLines[at].split(u'|');
                // "A01 | 123 | 978" gives "A01 " and " 123 ", whose blanks kv049Line trims;
                // without a "|" there is no second part to read.
                if (parts.size() < 2) {
                    result.stopMessage = kv_download_text::needRegistration() +
                                         QStringLiteral("\n(등록번호 %1번째 줄: %2)").arg(at + 1).arg(options.regLines[at].trimmed());
                    return result;
                }
                lines = kvApply049(lines, kv049Line(parts[0], parts[1]));
            }
        }
        if (options.drop020)
            lines = kvDrop020(lines);
        texts.append({r.row, joinMarcLines(lines)});
    }
    result.output = BuildMarcExchangeFile(texts, MarcFileAnsi);
    // Rows no reading fits are named with the rows that gave no record.
    result.output.noRecordRows += unread;
    std::sort(result.output.noRecordRows.begin(), result.output.noRecordRows.end());
    if (result.output.written > 0)
        result.output.data += QByteArrayLiteral("\r\n");
    return result;
}

} // namespace mossbank
