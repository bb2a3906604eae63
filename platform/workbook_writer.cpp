#include "platform/workbook_writer.h"

#include "core/string_helpers.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace mossbank {

QString WorkbookFileName(const QString &chosen)
{
    const QString suffix = QFileInfo(chosen).suffix();
    if (suffix.isEmpty())
        return chosen + QStringLiteral(".xlsx");
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return chosen + u'x';
    return chosen;
}

bool WorkbookNumber(const QString &text, double *value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == u'0'))
        return false;
    qsizetype fracDigits = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0 || text[i - 1] == u'0')
            return false;
    }
    if (i != n || intDigits + fracDigits > 11)
        return false;
    if (text[0] == u'-' && intDigits == 1 && text[intStart] == u'0' && fracDigits == 0)
        return false; // "-0" would show as "0"
    if (value)
        *value = text.toDouble();
    return true;
}

QString WorkbookCutNote(int cutCells)
{
    if (cutCells <= 0)
        return QString();
    return QStringLiteral("32,767자를 넘는 셀 %1개는 잘라서 저장했습니다.").arg(cutCells);
}

namespace {

QString lxwMessage(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// "" when the workbook at `name` reads back whole with `rows` rows in its sheet; else why not.
// Every part is unpacked (its CRC checked); the small parts are parsed, the sheet's rows counted by
// their opening and closing tags, which a cut anywhere in the rows leaves unequal or short.
QString checkWrittenWorkbook(const QByteArray &name, const QList<int> &rows)
{
    const QString broken = QStringLiteral("저장한 파일을 다시 읽어 보니 내용이 모자랍니다 (디스크 공간을 확인하십시오)");
    unzFile zip = unzOpen64(name.constData());
    if (!zip)
        return broken;
    struct Closer {
        unzFile z;
        ~Closer() { unzClose(z); }
    } closer{zip};
    int sheetsSeen = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char entryName[512];
        if (unzGetCurrentFileInfo64(zip, nullptr, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            return broken;
        const QByteArrayView entry(entryName);
        const bool isSheet = entry.startsWith("xl/worksheets/sheet") && entry.endsWith(".xml");
        const bool isXml = !isSheet && (entry.endsWith(".xml") || entry.endsWith(".rels"));
        QXmlStreamReader xml;
        qint64 opened = 0, closed = 0;
        QByteArray carry; // the end of the last chunk, so a tag cut between chunks still counts
        QByteArray last;
        for (;;) {
            const int n = unzReadCurrentFile(zip, buffer.data(), int(buffer.size()));
            if (n < 0) {
                unzCloseCurrentFile(zip);
                return broken;
            }
            if (n == 0)
                break;
            if (isSheet) {
                const QByteArray chunk = carry + QByteArray::fromRawData(buffer.constData(), n);
                opened += chunk.count("<row ") + chunk.count("<row>") - carry.count("<row ") - carry.count("<row>");
                closed += chunk.count("</row>") - carry.count("</row>");
                carry = chunk.right(6);
                last = chunk.right(32);
            } else if (isXml) {
                xml.addData(QByteArray(buffer.constData(), n));
                while (!xml.atEnd())
                    xml.readNext();
            }
        }
        if (unzCloseCurrentFile(zip) != UNZ_OK)
            return broken;
        if (isXml && (xml.hasError() || !xml.atEnd()))
            return broken;
        if (isSheet) {
            // "xl/worksheets/sheetN.xml" holds the N-th sheet written.
            const int index = entry.sliced(19).chopped(4).toByteArray().toInt() - 1;
            if (index < 0 || index >= rows.size())
                return broken;
            if (opened != rows[index] || closed != rows[index] || !last.trimmed().endsWith("</worksheet>"))
                return broken;
            ++sheetsSeen;
        }
    }
    return sheetsSeen == rows.size() ? QString() : broken;
}

} // namespace

WorkbookWriteResult WriteWorkbook(const QString &path, const WorkbookSheet &sheet)
{
    return WriteWorkbookSheets(path, {sheet});
}

WorkbookWriteResult WriteWorkbookSheets(const QString &path, const QList<WorkbookSheet> &sheets)
{
    WorkbookWriteResult result;
    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    if (!dir.exists())
        throw FileError(path, QStringLiteral("폴더가 없습니다"));
    QString staged;
    {
        // Reserves a name beside the target, on the same file system, for the rename.
        QTemporaryFile reserve(dir.filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(target.fileName())));
        reserve.setAutoRemove(false);
        errno = 0;
        if (!reserve.open())
            throw FileError(path, errno ? FileErrorReason(errno) : reserve.errorString());
        staged = reserve.fileName();
    }
    auto fail = [&](const QString &reason) {
        QFile::remove(staged);
        throw FileError(path, reason);
    };

    const QByteArray stagedName = QFile::encodeName(staged);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QFile::encodeName(dir.absolutePath());
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *workbook = workbook_new_opt(stagedName.constData(), &options);
    if (!workbook)
        fail(QStringLiteral("통합 문서를 만들 수 없습니다"));
    lxw_format *textFormat = workbook_add_format(workbook);
    format_set_num_format(textFormat, "@");
    QList<int> filledPerSheet;
    for (const WorkbookSheet &sheet : sheets) {
        const QByteArray sheetName = sheet.name.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(workbook, sheetName.constData());
        if (!ws) {
            workbook_close(workbook);
            fail(QStringLiteral("시트를 만들 수 없습니다"));
        }

        int filledRows = 0;
        for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
            const QStringList &cells = sheet.rows[r];
            bool filled = false;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                QString text = cells[c];
                if (text.isEmpty())
                    continue;
                filled = true;
                const bool forcedText = sheet.textColumns.contains(int(c));
                double number = 0;
                lxw_error error = LXW_NO_ERROR;
                if (!forcedText && WorkbookNumber(text, &number)) {
                    error = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), number, nullptr);
                } else {
                    if (text.size() > kWorkbookCellLimit) {
                        text = StrLeftWhole(text, kWorkbookCellLimit);
                        ++result.cutCells;
                    }
                    const QByteArray utf8 = text.toUtf8();
                    error = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), utf8.constData(),
                                                   forcedText ? textFormat : nullptr);
                }
                if (error != LXW_NO_ERROR) {
                    workbook_close(workbook);
                    fail(lxwMessage(error));
                }
            }
            filledRows += filled ? 1 : 0;
        }
        // The library writes the rows to a temporary file without looking at the results; a full disk
        // there would leave a workbook short of rows that still closes without an error.
        if (FILE *rowsFile = ws->optimize_tmpfile) {
            errno = 0;
            if (std::fflush(rowsFile) != 0 || std::ferror(rowsFile)) {
                int err = errno;
                if (err == 0 && (std::fputc('\n', rowsFile) == EOF || std::fflush(rowsFile) != 0))
                    err = errno; // the error flag stays set; a new write tells its reason
                workbook_close(workbook);
                fail(err ? FileErrorReason(err) : QStringLiteral("임시 파일에 쓸 수 없습니다"));
            }
        }
        filledPerSheet.append(filledRows);
    }
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        fail(errno ? FileErrorReason(errno) : lxwMessage(closed)); // a full disk ends here, as ENOSPC
    // The last row and the other parts are written inside the close, unchecked as well: the file
    // is read back (every part whole and well-formed, every row there) before it replaces anything.
    const QString unsound = checkWrittenWorkbook(stagedName, filledPerSheet);
    if (!unsound.isEmpty())
        fail(unsound);
    // On the disk before it takes the target's name, so a late write failure is still ours to report.
    const int fd = ::open(stagedName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(FileErrorReason(errno));
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (synced != 0)
        fail(FileErrorReason(synced));
    QFile::setPermissions(staged, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    if (::rename(stagedName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        fail(FileErrorReason(errno));
    return result;
}

} // namespace mossbank
