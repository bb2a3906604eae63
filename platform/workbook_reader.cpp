#include "platform/workbook_reader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <freexl.h>
#include <unzip.h>

#include <cmath>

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

namespace {

// Builds the table cell by cell and keeps the used range.
class TableBuilder {
public:
    explicit TableBuilder(WorkbookTable &table) : m_table(table) {}

    void set(int row, int col, const QString &text)
    {
        if (text.isEmpty() || row < 1 || col < 1)
            return;
        if (m_table.rows.size() < row)
            m_table.rows.resize(row);
        QStringList &r = m_table.rows[row - 1];
        if (r.size() < col)
            r.resize(col);
        r[col - 1] = text;
        m_table.rowCount = std::max(m_table.rowCount, row);
        m_table.colCount = std::max(m_table.colCount, col);
    }

private:
    WorkbookTable &m_table;
};

// ---- .xlsx ----

struct XlsxError {
    QString reason;
};

class Zip {
public:
    explicit Zip(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_zip = unzOpen64(name.constData());
        if (!m_zip)
            throw XlsxError{QStringLiteral("압축 구조가 손상된 파일입니다")};
    }
    ~Zip()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool has(const QString &name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK; }

    QByteArray read(const QString &name)
    {
        if (!has(name))
            throw XlsxError{QStringLiteral("통합 문서의 %1 부분이 없습니다").arg(name)};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw XlsxError{QStringLiteral("압축 구조가 손상된 파일입니다")};
        if (info.flag & 1)
            throw XlsxError{QStringLiteral("암호로 보호된 파일입니다")};
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw XlsxError{QStringLiteral("압축 구조가 손상된 파일입니다")};
        QByteArray out;
        char buffer[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                throw XlsxError{QStringLiteral("압축을 풀 수 없습니다 (%1)").arg(name)};
            }
            if (n == 0)
                break;
            out.append(buffer, n);
        }
        if (unzCloseCurrentFile(m_zip) == UNZ_CRCERROR)
            throw XlsxError{QStringLiteral("압축 데이터가 손상되었습니다 (%1)").arg(name)};
        return out;
    }

private:
    unzFile m_zip = nullptr;
};

void xmlCheck(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw XlsxError{QStringLiteral("XML 오류 (%1, %2행): %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString())};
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

// The text of an <si> or <is> element: its <t> texts joined, phonetic runs (<rPh>) left out.
QString richText(QXmlStreamReader &xml)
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
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == outer)
                break;
        }
    }
    return decodeEscapes(text);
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

struct Xlsx {
    Zip zip;
    bool date1904 = false;
    QStringList sharedStrings;
    QList<bool> dateStyles; // by cell style index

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

    QString firstWorksheetPart()
    {
        QHash<QString, QPair<QString, QString>> rels; // id -> (type, target)
        {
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
        }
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
            throw XlsxError{QStringLiteral("워크시트가 없습니다")};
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
            if (xml.isStartElement() && xml.name() == u"si")
                sharedStrings.append(richText(xml));
        }
        xmlCheck(xml, part);
    }

    void readStyles()
    {
        const QString part = QStringLiteral("xl/styles.xml");
        if (!zip.has(part))
            return;
        QXmlStreamReader xml(zip.read(part));
        QHash<int, bool> custom;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"numFmt") {
                    const auto a = xml.attributes();
                    custom.insert(a.value(QLatin1String("numFmtId")).toInt(), isDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
                } else if (xml.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                    dateStyles.append(custom.contains(id) ? custom.value(id) : isBuiltinDateFormat(id));
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        xmlCheck(xml, part);
    }

    // Column and row (from 1) of a reference like "AB12"; 0 where absent.
    static void parseRef(QStringView ref, int &row, int &col)
    {
        col = 0;
        row = 0;
        qsizetype i = 0;
        for (; i < ref.size() && ref[i].isLetter(); ++i)
            col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        for (; i < ref.size() && ref[i].isDigit(); ++i)
            row = row * 10 + (ref[i].unicode() - u'0');
    }

    void readSheet(const QString &part, TableBuilder &table)
    {
        QXmlStreamReader xml(zip.read(part));
        int row = 0, nextCol = 1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                row = r > 0 ? r : row + 1;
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
                QString value, inlineText;
                bool hasInline = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == u"c")
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == u"v") {
                        value = xml.readElementText();
                    } else if (xml.name() == u"is") {
                        inlineText = richText(xml);
                        hasInline = true;
                    } else if (xml.name() == u"f") {
                        xml.skipCurrentElement(); // the cached value is what is shown
                    }
                }
                table.set(r, c, cellText(type, style, value, inlineText, hasInline));
            }
        }
        xmlCheck(xml, part);
    }

    QString cellText(const QString &type, int style, const QString &value, const QString &inlineText, bool hasInline) const
    {
        if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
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
        if (style >= 0 && style < dateStyles.size() && dateStyles[style])
            return WorkbookDateText(number, date1904);
        return WorkbookNumberText(number);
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
    } catch (const XlsxError &e) {
        table.error = e.reason;
    }
}

// ---- .xls ----

void readXls(const QString &path, WorkbookTable &table)
{
    const void *handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int opened = freexl_open(name.constData(), &handle);
    if (opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        table.error = opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND
                          ? QStringLiteral("엑셀 통합 문서가 아니거나 암호로 보호된 파일입니다")
                          : QStringLiteral("엑셀 파일 구조가 손상되었습니다 (%1)").arg(opened);
        return;
    }
    struct Closer {
        const void *h;
        ~Closer() { freexl_close(h); }
    } closer{handle};
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        table.error = QStringLiteral("암호로 보호된 파일입니다");
        return;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        table.error = QStringLiteral("워크시트가 없습니다");
        return;
    }
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
        table.error = QStringLiteral("워크시트를 읽을 수 없습니다");
        return;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
        table.error = QStringLiteral("워크시트를 읽을 수 없습니다");
        return;
    }
    TableBuilder builder(table);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v{};
            const int rc = freexl_get_cell_value(handle, r, c, &v);
            if (rc != FREEXL_OK) {
                table.error = QStringLiteral("셀을 읽을 수 없습니다 (%1행 %2열)").arg(r + 1).arg(c + 1);
                return;
            }
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = WorkbookNumberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            if (v.type == FREEXL_CELL_DATETIME && text.endsWith(QLatin1String(" 00:00:00")))
                text.chop(9);
            builder.set(int(r) + 1, int(c) + 1, text);
        }
    }
}

} // namespace

WorkbookTable ReadFirstWorksheet(const QString &path)
{
    WorkbookTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.error = file.errorString();
        return table;
    }
    const QByteArray head = file.read(8);
    file.close();
    if (head.isEmpty())
        table.error = QStringLiteral("빈 파일입니다");
    else if (head.startsWith("PK\x03\x04"))
        readXlsx(path, table);
    else if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        readXls(path, table);
    else
        table.error = QStringLiteral("엑셀 통합 문서가 아닙니다");
    return table;
}

} // namespace mossbank
