#include "platform/workbook_reader.h"

#include "core/cp949.h"
#include "platform/compound_file.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>

#include <unzip.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>
#include <new>

namespace mossbank {

QString WorkbookNumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const double rounded = QString::number(value, 'g', 15).toDouble();
    if (rounded == 0)
        return QStringLiteral("0");
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e21)
        return QString::number(rounded, 'f', 0);
    return QString::number(rounded, 'g', 15);
}

QString WorkbookDateText(double serial, bool date1904)
{
    // Past the last day a workbook can show (9999-12-31), before its first, or not a number at all: a
    // hostile or damaged cell, shown as the number it holds rather than turned into a day count.
    if (!(serial >= 0 && serial < 2958466))
        return WorkbookNumberText(serial);
    double days = std::floor(serial);
    qint64 seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    const qint64 d = qint64(days);
    QString date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
    else if (d == 60)
        date = QStringLiteral("1900-02-29"); // the day the 1900 system counts and the calendar lacks
    else if (d > 60)
        date = QDate(1899, 12, 30).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
    else
        date = QDate(1899, 12, 31).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds == 0)
        return date;
    return date + QStringLiteral(" %1:%2:%3")
                      .arg(seconds / 3600, 2, 10, QChar(u'0'))
                      .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                      .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString WorkbookCellRef(int row, int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

QString WorkbookTable::cell(int row, int col) const
{
    if (row < 1 || row > rows.size())
        return QString();
    const QList<WorkbookCell> &r = rows[row - 1];
    const auto it = std::lower_bound(r.begin(), r.end(), col, [](const WorkbookCell &c, int v) { return c.col < v; });
    return it != r.end() && it->col == col ? it->text : QString();
}

namespace {

// Why reading stopped; the rows read before stay in the table.
struct ReadError {
    QString reason;
};

// Bounds far above any real workbook (an order list of tens of thousands of books holds well under
// a million cells, its sheet part a few tens of megabytes), so that a small hostile file cannot
// inflate into gigabytes: what one part may inflate to, what all parts together may, and the cells
// one sheet may hold.
constexpr qint64 kMaxPartBytes = 128LL * 1024 * 1024;
constexpr qint64 kMaxWorkbookBytes = 512LL * 1024 * 1024;
constexpr qsizetype kMaxSheetCells = 2000000;
// Cell formats and number formats of the style part (Excel's own limit is 64,000 cell formats).
constexpr qsizetype kMaxStyles = 65536;
// The characters one cell can hold, the format's own limit: a longer text is no workbook a
// spreadsheet wrote, and one of a hundred megabytes would cost seconds and gigabytes to take in.
constexpr qsizetype kMaxCellChars = 32767;
// The XML bytes that can spell a cell's text: a character written as an escape ("_x001F_") or a
// reference takes several bytes, and none of a spreadsheet's writers spends sixteen on one.
constexpr qsizetype kMaxCellTextBytes = kMaxCellChars * 16;
// Any other XML token (a tag with its attributes, a comment): a number format holds at most 255
// characters, the longest attribute a workbook has.
constexpr qsizetype kMaxMarkupBytes = 1 << 20;

QString tooLongCellText(const QString &where)
{
    return QStringLiteral("%1이(가) 셀 한 칸의 한도(%2자)를 넘습니다").arg(where).arg(kMaxCellChars);
}

QString tooManyText(const QString &what, qsizetype limit)
{
    return QStringLiteral("%1 %2개를 넘습니다 (실제 통합 문서보다 훨씬 많습니다)").arg(what).arg(limit);
}
// The digits and signs a number format may pad a number to (a format holds at most 255 characters).
constexpr qsizetype kMaxFormatWidth = 255;

QString outsideSheetText(const QString &ref)
{
    return QStringLiteral("셀 위치 %1이(가) 시트의 마지막 셀(XFD1048576)을 벗어났습니다").arg(ref);
}

// A cell a reader could not give the text of, for the reason it names.
struct BiffCell {
    int row = 0; // from 0, as the records count
    int col = 0;
};

QString cellList(const QList<BiffCell> &cells)
{
    QStringList refs;
    for (const BiffCell &c : cells) {
        if (refs.size() == 20) {
            refs.append(QStringLiteral("…"));
            break;
        }
        refs.append(WorkbookCellRef(c.row + 1, c.col + 1));
    }
    return refs.join(QStringLiteral(", "));
}

// Formula cells whose result the file does not hold (a writer that does not calculate saved
// them): they read as empty, and the note says which.
QString unreadFormulasText(const QList<BiffCell> &cells)
{
    return QStringLiteral("수식 결과를 읽을 수 없는 셀이 있습니다: %1").arg(cellList(cells));
}

QString missingStringsText(const QList<BiffCell> &cells)
{
    return QStringLiteral("공유 문자열 표에 없는 문자열을 가리키는 셀이 있습니다: %1").arg(cellList(cells));
}

// The first control character of a text that must not reach a record (the MARC separators 0x1F,
// 0x1E, 0x1D, NUL and the rest of C0, and DEL; a tab and the line breaks a cell may hold are
// kept), or -1 for none.
int controlCharacterIn(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F)
            return u;
    }
    return -1;
}

// Builds the table cell by cell and keeps the used range.
class TableBuilder {
public:
    // `cellLimit`: the cells this table may still take (what is left of a whole workbook's).
    explicit TableBuilder(WorkbookTable &table, qsizetype cellLimit = kMaxSheetCells)
        : m_table(table), m_cellLimit(cellLimit)
    {
    }

