#include "conversion/model/record_builder_frame.h"

#include "core/cp949.h"
#include "core/string_helpers.h"

#include <algorithm>

namespace mossbank {

namespace {

inline bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

inline bool isSeparator(QChar c, QChar separator)
{
    return c == separator || isLineBreak(c);
}

// A control character that must not reach a record: all of C0 and DEL but the line breaks, which
// the closing pass turns into "|".
inline bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\r' && c != u'\n') || c == 0x7F;
}

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The country and language of a kind with a fixed country ("" country: the place code).
struct KindCodes {
    const char16_t *kind;
    const char16_t *country;
    const char16_t *language;
};
constexpr KindCodes kKinds[] = {
    {u"1", u"", u"kor"},    {u"2", u"", u"eng"},    {u"3", u"cc ", u"chi"}, {u"4", u"ja ", u"jpn"},
    {u"6", u"ge ", u"ger"}, {u"7", u"ph ", u"eng"}, {u"8", u"mng", u"mon"}, {u"9", u"io ", u"ind"},
    {u"10", u"cb ", u"cam"}, {u"11", u"tha", u"tha"}, {u"12", u"vm ", u"vie"},
};

struct PlaceCode {
    const char16_t *name;
    const char16_t *code;
};
// Compared in this order, whole text against whole text.
constexpr PlaceCode kKormarcPlaces[] = {
    {u"서울", u"ulk"},      {u"부산", u"bnk"},      {u"대구", u"tgk"},      {u"인천", u"ick"},
    {u"광주", u"kjk"},      {u"대전", u"tjk"},      {u"경기도", u"ggk"},    {u"파주", u"ggk"},
    {u"부천", u"ggk"},      {u"고양", u"ggk"},      {u"경기 파주", u"ggk"}, {u"경기 부천", u"ggk"},
    {u"경기 고양", u"ggk"}, {u"강원도", u"gak"},    {u"충청북도", u"hbk"},  {u"충청남도", u"hck"},
    {u"전라북도", u"jbk"},  {u"전라남도", u"jnk"},  {u"경상북도", u"gbk"},  {u"경상남도", u"gnk"},
    {u"제주도", u"jjk"},
};

} // namespace

QString BuilderOptions::agencyCode() const
{
    return add040 ? trimmedValue(agency) : QString();
}

QString trimmedValue(QStringView stored)
{
    return StrTrim(stored);
}

bool isEmptyValue(QStringView stored)
{
    for (QChar c : stored)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

bool isWhiteSpaceOnly(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || c.isSpace() || u == 0x200B || u == 0x200C || u == 0x200D || u == 0x2060 || u == 0xFEFF)
            continue;
        return false;
    }
    return true;
}

QString escapeValue(const QString &value)
{
    qsizetype i = 0;
    const qsizetype n = value.size();
    const QChar *p = value.constData();
    while (i < n) {
        const char16_t c = p[i].unicode();
        if (c == u'$' || c == u'%' || isControl(c))
            break;
        ++i;
    }
    if (i == n)
        return value; // the common case: shared, no copy
    QString out = value;
    QChar *d = out.data();
    for (; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u'$')
            d[i] = QChar(0xFF04);
        else if (c == u'%')
            d[i] = QChar(0xFF05);
        else if (isControl(c))
            d[i] = QLatin1Char(' ');
    }
    return out;
}

QStringList splitListValue(QStringView text, QChar separator)
{
    QStringList parts;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (true) {
        qsizetype end = -1;
        qsizetype j = i;
        while (j < n && isBlank(text[j]))
            ++j;
        if (j < n && (text[j] == u'\'' || text[j] == u'"')) {
            // A quotation mark opening the part: look for the same mark where it closes the part.
            const QChar quote = text[j];
            for (qsizetype k = j + 1; k < n && end < 0; ++k) {
                if (text[k] != quote)
                    continue;
                qsizetype m = k + 1;
                while (m < n && isBlank(text[m]))
                    ++m;
                if (m == n || isSeparator(text[m], separator))
                    end = m;
            }
        }
        if (end < 0) {
            end = i;
            while (end < n && !isSeparator(text[end], separator))
                ++end;
        }
        const QStringView part = text.mid(i, end - i);
        if (!isEmptyValue(part))
            parts << part.toString();
        if (end >= n)
            break;
        i = (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? end + 2 : end + 1;
    }
    return parts;
}

QStringList listValues(QStringView stored)
{
    const QString value = trimmedValue(stored);
    if (value.isEmpty())
        return {};
    if (!value.contains(QLatin1Char('|')))
        return {value};
    QStringList parts = splitListValue(value);
    for (QString &p : parts)
        p = trimmedValue(p);
    return parts;
}

void closeLines(QStringList &lines, qsizetype from)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')))
            continue;
        QString closed = line;
        closed.replace(QLatin1String("\r\n"), QLatin1String("|"));
        closed.replace(QLatin1Char('\r'), QLatin1Char('|'));
        closed.replace(QLatin1Char('\n'), QLatin1Char('|'));
        lines[i] = closed;
    }
}

