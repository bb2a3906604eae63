/*
 * Unpacks a compound file held in memory into its named streams. open() must succeed first: it
 * checks the header, gathers the sector numbers of the FAT, loads the FAT, and through it reads
 * the directory, the mini FAT and the mini stream, each step resting on earlier ones. stream()
 * then looks a name up in the directory and follows its chain through the FAT or the mini FAT,
 * depending on its size. chain() only lists sector numbers; readChain() turns them into bytes.
 */
#include "platform/compound_file.h"

#include <QtEndian>

#include <algorithm>

namespace mossbank {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastSectorNumber = 0xFFFFFFFA; // numbers from here on mark, they do not point

} // namespace

// There is no bounds check here: the caller makes sure that four bytes lie at `at`.
quint32 CompoundFile::u32(qsizetype at) const
{
    return qFromLittleEndian<quint32>(m_data.constData() + at);
}

// Follows the links from `start`: with the table [2, end, 1], start 0 gives 0, 2, 1. A start that
// is already the end mark gives an empty list and true; another mark lies past the table and
// fails.
bool CompoundFile::chain(const QList<quint32> &table, quint32 start, QList<quint32> &out) const
{
    out.clear();
    quint32 s = start;
    while (s != kEndOfChain) {
        // A chain longer than its table loops.
        if (s >= quint32(table.size()) || out.size() >= table.size())
            return false;
        out.append(s);
        s = table[s];
    }
    return true;
}

QByteArray CompoundFile::readChain(const QList<quint32> &sectors, quint64 size) const
{
    const qsizetype sectorSize = qsizetype(1) << m_sectorShift;
    QByteArray out;
    // The declared size may be damaged, so the chain's length caps what is reserved.
    out.reserve(qsizetype(std::min<quint64>(size, quint64(sectors.size()) * sectorSize)));
    for (quint32 s : sectors) {
        if (quint64(out.size()) >= size)
            break;
        // The header takes the place of one sector, so sector 0 begins at byte 512 with a shift of
        // 9 and at byte 4096 with a shift of 12.
        const qint64 at = (qint64(s) + 1) << m_sectorShift;
        if (at >= m_data.size())
            return QByteArray();
        const qint64 take = std::min<qint64>({sectorSize, m_data.size() - at, qint64(size - quint64(out.size()))});
        out.append(m_data.constData() + at, take);
    }
    return out;
}