    void set(int row, int col, const QString &text)
    {
        if (row > kSheetMaxRows || col > kSheetMaxCols)
            throw ReadError{outsideSheetText(WorkbookCellRef(row, col))};
        if (text.isEmpty() || row < 1 || col < 1)
            return;
        if (text.size() > kMaxCellChars)
            throw ReadError{tooLongCellText(QStringLiteral("셀 %1의 텍스트").arg(WorkbookCellRef(row, col)))};
        // Such a cell is left empty and named, as the pages name them: its separators would cut a
        // record where it has no field.
        if (const int code = controlCharacterIn(text); code >= 0) {
            if (m_controlCells.size() <= 20)
                m_controlCells.append(WorkbookCellRef(row, col) +
                                      QStringLiteral(" (U+%1)").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper());
            else if (m_controlCells.size() == 21)
                m_controlCells.append(QStringLiteral("…"));
            return;
        }
        if (m_table.cellCount >= m_cellLimit)
            throw ReadError{tooManyText(QStringLiteral("값이 있는 셀이"), kMaxSheetCells) +
                            QStringLiteral(": %1에서 멈춤").arg(WorkbookCellRef(row, col))};
        if (m_table.rows.size() < row)
            m_table.rows.resize(row);
        QList<WorkbookCell> &r = m_table.rows[row - 1];
        if (r.isEmpty() || r.last().col < col) {
            r.append({col, text}); // the usual case: cells come in column order
            ++m_table.cellCount;
        } else {
            const auto it =
                std::lower_bound(r.begin(), r.end(), col, [](const WorkbookCell &c, int v) { return c.col < v; });
            if (it->col == col) {
                it->text = text;
            } else {
                r.insert(it, {col, text});
                ++m_table.cellCount;
            }
        }
        m_table.rowCount = std::max(m_table.rowCount, row);
        m_table.colCount = std::max(m_table.colCount, col);
    }

    // A reason the table is not whole, its rows kept.
    void note(const QString &reason)
    {
        m_table.error = m_table.error.isEmpty() ? reason : m_table.error + QStringLiteral("; ") + reason;
    }

    // Names the cells left empty for their control characters; called once all cells are set.
    void noteControlCells()
    {
        if (!m_controlCells.isEmpty())
            note(QStringLiteral("제어 문자가 있어 읽지 않은 셀이 있습니다: %1").arg(m_controlCells.join(QStringLiteral(", "))));
        m_controlCells.clear();
    }

private:
    WorkbookTable &m_table;
    qsizetype m_cellLimit;
    QStringList m_controlCells;
};

// Bounds each XML token before the XML reader sees it: the reader holds a whole text, tag or comment
// in memory before it reports any of it, so one text of a hundred megabytes would be taken in whole
// before a cell's limit could be asked. Fed the part's bytes as they inflate, it stops the reading
// once a cell's text (a text inside <t> or <v>, or any text that is not only blanks) passes the
// bytes that can spell a cell's limit, or any other token passes the markup bound. A document type
// declaration is refused: no workbook part has one, and its entities would grow text unseen here.
class XmlTokenGuard {
public:
    explicit XmlTokenGuard(QString part) : m_part(std::move(part)) {}

    void feed(const char *data, qsizetype n)
    {
        qsizetype i = 0;
        while (i < n) {
            if (m_state == Text) {
                // Most bytes of a text part are text: up to the next "<" at once.
                const auto *lt = static_cast<const char *>(std::memchr(data + i, '<', size_t(n - i)));
                const qsizetype end = lt ? qsizetype(lt - data) : n;
                for (qsizetype k = i; k < end && !m_textSeen; ++k)
                    m_textSeen = !isXmlBlank(data[k]);
                m_count += end - i;
                if (m_count > kMaxCellTextBytes && (m_textSeen || m_cellText))
                    throw ReadError{tooLongText()};
                i = end;
                if (i == n)
                    return;
                m_state = Open; // at "<"
                m_count = 1;
                m_headSize = 0;
                m_prev1 = '<';
                m_prev2 = 0;
                ++i;
                continue;
            }
            // Inside a quoted value or past a tag's name nothing counts but the bytes up to the
            // closing quote, a quote or ">": those runs are passed at once, not byte by byte.
            if (m_state == Quoted || (m_state == Tag && !m_naming)) {
                qsizetype end = i;
                if (m_state == Quoted) {
                    const auto *q = static_cast<const char *>(std::memchr(data + i, m_quote, size_t(n - i)));
                    end = q ? qsizetype(q - data) : n;
                } else {
                    while (end < n && data[end] != '>' && data[end] != '"' && data[end] != '\'')
                        ++end;
                }
                if (end > i) {
                    m_count += end - i;
                    m_prev2 = end - i >= 2 ? data[end - 2] : m_prev1;
                    m_prev1 = data[end - 1];
                    checkMarkupSize();
                    i = end;
                    if (i == n)
                        return;
                }
            }
            step(data[i++]);
        }
    }

private:
    enum State { Text, Open, Tag, Quoted, Comment, CData, Pi };

    static bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // One byte inside markup.
    void step(char c)
    {
        ++m_count;
        switch (m_state) {
        case Text:
            break;
        case Open:
            open(c);
            break;
        case Tag:
            tagByte(c);
            break;
        case Quoted:
            if (c == m_quote)
                m_state = Tag;
            break;
        case Comment:
            if (c == '>' && m_prev1 == '-' && m_prev2 == '-')
                endToken();
            break;
        case CData:
            if (c == '>' && m_prev1 == ']' && m_prev2 == ']')
                endToken();
            else if (m_count > kMaxCellTextBytes)
                throw ReadError{tooLongText()};
            break;
        case Pi:
            if (c == '>' && m_prev1 == '?')
                endToken();
            break;
        }
        m_prev2 = m_prev1;
        m_prev1 = c;
        checkMarkupSize();
    }

    void checkMarkupSize() const
    {
        if (m_count > kMaxMarkupBytes && m_state != Text)
            throw ReadError{QStringLiteral("통합 문서의 %1 부분에 %2 MB를 넘는 XML 요소가 있습니다 (실제 통합 문서보다 "
                                           "훨씬 큽니다)")
                                .arg(m_part)
                                .arg(kMaxMarkupBytes >> 20)};
    }


    QString tooLongText() const { return tooLongCellText(QStringLiteral("통합 문서의 %1 부분의 텍스트").arg(m_part)); }

    // The bytes after "<" tell a tag from a comment, a character section or an instruction.
    void open(char c)
    {
        if (m_headSize == 0 && c != '!') {
            if (c == '?') {
                m_state = Pi;
                return;
            }
            m_state = Tag;
            m_closing = c == '/';
            m_naming = !m_closing;
            m_nameSize = 0;
            tagByte(c);
            return;
        }
        m_head[m_headSize++] = c;
        const QByteArrayView head(m_head, m_headSize);
        if (head == "!--") {
            m_state = Comment;
        } else if (QByteArrayView("!--").startsWith(head)) {
            // "<!" or "<!-": not told yet
        } else if (QByteArrayView("![CDATA[").startsWith(head)) {
            if (head.size() == 8) {
                m_state = CData;
                m_textSeen = true;
            }
        } else {
            throw ReadError{QStringLiteral("통합 문서의 %1 부분에 문서형 선언이 있습니다").arg(m_part)};
        }
    }