void appendSubfield(QString &text, QStringView mark, QChar code, const QString &value, QStringView after)
{
    if (value.isEmpty())
        return;
    text += mark;
    text += QLatin1Char('$');
    text += code;
    text += value;
    text += after;
}

void appendLine(QStringList &lines, QStringView start, const QString &data)
{
    QString line;
    line.reserve(start.size() + data.size() + 1);
    line += start;
    line += data;
    line += QLatin1Char('%');
    lines << line;
}

QStringList appendFurtherIsbnLines(QStringList &lines, const QString &text)
{
    if (text.contains(QLatin1Char('|'))) {
        // Entries "ISBN,code"; the code only when there is one.
        const QStringList parts = splitListValue(text);
        for (const QString &part : parts) {
            const QStringList pieces = splitListValue(trimmedValue(part), QLatin1Char(','));
            if (pieces.isEmpty())
                continue;
            QString w = trimmedValue(pieces.at(0));
            const QString code = pieces.size() > 1 ? trimmedValue(pieces.at(1)) : QString();
            if (!code.isEmpty())
                w += QStringLiteral("$g") + code;
            appendLine(lines, u"020  $a", w);
        }
        return parts;
    }
    if (text.contains(QLatin1Char(','))) {
        // One entry: "$g" stands even when the code is empty.
        const QStringList pieces = splitListValue(text, QLatin1Char(','));
        if (!pieces.isEmpty())
            appendLine(lines, u"020  $a",
                       trimmedValue(pieces.at(0)) + QStringLiteral("$g")
                           + (pieces.size() > 1 ? trimmedValue(pieces.at(1)) : QString()));
    } else {
        appendLine(lines, u"020  $a", text);
    }
    return {};
}

QString isoRecordExcess(const QStringList &lines)
{
    constexpr qint64 kFieldMax = 9999, kRecordMax = 99999;
    // Fields are counted as the record writers count them: the line after its tag, with the "%"
    // that ends it (one is added when missing); the leader line and blank lines are no fields.
    const auto isField = [](const QString &line) { return !line.startsWith(u"000") && line.size() >= 4 && !isEmptyValue(line); };
    qint64 fields = 0, units = 0, bytes = 0;
    bool countBytes = false;
    for (const QString &line : lines) {
        if (!isField(line))
            continue;
        ++fields;
        units += line.size() - 3 + (line.endsWith(u'%') ? 0 : 1);
        // A CP949 byte count can pass the unit count by at most one byte per unit.
        countBytes = countBytes || 2 * (line.size() - 2) > kFieldMax;
    }
    countBytes = countBytes || 2 * units + 12 * fields + 26 > kRecordMax;
    if (!countBytes)
        return QString();
    for (const QString &line : lines) {
        if (!isField(line))
            continue;
        const QStringView content = QStringView(line).mid(3);
        const qint64 fieldUnits = content.size() + (line.endsWith(u'%') ? 0 : 1);
        const qint64 fieldBytes = cp949Length(content) + (line.endsWith(u'%') ? 0 : 1);
        bytes += fieldBytes;
        const qint64 longest = std::max(fieldUnits, fieldBytes);
        if (longest > kFieldMax)
            return QStringLiteral("%1 필드 길이 %2 (9,999 초과)").arg(line.left(3)).arg(longest);
    }
    const qint64 record = std::max(units, bytes) + 12 * fields + 26;
    if (record > kRecordMax)
        return QStringLiteral("레코드 길이 %1 (99,999 초과)").arg(record);
    return QString();
}

QString leaderLine(MarcFormat format)
{
    return format == MarcFormat::Kormarc ? QStringLiteral("000nam k") : QStringLiteral("000nam a");
}

