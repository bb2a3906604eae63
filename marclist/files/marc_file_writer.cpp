#include "marclist/files/marc_file_writer.h"

#include "core/cp949.h"
#include "core/marc_record.h"
#include "marclist/files/bulk_memory.h"
#include "marclist/files/marc_file_reader.h"
#include "platform/safe_file.h"

#include <QFileInfo>
#include <QStringList>

namespace mossbank {

namespace {

bool isWide(int item)
{
    return item == MarcFileUnicode || item == MarcFileUtf16;
}

void appendUtf16Le(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    uchar *d = reinterpret_cast<uchar *>(out.data()) + at;
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        d[2 * i] = uchar(s[i] & 0xFF);
        d[2 * i + 1] = uchar(s[i] >> 8);
    }
}

void appendText(MarcOutput &out, int item, QStringView text, int row)
{
    if (isWide(item)) {
        appendUtf16Le(out.data, text);
        return;
    }
    const qsizetype subs = cp949Append(out.data, text);
    if (subs > 0) {
        out.substitutions += subs;
        out.substitutionRows.append(row);
    }
}

QByteArray bomFor(int item)
{
    return isWide(item) ? QByteArrayLiteral("\xFF\xFE") : QByteArray();
}

} // namespace

QString MarcOutput::notes() const
{
    QStringList lines;
    if (substitutions > 0)
        lines.append(QStringLiteral("CP949로 저장할 수 없는 문자 %1개를 '?'로 저장했습니다 (행: %2)")
                         .arg(substitutions)
                         .arg(RowList(substitutionRows)));
    if (!tooLongRows.isEmpty())
        lines.append(QStringLiteral("길이 제한을 넘는 레코드 %1건은 저장하지 않았습니다 (행: %2)")
                         .arg(tooLongRows.size())
                         .arg(RowList(tooLongRows)));
    if (!noRecordRows.isEmpty())
        lines.append(QStringLiteral("레코드를 만들 수 없는 행 %1건은 저장하지 않았습니다 (행: %2)")
                         .arg(noRecordRows.size())
                         .arg(RowList(noRecordRows)));
    return lines.join(u'\n');
}

namespace {

// Room for the whole output at once: CP949 takes at most 2 bytes per code unit, UTF-16 exactly 2.
void reserveFor(MarcOutput &out, const QList<MarcOutRow> &rows, qsizetype extraPerRow)
{
    qsizetype units = 0;
    for (const MarcOutRow &r : rows)
        units += r.marcText.size() + extraPerRow;
    out.data.reserve(2 + 2 * units);
    AdviseHugePages(out.data.data(), out.data.capacity());
}

} // namespace

MarcOutput BuildMarcExchangeFile(const QList<MarcOutRow> &rows, int fileTypeItem)
{
    MarcOutput out;
    reserveFor(out, rows, 512); // leader and directory: about 7 units more per field than the text
    out.data.append(bomFor(fileTypeItem));
    for (const MarcOutRow &r : rows) {
        if (r.marcText.trimmed().isEmpty()) {
            out.noRecordRows.append(r.row);
            continue;
        }
        // CP949 lengths are counted by the same encoder that writes the bytes below.
        const TMARC record = isWide(fileTypeItem) ? TMARC(r.marcText) : ATMARC(r.marcText);
        if (record.status() == MarcStatus::TooLong) {
            out.tooLongRows.append(r.row);
            continue;
        }
        if (record.MarcStr().isEmpty() || record.status() != MarcStatus::Ok || !LooksLikeIsoRecord(record.MarcStr())) {
            out.noRecordRows.append(r.row);
            continue;
        }
        appendText(out, fileTypeItem, record.MarcStr(), r.row);
        ++out.written;
    }
    return out;
}

QString ProofSheetEntry(const QString &marcText, const QString &endMark)
{
    QString text = marcText.trimmed();
    // Only the marks are removed: a record-end mark the editors left, then the "%" of the last field.
    if (text.endsWith(u'&') || text.endsWith(QChar(0x2194)))
        text.chop(1);
    if (text.endsWith(u'%'))
        text.chop(1);
    return text + endMark;
}

MarcOutput BuildProofSheet(const QList<MarcOutRow> &rows, int fileTypeItem, const QString &endMark)
{
    MarcOutput out;
    reserveFor(out, rows, 4 + endMark.size());
    out.data.append(bomFor(fileTypeItem));
    for (const MarcOutRow &r : rows) {
        appendText(out, fileTypeItem, QString(QStringLiteral("\r\n\r\n") + ProofSheetEntry(r.marcText, endMark)), r.row);
        ++out.written;
    }
    return out;
}

QString MarcOutputFileName(const QString &chosen, const MarcSaveNaming &naming)
{
    if (naming.extension.isEmpty())
        return chosen;
    if (naming.alwaysAppend)
        return chosen + u'.' + naming.extension;
    if (QFileInfo(chosen).suffix().isEmpty())
        return chosen + u'.' + naming.extension;
    return chosen;
}

QString marc_save_text::fileType(int item)
{
    switch (item) {
    case MarcFileAnsi:
        return QStringLiteral("저장 파일 타입은 Ansi 입니다.");
    case MarcFileUnicode:
        return QStringLiteral("저장 파일 타입은 Unicode 입니다.");
    default:
        return QStringLiteral("저장 파일 타입은 UTF16 입니다.");
    }
}

namespace {

// Steps after the output is built: dialog, name, overwrite question, write, the closing box.
bool writeChosen(const MarcOutput &out, const MarcSaveNaming &naming, const QString &existsQuestion,
                 MarcSavePrompts &prompts)
{
    const QString chosen = prompts.saveFileName(naming.caption, naming.filter);
    if (chosen.isEmpty())
        return false;
    const QString path = MarcOutputFileName(chosen, naming);
    if (QFileInfo::exists(path) && !prompts.askYesNo(existsQuestion))
        return false;
    writeFileAtomically(path, out.data);
    const QString notes = out.notes();
    prompts.message(notes.isEmpty() ? marc_save_text::done() : marc_save_text::done() + u'\n' + notes);
    return true;
}

} // namespace

bool SaveMarcFile(const QList<MarcOutRow> &ticked, int fileTypeItem, const MarcSaveNaming &naming,
                  MarcSavePrompts &prompts)
{
    if (ticked.isEmpty()) {
        prompts.message(marc_save_text::noneTicked());
        return false;
    }
    prompts.message(marc_save_text::fileType(fileTypeItem));
    const MarcOutput out = BuildMarcExchangeFile(ticked, fileTypeItem);
    return writeChosen(out, naming, marc_save_text::exchangeExists(), prompts);
}

bool SaveProofSheet(const QList<MarcOutRow> &ticked, int fileTypeItem, const MarcSaveNaming &naming,
                    const QString &endMark, MarcSavePrompts &prompts)
{
    if (ticked.isEmpty()) {
        prompts.message(marc_save_text::noneTicked());
        return false;
    }
    const MarcOutput out = BuildProofSheet(ticked, fileTypeItem, endMark);
    return writeChosen(out, naming, marc_save_text::proofExists(), prompts);
}

} // namespace mossbank