    void endToken()
    {
        m_state = Text;
        m_count = 0;
        m_textSeen = false;
    }

    // A tag's name decides whether the text after it is a cell's: <t>, <v> (any prefix).
    void tagByte(char c)
    {
        if (c == '"' || c == '\'') {
            m_naming = false;
            m_quote = c;
            m_state = Quoted;
            return;
        }
        if (c == '>') {
            m_cellText = !m_closing && m_prev1 != '/' && m_nameSize > 0 &&
                         (m_name[m_nameSize - 1] == 't' || m_name[m_nameSize - 1] == 'v') &&
                         (m_nameSize == 1 || m_name[m_nameSize - 2] == ':');
            endToken();
            return;
        }
        if (!m_naming)
            return;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/')
            m_naming = false;
        else if (m_nameSize < qsizetype(sizeof m_name))
            m_name[m_nameSize++] = c;
        else
            m_nameSize = 0, m_naming = false; // a long name is none of <t>, <v>
    }

    QString m_part;
    State m_state = Text;
    qsizetype m_count = 0;
    bool m_textSeen = false;
    bool m_cellText = false;
    bool m_closing = false;
    bool m_naming = false;
    char m_quote = 0;
    char m_prev1 = 0, m_prev2 = 0;
    char m_head[8] = {};
    qsizetype m_headSize = 0;
    char m_name[16] = {};
    qsizetype m_nameSize = 0;
};

// ---- .xlsx ----

class Zip {
public:
    explicit Zip(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_zip = unzOpen64(name.constData());
        if (!m_zip)
            throw ReadError{QStringLiteral("압축 구조가 손상된 파일입니다")};
    }
    ~Zip()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool has(const QString &name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK; }

    QStringList names()
    {
        QStringList out;
        for (int rc = unzGoToFirstFile(m_zip); rc == UNZ_OK; rc = unzGoToNextFile(m_zip)) {
            char entry[1024];
            if (unzGetCurrentFileInfo64(m_zip, nullptr, entry, sizeof entry, nullptr, 0, nullptr, 0) == UNZ_OK)
                out.append(QString::fromUtf8(entry));
        }
        return out;
    }

    QByteArray read(const QString &name)
    {
        if (!has(name))
            throw ReadError{QStringLiteral("통합 문서의 %1 부분이 없습니다").arg(name)};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw ReadError{QStringLiteral("압축 구조가 손상된 파일입니다")};
        if (info.flag & 1)
            throw ReadError{QStringLiteral("암호로 보호된 파일입니다")};
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw ReadError{QStringLiteral("압축 구조가 손상된 파일입니다")};
        QByteArray out;
        // The declared size spares the regrowing of an honest part; a false one only costs growth.
        out.reserve(qsizetype(std::min<quint64>(info.uncompressed_size, quint64(kMaxPartBytes))));
        // Every part read is XML: its tokens are bounded as they inflate, not once all is in.
        XmlTokenGuard guard(name);
        char buffer[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                throw ReadError{QStringLiteral("압축을 풀 수 없습니다 (%1)").arg(name)};
            }
            if (n == 0)
                break;
            // The sizes the zip declares are the file's word: the bytes are counted as they come.
            if (out.size() + n > kMaxPartBytes || m_inflated + n > kMaxWorkbookBytes) {
                unzCloseCurrentFile(m_zip);
                throw ReadError{out.size() + n > kMaxPartBytes
                                    ? QStringLiteral("통합 문서의 %1 부분이 압축을 풀면 %2 MB를 넘습니다 (실제 "
                                                     "통합 문서보다 훨씬 큽니다)")
                                          .arg(name)
                                          .arg(kMaxPartBytes >> 20)
                                    : QStringLiteral("통합 문서가 압축을 풀면 %1 MB를 넘습니다 (실제 통합 문서보다 "
                                                     "훨씬 큽니다)")
                                          .arg(kMaxWorkbookBytes >> 20)};
            }
            m_inflated += n;
            try {
                guard.feed(buffer, n);
            } catch (const ReadError &) {
                unzCloseCurrentFile(m_zip);
                throw;
            }
            out.append(buffer, n);
        }
        if (unzCloseCurrentFile(m_zip) == UNZ_CRCERROR)
            throw ReadError{QStringLiteral("압축 데이터가 손상되었습니다 (%1)").arg(name)};
        return out;
    }

private:
    unzFile m_zip = nullptr;
    qint64 m_inflated = 0; // every part read so far
};

void xmlCheck(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw ReadError{QStringLiteral("XML 오류 (%1, %2행): %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString())};
}

// "_x000D_" and the like: characters XML cannot carry, written by their code.
QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'_' && i + 6 < n && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// The text of an <si> or <is> element: its <t> texts joined, phonetic runs (<rPh>) left out. A text
// longer than a cell holds is refused as `what`, once its runs pass what could still decode shorter.
QString richText(QXmlStreamReader &xml, const std::function<QString()> &what)
{
    QString text;
    int phonetic = 0;
    const QString outer = xml.name().toString();
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (text.size() > kMaxCellChars * 7) // "_xHHHH_": seven characters for one
                throw ReadError{tooLongCellText(what())};
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == outer)
                break;
        }
    }
    QString decoded = decodeEscapes(text);
    if (decoded.size() > kMaxCellChars)
        throw ReadError{tooLongCellText(what())};
    return decoded;
}

bool isDateFormatCode(const QString &code)
{
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (inner == u"h" || inner == u"hh" || inner == u"m" || inner == u"mm" || inner == u"s" || inner == u"ss")
                plain += u'h'; // elapsed time
            i = close < 0 ? code.size() : close;
        } else if (c == u';') {
            break; // the first section decides
        } else {
            plain += c.toLower();
        }
    }
    if (plain.contains(QLatin1String("general")))
        return false;
    for (const QChar c : plain) {
        if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's')
            return true;
    }
    return false;
}

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// How a number format shows a number, as far as the cell text depends on it: as a date, or as the
// digits of a whole number laid into a mask of zeros and fixed characters ("0000000000" keeps the
// leading 0 of an ISBN-10 kept as a number, "0-000-00000-0" shows it hyphenated).
struct NumberLook {
    bool date = false;
    QString mask;             // the shown characters, kDigit for each digit; "" for none
    bool padNegative = false; // one section only: a negative number is padded too
};