namespace {

// Writes `value` as `width` digits, zero-padded.
void putDigits(QChar *&out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(char16_t(u'0' + value % 10));
        value /= 10;
    }
    out += width;
}

// The digits of a moment as QDateTime::toString writes "yyyyMMddHHmmss" (or "yyMMdd" with
// `shortYear`; `withTime` false stops after the day), without the locale's formatter: builders
// stamp every record, and the locale's formatter is a large share of a record's build.
QString stampDigits(const QDateTime &now, bool shortYear, bool withTime, const QString &format)
{
    const QDate d = now.date();
    // Years the four digits do not hold (and an invalid moment) take the general path.
    if (!now.isValid() || d.year() < 1 || d.year() > 9999)
        return now.toString(format);
    QString out(shortYear ? 6 : (withTime ? 14 : 8), Qt::Uninitialized);
    QChar *p = out.data();
    if (shortYear)
        putDigits(p, d.year() % 100, 2);
    else
        putDigits(p, d.year(), 4);
    putDigits(p, d.month(), 2);
    putDigits(p, d.day(), 2);
    if (withTime) {
        const QTime t = now.time();
        putDigits(p, t.hour(), 2);
        putDigits(p, t.minute(), 2);
        putDigits(p, t.second(), 2);
    }
    return out;
}

} // namespace

QString dayStamp(const QDateTime &now)
{
    return stampDigits(now, false, false, QStringLiteral("yyyyMMdd"));
}

QString line005(const QDateTime &now)
{
    return QStringLiteral("005") + stampDigits(now, false, true, QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('%');
}

QString date1For008(QStringView value)
{
    // Positions 07-10 take ASCII digits only: a Hangul or Hanja year, or an emoji, counts more than
    // one byte or unit in an exchange file and would shift every later position of the 008.
    qsizetype run = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        run = (c >= u'0' && c <= u'9') ? run + 1 : 0;
        if (run == 4)
            return value.mid(i - 3, 4).toString();
    }
    return QStringLiteral("    ");
}

QString kormarcPlaceCode(QStringView place)
{
    for (const PlaceCode &p : kKormarcPlaces)
        if (place == QStringView(p.name))
            return QString::fromUtf16(p.code);
    return QStringLiteral("ulk");
}

QString usmarcPlaceCode(QStringView place)
{
    if (place == u"uk" || place == u"UK")
        return QStringLiteral("enk");
    return QStringLiteral("usa");
}

QString placeCode(MarcFormat format, QStringView place)
{
    return format == MarcFormat::Kormarc ? kormarcPlaceCode(place) : usmarcPlaceCode(place);
}

QChar illustrationCode(QStringView inset)
{
    return inset.contains(u"삽도") || inset.contains(u"삽화") ? QLatin1Char('a') : QLatin1Char(' ');
}

QChar indexFlagOf(const QStringList &notes)
{
    for (const QString &note : notes)
        if (note.contains(u"색인"))
            return QLatin1Char('1');
    return QLatin1Char('0');
}

QString make008Line(const Fixed008 &values, const QDateTime &now)
{
    const QString kind = values.kind.isEmpty() ? QStringLiteral("1") : values.kind;
    const KindCodes *codes = nullptr;
    for (const KindCodes &k : kKinds)
        if (kind == QStringView(k.kind))
            codes = &k;
    const bool kindOneLayout = !codes || kind == u"1";
    QString country, language;
    if (codes) {
        country = *codes->country ? QString::fromUtf16(codes->country) : values.place;
        language = QString::fromUtf16(codes->language);
    }
    // Codes of other lengths would shift every later position; a caller's place text is a value too.
    country = escapeValue(country.leftJustified(3, QLatin1Char(' '), true));
    language = language.leftJustified(3, QLatin1Char(' '), true);

    QString line;
    line.reserve(44);
    line += QStringLiteral("008");
    line += stampDigits(now, true, false, QStringLiteral("yyMMdd"));
    line += QLatin1Char('s');
    line += date1For008(values.date1);
    line += QStringLiteral("    ");
    line += country;
    line += values.illustration;
    line += QStringLiteral("          00");
    line += kindOneLayout ? values.indexFlag : QLatin1Char('0');
    line += kindOneLayout ? QStringLiteral("   ") : QStringLiteral(" 0 ");
    line += language;
    line += QStringLiteral("  %");
    return line;
}

} // namespace mossbank
