/*
 * Loads an exchange file, works out its encoding, cuts it into record spans and reports what could
 * not be read cleanly. LoadMarcFile() brings in the bytes and loadData() picks UTF-16, UTF-8 or
 * CP949 and fills the spans. ReadMarcRecord() then makes a record object over one span without
 * copying, so the LoadedMarcFile must outlive its records. A reader going forward can call
 * releaseBytesBefore() for the part it has finished, and it feeds each record's outcome to
 * MarcReadReport, which words the final message.
 */
#include "marclist/files/marc_file_reader.h"

#include <QUtf8StringView>
#include <algorithm>

#include "marclist/files/bulk_memory.h"
#include "platform/safe_file.h"

#include <QFile>

namespace mossbank {

// A file that cannot be opened or has fewer than two bytes counts as having no mark.
bool HasUtf16Bom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(2);
    return head == QByteArrayLiteral("\xFF\xFE") || head == QByteArrayLiteral("\xFE\xFF");
}

namespace {

LoadedMarcFile loadData(const QByteArray &data, bool utf8Box, std::shared_ptr<BulkBuffer> storage)
{
    LoadedMarcFile out;
    const bool le = data.startsWith("\xFF\xFE");
    const bool be = data.startsWith("\xFE\xFF");
    // A UTF-16 mark outweighs the UTF-8 box; the box matters for byte files alone.
    if (le || be) {
        out.unit = MarcFileUnit::Utf16Units;
        // A file of 7 bytes has 5 after the mark: 2 units and 1 bad byte.
        const qsizetype units = (data.size() - 2) / 2;
        out.badUnits = (data.size() - 2) % 2; // an odd last byte holds no character
        out.text.resize(units);
        AdviseHugePages(out.text.data(), units * 2);
        const auto *src = reinterpret_cast<const uchar *>(data.constData()) + 2;
        char16_t *dst = reinterpret_cast<char16_t *>(out.text.data());
        // Units are put together from single bytes, so the result does not depend on the machine's
        // byte order: 41 00 in a little-endian file becomes 0x0041.
        for (qsizetype i = 0; i < units; ++i)
            dst[i] = le ? char16_t(src[2 * i] | (src[2 * i + 1] << 8)) : char16_t((src[2 * i] << 8) | src[2 * i + 1]);
        out.spans = MarcRecordSpans(QStringView(out.text), nullptr, MarcWalkMode::Recover);
    } else {
        const bool utf8Bom = data.startsWith("\xEF\xBB\xBF");
        out.unit = MarcFileUnit::Bytes;
        out.encoding = utf8Box || utf8Bom ? MarcEncoding::Utf8 : MarcEncoding::Cp949;
        if (storage) {
            // The bytes stay where they were read (a byte-order mark is skipped, not copied away).
            const qsizetype skip = utf8Bom ? 3 : 0;
            // This is a view without ownership; the storage kept beside it is what holds the bytes
            // alive.
            out.bytes = QByteArray::fromRawData(data.constData() + skip, data.size() - skip);
            out.storage = std::move(storage);
        } else {
            out.bytes = utf8Bom ? data.mid(3) : data;
        }
        // Offsets count from out.bytes, that is, from after a byte-order mark.
        out.spans = MarcRecordSpans(QByteArrayView(out.bytes), nullptr, MarcWalkMode::Recover);
    }
    for (MarcRecordSpan &s : out.spans) {
        // Spans without a length stay in the list but are neither counted as records nor checked
        // further.
        if (!s.hasLength)
            continue;
        ++out.count;
        // A span that starts with a length but is no ISO 2709 record (no status letter after the
        // length) would be read as MARC text and pass for a sound row of its raw bytes.
        const bool iso = out.unit == MarcFileUnit::Utf16Units
                             ? LooksLikeIsoRecord(QStringView(out.text).mid(s.offset, s.length))
                             : LooksLikeIsoRecord(QByteArrayView(out.bytes.constData() + s.offset, s.length));
        if (!iso)
            s.damaged = true;
    }
    return out;
}

} // namespace

LoadedMarcFile LoadMarcFile(const QString &path, bool utf8Box)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    return LoadMarcFile(file, utf8Box);
}