constexpr QChar kDigit{char16_t(0)};

// The mask of a format's first section when it holds only "0" placeholders, hyphens and blanks
// (plain or after "\"; "_x" and "*x" add only blank room and are left out): "" for any other format
// (quoted text among them), for one without a placeholder, and for one wider than a format can be.
QString digitMask(QStringView section)
{
    QString mask;
    int digits = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'0') {
            mask += kDigit;
            ++digits;
        } else if (c == u'\\' && i + 1 < section.size() && (section[i + 1] == u'-' || section[i + 1] == u' ')) {
            mask += section[++i];
        } else if (c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'-' || c == u' ') {
            mask += c;
        } else {
            return QString(); // "#", "?", ".", ",", "%", "E", "/", "@", quotes, letters, "[...]"
        }
        if (mask.size() > kMaxFormatWidth)
            return QString();
    }
    // A single "0" with nothing around it shows a whole number as it is.
    return digits > 1 || (digits == 1 && mask.size() > 1) ? mask : QString();
}

NumberLook numberLook(const QString &code)
{
    NumberLook look;
    look.date = isDateFormatCode(code);
    const qsizetype semicolon = code.indexOf(u';');
    if (!look.date) {
        look.mask = digitMask(QStringView(code).left(semicolon < 0 ? code.size() : semicolon));
        look.padNegative = semicolon < 0;
    }
    return look;
}

// The digits laid into the mask from the right; digits beyond its placeholders go before the first.
QString masked(const QString &digits, const QString &mask)
{
    const qsizetype places = mask.count(kDigit);
    const QString padded = digits.size() < places ? digits.rightJustified(places, u'0') : digits;
    QString out;
    out.reserve(mask.size() + padded.size());
    qsizetype next = padded.size() - places; // the digit for the first placeholder
    bool first = true;
    for (const QChar c : mask) {
        if (c != kDigit) {
            out += c;
            continue;
        }
        if (first) {
            out += QStringView(padded).left(next + 1);
            first = false;
        } else {
            out += padded[next];
        }
        ++next;
    }
    return out;
}

NumberLook builtinLook(int id)
{
    NumberLook look;
    look.date = isBuiltinDateFormat(id);
    return look;
}

QString numberCellText(double value, const NumberLook &look, bool date1904)
{
    if (look.date)
        return WorkbookDateText(value, date1904);
    // Only whole numbers are padded: a fraction keeps its digits rather than the rounded display.
    if (!look.mask.isEmpty() && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15 &&
        (value >= 0 || look.padNegative)) {
        const QString digits = masked(QString::number(qint64(std::fabs(value))), look.mask);
        return value < 0 ? QStringLiteral("-") + digits : digits;
    }
    return WorkbookNumberText(value);
}

struct Xlsx {
    Zip zip;
    bool date1904 = false;
    // The workbook asks for every formula to be calculated when it is opened (XlsxWriter writes
    // that, with 0 in place of each result): no result it holds is one to trust.
    bool recalcOnLoad = false;
    QStringList sharedStrings;
    QList<NumberLook> numberLooks; // by cell style index
    QList<bool> lookStyles; // by cell style index: a font, fill or border of its own

    explicit Xlsx(const QString &path) : zip(path) {}

    static QString resolve(const QString &target)
    {
        if (target.startsWith(u'/'))
            return target.mid(1);
        QString t = target;
        while (t.startsWith(QLatin1String("./")))
            t = t.mid(2);
        return QStringLiteral("xl/") + t;
    }

    QHash<QString, QPair<QString, QString>> workbookRels() // id -> (type, target)
    {
        QHash<QString, QPair<QString, QString>> rels;
        const QString part = QStringLiteral("xl/_rels/workbook.xml.rels");
        QXmlStreamReader xml(zip.read(part));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                const auto a = xml.attributes();
                rels.insert(a.value(QLatin1String("Id")).toString(),
                            {a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
            }
        }
        xmlCheck(xml, part);
        return rels;
    }