bool CompoundFile::open(const QByteArray &data)
{
    m_data = data;
    m_error.clear();
    m_fat.clear();
    m_miniFat.clear();
    m_entries.clear();
    m_miniStream.clear();
    auto fail = [this](const QString &why) {
        m_error = why;
        return false;
    };
    const QString broken = QStringLiteral("OLE 파일 구조가 손상되었습니다");
    if (m_data.size() < 512 || !m_data.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return fail(broken);
    m_sectorShift = qFromLittleEndian<quint16>(m_data.constData() + 0x1E);
    m_miniShift = qFromLittleEndian<quint16>(m_data.constData() + 0x20);
    // Later offsets are shifted by these values, so others stop here; stream() also counts on mini
    // sectors of 64 bytes.
    if ((m_sectorShift != 9 && m_sectorShift != 12) || m_miniShift != 6)
        return fail(broken);
    const qsizetype sectorSize = qsizetype(1) << m_sectorShift;
    const qsizetype perSector = sectorSize / 4;
    const qsizetype sectors = (m_data.size() - 1) / sectorSize; // whole or partial, after the header
    m_miniCutoff = u32(0x38);

    // The sector numbers of the FAT: 109 in the header, the rest in a chain of DIFAT sectors.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = u32(0x4C + 4 * i);
        if (s < kLastSectorNumber)
            fatSectors.append(s);
    }
    quint32 difat = u32(0x44);
    // The guard ends a DIFAT chain that loops, and each of its sectors must lie whole in the data
    // before u32() reads it.
    for (qsizetype guard = 0; difat < kLastSectorNumber; ++guard) {
        const qint64 at = (qint64(difat) + 1) << m_sectorShift;
        if (guard > sectors || at + sectorSize > m_data.size())
            return fail(broken);
        // The last slot links to the next DIFAT sector, so 127 of the 128 slots in a 512-byte
        // sector can hold FAT sector numbers.
        for (qsizetype i = 0; i < perSector - 1; ++i) {
            const quint32 s = u32(at + 4 * i);
            if (s < kLastSectorNumber)
                fatSectors.append(s);
        }
        difat = u32(at + 4 * (perSector - 1));
    }
    if (fatSectors.size() > sectors)
        return fail(broken);
    m_fat.reserve(fatSectors.size() * perSector);
    for (quint32 s : fatSectors) {
        const qint64 at = (qint64(s) + 1) << m_sectorShift;
        if (at + sectorSize > m_data.size())
            return fail(broken);
        for (qsizetype i = 0; i < perSector; ++i)
            m_fat.append(u32(at + 4 * i));
    }

    QList<quint32> dirSectors;
    if (!chain(m_fat, u32(0x30), dirSectors) || dirSectors.isEmpty())
        return fail(broken);
    const QByteArray dir = readChain(dirSectors, quint64(dirSectors.size()) * sectorSize);
    if (dir.isEmpty())
        return fail(broken);
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        const char *e = dir.constData() + at;
        Entry entry;
        entry.type = quint8(e[0x42]);
        if (entry.type == 0)
            continue;
        // A length of 18 bytes gives 8 units, enough for "Workbook"; the cap of 64 keeps the read
        // inside the name field.
        const int nameBytes = std::min<int>(qFromLittleEndian<quint16>(e + 0x40), 64);
        const int units = std::max(nameBytes / 2 - 1, 0); // the length counts the closing zero
        for (int i = 0; i < units; ++i)
            entry.name.append(QChar(qFromLittleEndian<quint16>(e + 2 * i)));
        entry.start = qFromLittleEndian<quint32>(e + 0x74);
        entry.size = qFromLittleEndian<quint32>(e + 0x78); // the high half is unused in 512-byte files
        if (m_sectorShift == 12)
            entry.size |= quint64(qFromLittleEndian<quint32>(e + 0x7C)) << 32;
        m_entries.append(entry);
    }
    // Unused entries were skipped above, so this is the first used one. It must be the root, whose
    // start and size locate the mini stream.
    if (m_entries.isEmpty() || m_entries.first().type != 5)
        return fail(broken);

    // Streams under the cut-off live in the mini stream, cut into 64-byte sectors by the mini FAT.
    QList<quint32> miniFatSectors;
    if (u32(0x3C) < kLastSectorNumber) {
        if (!chain(m_fat, u32(0x3C), miniFatSectors))
            return fail(broken);
        const QByteArray table = readChain(miniFatSectors, quint64(miniFatSectors.size()) * sectorSize);
        for (qsizetype at = 0; at + 4 <= table.size(); at += 4)
            m_miniFat.append(qFromLittleEndian<quint32>(table.constData() + at));
    }
    const Entry &root = m_entries.first();
    if (root.start < kLastSectorNumber) {
        QList<quint32> rootSectors;
        if (!chain(m_fat, root.start, rootSectors))
            return fail(broken);
        m_miniStream = readChain(rootSectors, root.size);
    }
    return true;
}

const CompoundFile::Entry *CompoundFile::find(const QString &name) const
{
    // The first match in directory order wins, whatever storage holds it; storages and the root
    // are passed over.
    for (const Entry &e : m_entries) {
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

bool CompoundFile::has(const QString &name) const
{
    return find(name) != nullptr;
}

QByteArray CompoundFile::stream(const QString &name)
{
    const Entry *e = find(name);
    // Neither case sets m_error, so an empty result does not tell a missing stream from an empty
    // one; has() does.
    if (!e || e->size == 0)
        return QByteArray();
    QList<quint32> sectors;
    // With a cut-off of 4096, a stream of 4096 bytes is read through the FAT and one of 4095 from
    // the mini stream.
    if (e->size >= m_miniCutoff) {
        if (!chain(m_fat, e->start, sectors)) {
            m_error = QStringLiteral("OLE 파일 구조가 손상되었습니다 (%1)").arg(name);
            return QByteArray();
        }
        return readChain(sectors, e->size);
    }
    if (!chain(m_miniFat, e->start, sectors)) {
        m_error = QStringLiteral("OLE 파일 구조가 손상되었습니다 (%1)").arg(name);
        return QByteArray();
    }
    QByteArray out;
    for (quint32 s : sectors) {
        // Mini sectors count from the start of the mini stream, with no header before them: number
        // 3 begins at byte 192.
        const qint64 at = qint64(s) << m_miniShift;
        if (at >= m_miniStream.size() || quint64(out.size()) >= e->size)
            break;
        out.append(m_miniStream.constData() + at,
                   std::min<qint64>({64, m_miniStream.size() - at, qint64(e->size - quint64(out.size()))}));
    }
    return out;
}

} // namespace mossbank