LoadedMarcFile LoadMarcFile(QFile &file, bool utf8Box)
{
    const QString path = file.fileName();
    std::shared_ptr<BulkBuffer> storage;
    QByteArray data;
    const qint64 size = file.size();
    if (size > 0 && !file.isSequential()) {
        // Pages of its own (huge ones where the system allows it, see bulk_memory.h): a reader
        // that is done with a part can give it back.
        storage = std::make_shared<BulkBuffer>(size);
        // The read may return less than the size asked for, so the view covers just the bytes that
        // arrived.
        const qint64 got = file.read(storage->data(), size);
        if (got < 0)
            throw FileError(path, file.errorString());
        data = QByteArray::fromRawData(storage->data(), got);
    }
    // A file that grew meanwhile, or one whose size the system does not know.
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.errorString());
    if (!rest.isEmpty()) {
        // Must come before the reset, because data still points into the storage. Without storage,
        // releaseBytesBefore() does nothing for this file.
        data = data + rest; // a copy on the heap
        storage.reset();
    }
    return loadData(data, utf8Box, std::move(storage));
}

LoadedMarcFile LoadMarcData(const QByteArray &data, bool utf8Box)
{
    return loadData(data, utf8Box, nullptr);
}

// Spans that start before `end` must be finished with, as their bytes may read as zeros
// afterwards.
void LoadedMarcFile::releaseBytesBefore(qsizetype end)
{
    if (!storage || unit != MarcFileUnit::Bytes)
        return;
    // The distance is 3 when a UTF-8 mark was skipped and 0 otherwise, so an end of 1000 becomes
    // 1003 in the buffer.
    const long long from = bytes.constData() - storage->data();
    storage->release(0, from + std::min(end, bytes.size()));
}

MarcFileRecord ReadMarcRecord(const LoadedMarcFile &file, const MarcRecordSpan &span)
{
    // The records are read in place: a record object lives no longer than the loaded data.
    if (file.unit == MarcFileUnit::Utf16Units)
        return MarcFileRecord(std::in_place_type<TMARC>,
                              QString::fromRawData(reinterpret_cast<const QChar *>(file.text.constData()) + span.offset,
                                                   span.length));
    return MarcFileRecord(std::in_place_type<RTMARC>,
                          QByteArray::fromRawData(file.bytes.constData() + span.offset, span.length), file.encoding);
}

void MarcReadReport::addRecord(const MarcRecordSpan &span, const MarcFileRecord &record, int row)
{
    // Both record types offer the same two calls, so one generic lambda serves either.
    const auto [status, replaced] =
        std::visit([](const auto &r) { return std::pair(r.status(), r.substitutions()); }, record);
    addRecord(span, status, replaced, row);
}

void MarcReadReport::addRecord(const MarcRecordSpan &span, MarcStatus status, qsizetype replaced, int row)
{
    m_replaced += replaced;
    // A record that is damaged by its span and by its status still counts once. A row of 0 or less
    // counts too but is not listed, so the row list can be shorter than the count.
    if (span.damaged || status != MarcStatus::Ok) {
        ++m_damaged;
        if (row > 0)
            m_damagedRows.append(row);
    }
}

bool MayBeUtf8(const LoadedMarcFile &file)
{
    if (file.unit != MarcFileUnit::Bytes || file.encoding != MarcEncoding::Cp949)
        return false;
    // Pure ASCII reads the same in both encodings, so the UTF-8 question arises just for files
    // with a byte of 0x80 or above.
    const bool wide = std::any_of(file.bytes.cbegin(), file.bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    return wide && QUtf8StringView(file.bytes).isValidUtf8();
}

// With a limit of 2, rows 3, 8 and 12 give "3, 8, …".
QString RowList(const QList<int> &rows, int limit)
{
    QStringList parts;
    for (int i = 0; i < rows.size() && i < limit; ++i)
        parts.append(QString::number(rows[i]));
    if (rows.size() > limit)
        parts.append(QStringLiteral("…"));
    return parts.join(QStringLiteral(", "));
}

// Empty when no record was damaged and no character replaced. The UTF-8 hint hangs on replaced
// characters: a file that may be UTF-8 but read without substitutions does not bring it up.
QString MarcReadReport::message(const QString &utf8Box) const
{
    QStringList lines;
    if (m_damaged > 0) {
        QString line = QStringLiteral("손상된 레코드 %1건").arg(m_damaged);
        if (!m_damagedRows.isEmpty())
            line += QStringLiteral(" (행: %1)").arg(RowList(m_damagedRows));
        lines.append(line);
    }
    if (m_replaced > 0) {
        QString line = QStringLiteral("변환할 수 없는 문자 %1개를 대체 문자로 읽었습니다.").arg(m_replaced);
        if (m_mayBeUtf8)
            line += QStringLiteral("\nUTF-8 파일일 수 있습니다. \"%1\"를 체크하고 다시 읽어 보세요.").arg(utf8Box);
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace mossbank