    // Every sheet in workbook order: name, and its part ("" for a chart sheet).
    QList<QPair<QString, QString>> sheetParts()
    {
        const auto rels = workbookRels();
        const QString part = QStringLiteral("xl/workbook.xml");
        QXmlStreamReader xml(zip.read(part));
        QList<QPair<QString, QString>> sheets;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"calcPr")
                readCalcPr(xml);
            if (xml.isStartElement() && xml.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                }
                const auto rel = rels.value(id);
                sheets.append({xml.attributes().value(QLatin1String("name")).toString(),
                               rel.first.endsWith(QLatin1String("/worksheet")) ? resolve(rel.second) : QString()});
            }
        }
        xmlCheck(xml, part);
        return sheets;
    }

    void readCalcPr(const QXmlStreamReader &xml)
    {
        const auto v = xml.attributes().value(QLatin1String("fullCalcOnLoad"));
        recalcOnLoad = v == u"1" || v == u"true";
    }

    QString firstWorksheetPart()
    {
        const auto rels = workbookRels();
        const QString part = QStringLiteral("xl/workbook.xml");
        QXmlStreamReader xml(zip.read(part));
        QString found;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"calcPr") {
                readCalcPr(xml);
            } else if (xml.name() == u"sheet" && found.isEmpty()) {
                QString id;
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                }
                const auto rel = rels.value(id);
                if (rel.first.endsWith(QLatin1String("/worksheet")))
                    found = resolve(rel.second);
            }
        }
        xmlCheck(xml, part);
        if (found.isEmpty())
            throw ReadError{QStringLiteral("워크시트가 없습니다")};
        return found;
    }

    void readSharedStrings()
    {
        const QString part = QStringLiteral("xl/sharedStrings.xml");
        if (!zip.has(part))
            return;
        QXmlStreamReader xml(zip.read(part));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                if (sharedStrings.size() >= kMaxSheetCells)
                    throw ReadError{tooManyText(QStringLiteral("공유 문자열이"), kMaxSheetCells)};
                const qsizetype index = sharedStrings.size();
                sharedStrings.append(
                    richText(xml, [index] { return QStringLiteral("공유 문자열 %1번째 항목").arg(index + 1); }));
            }
        }
        xmlCheck(xml, part);
    }

    void readStyles()
    {
        const QString part = QStringLiteral("xl/styles.xml");
        if (!zip.has(part))
            return;
        QXmlStreamReader xml(zip.read(part));
        QHash<int, NumberLook> custom;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const bool adds = xml.name() == u"numFmt" || (xml.name() == u"xf" && inCellXfs);
                if (adds && (custom.size() >= kMaxStyles || numberLooks.size() >= kMaxStyles))
                    throw ReadError{tooManyText(QStringLiteral("셀 서식이"), kMaxStyles)};
                if (xml.name() == u"numFmt") {
                    const auto a = xml.attributes();
                    custom.insert(a.value(QLatin1String("numFmtId")).toInt(), numberLook(a.value(QLatin1String("formatCode")).toString()));
                } else if (xml.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    numberLooks.append(custom.contains(id) ? custom.value(id) : builtinLook(id));
                    const auto a = xml.attributes();
                    lookStyles.append(a.value(QLatin1String("fontId")).toInt() != 0 ||
                                      a.value(QLatin1String("fillId")).toInt() != 0 ||
                                      a.value(QLatin1String("borderId")).toInt() != 0);
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        xmlCheck(xml, part);
    }

    // Column and row (from 1) of a reference like "AB12"; 0 where absent. A reference past the
    // sheet's last cell, or one that is no reference, stops the reading.
    static void parseRef(QStringView ref, int &row, int &col)
    {
        col = 0;
        row = 0;
        if (ref.isEmpty())
            return;
        qint64 c = 0, r = 0; // held at a bound past the sheet's, so no count overflows
        qsizetype i = 0;
        for (; i < ref.size() && ((ref[i] >= u'A' && ref[i] <= u'Z') || (ref[i] >= u'a' && ref[i] <= u'z')); ++i)
            c = std::min<qint64>(c * 26 + (ref[i].toUpper().unicode() - u'A' + 1), qint64(kSheetMaxCols) + 1);
        const qsizetype letters = i;
        for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9'; ++i)
            r = std::min<qint64>(r * 10 + (ref[i].unicode() - u'0'), qint64(kSheetMaxRows) + 1);
        if (i != ref.size() || letters == 0 || letters == i)
            throw ReadError{QStringLiteral("셀 위치를 읽을 수 없습니다: %1").arg(ref.left(40).toString())};
        if (c > kSheetMaxCols || r > kSheetMaxRows)
            throw ReadError{outsideSheetText(ref.left(40).toString())};
        col = int(c);
        row = int(r);
    }

    // What a sheet holds beyond its values, noted while its cells are read.
    struct Beyond {
        bool formulas = false;
        bool merged = false;
        bool looks = false; // a cell with a font, fill or border of its own
    };

    void readSheet(const QString &part, TableBuilder &table, Beyond *beyond = nullptr)
    {
        QXmlStreamReader xml(zip.read(part));
        int row = 0, nextCol = 1;
        QList<BiffCell> missing;
        QList<BiffCell> unreadFormulas;
        Beyond seen;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"mergeCell") {
                seen.merged = true;
            } else if (xml.name() == u"row") {
                const auto attr = xml.attributes().value(QLatin1String("r"));
                if (attr.isEmpty()) {
                    row += 1;
                } else {
                    bool ok = false;
                    const qint64 r = attr.toLongLong(&ok);
                    if (!ok || r < 1 || r > kSheetMaxRows)
                        throw ReadError{QStringLiteral("행 번호 %1이(가) 시트의 마지막 행(1048576)을 벗어났습니다")
                                            .arg(attr.left(40).toString())};
                    row = int(r);
                }
                nextCol = 1;
            } else if (xml.name() == u"c") {
                const auto a = xml.attributes();
                int r = 0, c = 0;
                parseRef(a.value(QLatin1String("r")), r, c);
                if (r == 0)
                    r = row;
                if (c == 0)
                    c = nextCol;
                nextCol = c + 1;
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.value(QLatin1String("s")).toInt();
                if (style >= 0 && style < lookStyles.size() && lookStyles[style])
                    seen.looks = true;
                QString value, inlineText;
                bool hasInline = false, hasValue = false, hasFormula = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == u"c")
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == u"v") {
                        hasValue = true;
                        value = xml.readElementText();
                    } else if (xml.name() == u"is") {
                        inlineText = richText(xml, [r, c] { return QStringLiteral("셀 %1의 텍스트").arg(WorkbookCellRef(r, c)); });
                        hasInline = true;
                    } else if (xml.name() == u"f") {
                        seen.formulas = true;
                        hasFormula = true;
                        xml.skipCurrentElement(); // the cached value is what is shown
                    }
                }
                // A formula's result is what the file holds only when a writer that calculates saved
                // it: none at all, an empty one where only a text result can be empty (a writer that
                // does not calculate writes <v></v>), or any under a recalculation on opening, is
                // no result. Such a cell reads as empty and is named.
                if (hasFormula && !hasInline &&
                    (!hasValue || recalcOnLoad || (value.isEmpty() && type != u"str"))) {
                    // The note names twenty cells and "…": more need not be kept.
                    if (unreadFormulas.size() <= 20)
                        unreadFormulas.append({r - 1, c - 1});
                    continue;
                }
                bool known = true;
                table.set(r, c, cellText(type, style, value, inlineText, hasInline, known));
                if (!known)
                    missing.append({r - 1, c - 1});
            }
        }
        xmlCheck(xml, part);
        table.noteControlCells();
        if (!unreadFormulas.isEmpty())
            table.note(unreadFormulasText(unreadFormulas));
        if (!missing.isEmpty())
            table.note(missingStringsText(missing));
        if (beyond)
            *beyond = seen;
    }

    // `known` is false for a shared string the table does not have.
    QString cellText(const QString &type, int style, const QString &value, const QString &inlineText, bool hasInline,
                     bool &known) const
    {
        if (type == u"s") {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            known = value.trimmed().isEmpty() || (ok && i >= 0 && i < sharedStrings.size());
            return ok && i >= 0 && i < sharedStrings.size() ? sharedStrings[i] : QString();
        }
        if (type == u"inlineStr" || hasInline)
            return inlineText;
        if (type == u"str")
            return decodeEscapes(value);
        if (type == u"b")
            return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == u"e")
            return value;
        if (type == u"d") {
            QString t = value;
            t.replace(u'T', u' ');
            if (t.endsWith(QLatin1String(" 00:00:00")))
                t.chop(9);
            return t.left(19);
        }
        if (value.isEmpty())
            return QString();
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        return numberCellText(number, style >= 0 && style < numberLooks.size() ? numberLooks[style] : NumberLook{},
                              date1904);
    }
};

