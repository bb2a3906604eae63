#include "platform/workbook_writer.h"

#include "core/string_helpers.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

} // namespace

WorkbookWriteResult WriteWorkbook(const QString &path, const WorkbookSheet &sheet)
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
        if (!reserve.open())
            throw FileError(path, reserve.errorString());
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
    const QByteArray sheetName = sheet.name.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(workbook, sheetName.constData());
    if (!ws) {
        workbook_close(workbook);
        fail(QStringLiteral("시트를 만들 수 없습니다"));
    }
    lxw_format *textFormat = workbook_add_format(workbook);
    format_set_num_format(textFormat, "@");

    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QStringList &cells = sheet.rows[r];
        for (qsizetype c = 0; c < cells.size(); ++c) {
            QString text = cells[c];
            if (text.isEmpty())
                continue;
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
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        fail(lxwMessage(closed) + (errno ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(strerror(errno))) : QString()));
    QFile::setPermissions(staged, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    if (::rename(stagedName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        fail(QString::fromLocal8Bit(strerror(errno)));
    return result;
}

} // namespace mossbank