void readXlsx(const QString &path, WorkbookTable &table)
{
    TableBuilder builder(table);
    try {
        Xlsx book(path);
        const QString sheet = book.firstWorksheetPart();
        book.readSharedStrings();
        book.readStyles();
        book.readSheet(sheet, builder);
    } catch (const ReadError &e) {
        table.error = e.reason;
    }
}

// ---- .xls ----

// The first worksheet of a BIFF5 or BIFF8 workbook (Excel 95 to 2003) from the records of its
// workbook stream: every length and index is checked against the record that holds it, so a
// damaged or hostile file gives rows and a reason, never a read outside the data.
QString biffErrorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

// Bytes of a record and the CONTINUE records after it, read as one run: plain reads step over
// the seams; character reads take the flags byte each CONTINUE starts with inside a string.
class BiffRun {
public:
    explicit BiffRun(QList<QByteArray> parts) : m_parts(std::move(parts)) {}

    bool atEnd()
    {
        settle();
        return m_part >= m_parts.size();
    }

    // `n` bytes, or fewer where the run ends.
    QByteArray take(qsizetype n)
    {
        QByteArray out;
        while (n > 0 && !atEnd()) {
            const QByteArray &p = m_parts[m_part];
            const qsizetype k = std::min(n, p.size() - m_at);
            out.append(p.constData() + m_at, k);
            m_at += k;
            n -= k;
        }
        return out;
    }

    void skip(qint64 n)
    {
        while (n > 0 && !atEnd()) {
            const qint64 k = std::min<qint64>(n, m_parts[m_part].size() - m_at);
            m_at += qsizetype(k);
            n -= k;
        }
    }

    bool u8(quint8 &v)
    {
        const QByteArray b = take(1);
        if (b.size() < 1)
            return false;
        v = quint8(b[0]);
        return true;
    }
    bool u16(quint16 &v)
    {
        const QByteArray b = take(2);
        if (b.size() < 2)
            return false;
        v = qFromLittleEndian<quint16>(b.constData());
        return true;
    }
    bool u32(quint32 &v)
    {
        const QByteArray b = take(4);
        if (b.size() < 4)
            return false;
        v = qFromLittleEndian<quint32>(b.constData());
        return true;
    }

    // A BIFF8 string: count (16 bits, or 8 for `shortCount`), flags, the characters (split over
    // CONTINUE records, each part with flags of its own), then its rich-text runs and phonetic
    // block, skipped. False when the run ends inside it.
    bool unicodeString(QString &text, bool shortCount = false)
    {
        quint16 count = 0;
        if (shortCount) {
            quint8 c = 0;
            if (!u8(c))
                return false;
            count = c;
        } else if (!u16(count)) {
            return false;
        }
        quint8 flags = 0;
        if (!u8(flags))
            return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        if ((flags & 0x08) && !u16(runs))
            return false;
        if ((flags & 0x04) && !u32(phonetic))
            return false;
        text.clear();
        qsizetype left = count;
        while (left > 0) {
            if (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
                // The characters go on in the next CONTINUE, behind a flags byte of their own.
                if (++m_part >= m_parts.size())
                    return false;
                m_at = 0;
                if (m_parts[m_part].isEmpty())
                    continue;
                flags = quint8(m_parts[m_part][0]);
                m_at = 1;
                continue;
            }
            if (m_part >= m_parts.size())
                return false;
            const QByteArray &p = m_parts[m_part];
            const qsizetype width = (flags & 0x01) ? 2 : 1;
            const qsizetype fit = std::min<qsizetype>(left, (p.size() - m_at) / width);
            if (fit == 0) {
                m_at = p.size(); // half a wide character at the seam: none is split so
                continue;
            }
            for (qsizetype i = 0; i < fit; ++i) {
                const char *c = p.constData() + m_at + i * width;
                text.append(width == 2 ? QChar(qFromLittleEndian<quint16>(c)) : QChar(quint8(*c)));
            }
            m_at += fit * width;
            left -= fit;
        }
        skip(qint64(runs) * 4 + phonetic);
        return true;
    }

private:
    void settle()
    {
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
    }

    QList<QByteArray> m_parts;
    qsizetype m_part = 0;
    qsizetype m_at = 0;
};

class BiffReader {
public:
    explicit BiffReader(const QByteArray &stream) : m_s(stream) {}

    // Reads the first worksheet into `table`; a stream it cannot read throws its reason, the rows
    // read before staying.
    void read(WorkbookTable &table)
    {
        qsizetype at = 0;
        quint16 id = 0;
        QByteArray data;
        if (!record(at, id, data) || (id != 0x0809 && id != 0x0409) || data.size() < 2)
            throw ReadError{damaged()};
        const quint16 version = u16(data, 0);
        if (version != 0x0600 && version != 0x0500)
            throw ReadError{QStringLiteral("엑셀 97-2003 또는 95 형식이 아닌 파일입니다")};
        m_biff8 = version == 0x0600;
        qint64 sheetAt = -1;
        bool ended = false;
        // The workbook globals: encryption, date system, formats, the sheet list, shared strings.
        while (record(at, id, data)) {
            if (id == 0x000A) {
                ended = true;
                break;
            }
            switch (id) {
            case 0x002F: // FILEPASS
                throw ReadError{QStringLiteral("암호로 보호된 파일입니다")};
            case 0x0022: // DATEMODE
                m_date1904 = data.size() >= 2 && u16(data, 0) == 1;
                break;
            case 0x0042: // CODEPAGE
                if (data.size() >= 2)
                    m_codepage = u16(data, 0);
                break;
            case 0x041E: // FORMAT
                if (data.size() >= 3)
                    m_formats.insert(u16(data, 0), numberLook(formatText(data)));
                break;
            case 0x00E0: // XF
                if (data.size() >= 4)
                    m_xfFormats.append(u16(data, 2));
                break;
            case 0x0085: // BOUNDSHEET: the first worksheet (type 0)
                if (sheetAt < 0 && data.size() >= 6 && quint8(data[5]) == 0)
                    sheetAt = qFromLittleEndian<quint32>(data.constData());
                break;
            case 0x00FC: // SST
                if (m_biff8)
                    sharedStrings(data, at);
                break;
            default:
                break;
            }
        }
        if (!ended)
            throw ReadError{damaged()};
        if (sheetAt < 0)
            throw ReadError{QStringLiteral("워크시트가 없습니다")};
        if (sheetAt >= m_s.size())
            throw ReadError{damaged()};
        at = qsizetype(sheetAt);
        if (!record(at, id, data) || (id != 0x0809 && id != 0x0409))
            throw ReadError{damaged()};
        TableBuilder builder(table);
        QList<BiffCell> unread;
        ended = false;
        while (record(at, id, data)) {
            if (id == 0x000A) {
                ended = true;
                break;
            }
            cell(id, data, at, builder, unread);
        }
        if (!ended)
            throw ReadError{damaged()};
        builder.noteControlCells();
        if (!unread.isEmpty())
            builder.note(unreadFormulasText(unread));
        if (!m_missingStrings.isEmpty())
            builder.note(missingStringsText(m_missingStrings));
    }

private:
    static QString damaged() { return QStringLiteral("엑셀 파일 구조가 손상되었습니다"); }
    static quint16 u16(const QByteArray &d, qsizetype at) { return qFromLittleEndian<quint16>(d.constData() + at); }
    // Up to `n` bytes of `d` from `at`, never past its end.
    static QByteArrayView part(const QByteArray &d, qsizetype at, qsizetype n)
    {
        at = std::min(at, d.size());
        return QByteArrayView(d.constData() + at, std::min(n, d.size() - at));
    }

    bool record(qsizetype &at, quint16 &id, QByteArray &data) const
    {
        if (at + 4 > m_s.size())
            return false;
        id = qFromLittleEndian<quint16>(m_s.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(m_s.constData() + at + 2);
        if (at + 4 + len > m_s.size())
            return false;
        data = m_s.mid(at + 4, len);
        at += 4 + len;
        return true;
    }

    // The record at `at` and the CONTINUE records after it; `at` moves past them.
    QList<QByteArray> withContinues(const QByteArray &first, qsizetype &at) const
    {
        QList<QByteArray> parts{first};
        qsizetype next = at;
        quint16 id = 0;
        QByteArray data;
        while (record(next, id, data) && id == 0x003C) {
            parts.append(data);
            at = next;
        }
        return parts;
    }

    QString bytesText(QByteArrayView bytes) const
    {
        if (m_codepage == 949)
            return cp949Decode(bytes);
        if (m_codepage == 65001)
            return QString::fromUtf8(bytes);
        return QString::fromLatin1(bytes);
    }

    QString formatText(const QByteArray &d) const
    {
        if (!m_biff8)
            return bytesText(part(d, 3, quint8(d[2])));
        BiffRun run({d.mid(2)});
        QString text;
        run.unicodeString(text);
        return text;
    }

    // BIFF5 text: a count (16 or 8 bits) and bytes in the workbook's code page.
    QString byteString(const QByteArray &d, qsizetype at) const
    {
        if (at + 2 > d.size())
            return QString();
        return bytesText(part(d, at + 2, u16(d, at)));
    }

    void sharedStrings(const QByteArray &first, qsizetype &at)
    {
        BiffRun run(withContinues(first, at));
        quint32 total = 0, unique = 0;
        if (!run.u32(total) || !run.u32(unique))
            return;
        // The count is the file's word: strings are read while the records hold them.
        while (quint32(m_sst.size()) < unique && !run.atEnd()) {
            if (m_sst.size() >= kMaxSheetCells)
                throw ReadError{tooManyText(QStringLiteral("공유 문자열이"), kMaxSheetCells)};
            QString text;
            if (!run.unicodeString(text))
                break;
            m_sst.append(text);
        }
    }

    NumberLook xfLook(int xf) const
    {
        if (xf < 0 || xf >= m_xfFormats.size())
            return {};
        const int fmt = m_xfFormats[xf];
        return m_formats.contains(fmt) ? m_formats.value(fmt) : builtinLook(fmt);
    }

    QString numberText(double value, int xf) const { return numberCellText(value, xfLook(xf), m_date1904); }

    static double rkValue(quint32 rk)
    {
        double v = 0;
        if (rk & 0x02) {
            v = double(qint32(rk) >> 2);
        } else {
            const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
            std::memcpy(&v, &bits, sizeof v);
        }
        return (rk & 0x01) ? v / 100.0 : v;
    }

    void cell(quint16 id, const QByteArray &d, qsizetype &at, TableBuilder &table, QList<BiffCell> &unread) const
    {
        if (d.size() < 6)
            return;
        const int row = u16(d, 0), col = u16(d, 2), xf = u16(d, 4);
        const auto set = [&](int r, int c, const QString &text) { table.set(r + 1, c + 1, text); };
        switch (id) {
        case 0x00FD: // LABELSST
            if (d.size() >= 10) {
                const quint32 i = qFromLittleEndian<quint32>(d.constData() + 6);
                if (i < quint32(m_sst.size()))
                    set(row, col, m_sst[qsizetype(i)]);
                else
                    m_missingStrings.append({row, col});
            }
            return;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            if (m_biff8) {
                qsizetype cont = at;
                BiffRun run(withContinues(d.mid(6), cont));
                QString text;
                run.unicodeString(text);
                set(row, col, text);
            } else {
                set(row, col, byteString(d, 6));
            }
            return;
        case 0x0203: // NUMBER
            if (d.size() >= 14)
                set(row, col, numberText(qFromLittleEndian<double>(d.constData() + 6), xf));
            return;
        case 0x027E: // RK
            if (d.size() >= 10)
                set(row, col, numberText(rkValue(qFromLittleEndian<quint32>(d.constData() + 6)), xf));
            return;
        case 0x00BD: { // MULRK: row, first column, (xf, rk) per cell, last column
            for (qsizetype p = 4, c = u16(d, 2); p + 6 <= d.size() - 2; p += 6, ++c)
                set(row, int(c), numberCellText(rkValue(qFromLittleEndian<quint32>(d.constData() + p + 2)),
                                                xfLook(u16(d, p)), m_date1904));
            return;
        }
        case 0x0205: // BOOLERR
            if (d.size() >= 8) {
                const quint8 value = quint8(d[6]);
                set(row, col, d[7] ? biffErrorText(value) : (value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
            }
            return;
        case 0x0006: // FORMULA
            if (d.size() >= 20)
                formula(d, at, table, unread);
            return;
        default:
            return;
        }
    }

    void formula(const QByteArray &d, qsizetype &at, TableBuilder &table, QList<BiffCell> &unread) const
    {
        const int row = u16(d, 0), col = u16(d, 2), xf = u16(d, 4);
        const bool special = quint8(d[12]) == 0xFF && quint8(d[13]) == 0xFF;
        if (!special) {
            table.set(row + 1, col + 1, numberText(qFromLittleEndian<double>(d.constData() + 6), xf));
            return;
        }
        switch (quint8(d[6])) {
        case 1:
            table.set(row + 1, col + 1, d[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            return;
        case 2:
            table.set(row + 1, col + 1, biffErrorText(quint8(d[8])));
            return;
        case 0:
            break; // text: in the STRING record that follows
        default:
            return; // an empty text
        }
        // Shared and array formulas put their records between the FORMULA and its STRING.
        qsizetype look = at;
        quint16 id = 0;
        QByteArray s;
        while (record(look, id, s) && (id == 0x04BC || id == 0x0221 || id == 0x0236)) {
        }
        if (id != 0x0207 || s.size() < 2) {
            unread.append({row, col});
            return;
        }
        at = look;
        if (!m_biff8) {
            table.set(row + 1, col + 1, byteString(s, 0));
            return;
        }
        BiffRun run(withContinues(s, at));
        QString text;
        run.unicodeString(text);
        table.set(row + 1, col + 1, text);
    }

    const QByteArray &m_s;
    bool m_biff8 = true;
    bool m_date1904 = false;
    int m_codepage = 1200;
    QList<int> m_xfFormats;
    QHash<int, NumberLook> m_formats;
    QStringList m_sst;
    mutable QList<BiffCell> m_missingStrings; // LABELSST cells whose index is past the strings
};

void readXls(const QByteArray &bytes, WorkbookTable &table)
{
    CompoundFile ole;
    if (!ole.open(bytes))
        throw ReadError{QStringLiteral("엑셀 파일 구조가 손상되었습니다 (%1)").arg(ole.error())};
    // An .xlsx under a password is an OLE file holding the encrypted package.
    if (ole.has(QStringLiteral("EncryptedPackage")) || ole.has(QStringLiteral("EncryptionInfo")))
        throw ReadError{QStringLiteral("암호로 보호된 파일입니다")};
    const QString name = ole.has(QStringLiteral("Workbook")) ? QStringLiteral("Workbook") : QStringLiteral("Book");
    if (!ole.has(name))
        throw ReadError{QStringLiteral("엑셀 통합 문서가 아니거나 암호로 보호된 파일입니다")};
    const QByteArray stream = ole.stream(name);
    if (stream.isEmpty())
        throw ReadError{QStringLiteral("엑셀 파일 구조가 손상되었습니다 (%1)").arg(ole.error())};
    BiffReader(stream).read(table);
}

WorkbookTable readFirstWorksheet(const QString &path)
{
    WorkbookTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.error = file.errorString();
        return table;
    }
    const QByteArray head = file.read(8);
    if (head.isEmpty()) {
        table.error = QStringLiteral("빈 파일입니다");
    } else if (head.startsWith("PK\x03\x04")) {
        file.close();
        readXlsx(path, table);
    } else if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        file.seek(0);
        const QByteArray bytes = file.readAll();
        file.close();
        try {
            readXls(bytes, table);
        } catch (const ReadError &e) {
            table.error = e.reason;
        }
    } else {
        table.error = QStringLiteral("엑셀 통합 문서가 아닙니다");
    }
    return table;
}

} // namespace

WorkbookValues ReadWorkbookValues(const QString &path)
{
    WorkbookValues out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = file.errorString();
        return out;
    }
    const QByteArray head = file.read(4);
    file.close();
    if (!head.startsWith("PK\x03\x04")) {
        out.error = QStringLiteral("엑셀 통합 문서(.xlsx)가 아닙니다");
        return out;
    }
    try {
        Xlsx book(path);
        QStringList beyond;
        const auto note = [&beyond](const QString &what) {
            if (!beyond.contains(what))
                beyond.append(what);
        };
        for (const QString &entry : book.zip.names()) {
            if (entry.startsWith(QLatin1String("xl/vbaProject")))
                note(QStringLiteral("매크로"));
            else if (entry.startsWith(QLatin1String("xl/charts/")) || entry.startsWith(QLatin1String("xl/chartsheets/")))
                note(QStringLiteral("차트"));
            else if (entry.startsWith(QLatin1String("xl/drawings/")) || entry.startsWith(QLatin1String("xl/media/")))
                note(QStringLiteral("그림"));
        }
        book.readSharedStrings();
        book.readStyles();
        QSet<QString> partsRead;
        qsizetype cellsRead = 0; // the cell bound holds for the whole workbook
        for (const auto &[name, part] : book.sheetParts()) {
            if (part.isEmpty()) {
                note(QStringLiteral("차트"));
                continue;
            }
            // Each part is read once: sheets sharing one are no workbook a program writes.
            if (partsRead.contains(part))
                throw ReadError{QStringLiteral("통합 문서의 시트 %1이(가) 다른 시트와 같은 부분(%2)을 가리킵니다")
                                    .arg(name.left(40), part.left(80))};
            partsRead.insert(part);
            WorkbookSheetValues sheet;
            sheet.name = name;
            TableBuilder builder(sheet.table, kMaxSheetCells - cellsRead);
            Xlsx::Beyond seen;
            book.readSheet(part, builder, &seen);
            if (seen.formulas)
                note(QStringLiteral("수식"));
            if (seen.merged)
                note(QStringLiteral("병합된 셀"));
            if (seen.looks)
                note(QStringLiteral("서식"));
            cellsRead += sheet.table.cellCount;
            out.sheets.append(std::move(sheet));
        }
        out.beyondValues = beyond.join(QStringLiteral(", "));
    } catch (const ReadError &e) {
        out.error = e.reason;
    } catch (const std::bad_alloc &) {
        out.error = QStringLiteral("메모리가 부족하여 파일을 읽을 수 없습니다");
    }
    return out;
}

WorkbookTable ReadFirstWorksheet(const QString &path)
{
    try {
        return readFirstWorksheet(path);
    } catch (const std::bad_alloc &) {
        // What was read is dropped with the rest: there is no room to go on with it.
        WorkbookTable table;
        table.error = QStringLiteral("메모리가 부족하여 파일을 읽을 수 없습니다");
        return table;
    }
}

} // namespace mossbank
