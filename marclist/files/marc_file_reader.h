#pragma once
// Reading MARC exchange files: the whole file into memory, cut into records on the file's own units
// (bytes, or UTF-16 code units after a byte-order mark), each record decoded on its own so that one
// bad byte never shifts the cuts of the records after it.
#include "core/marc_record.h"
#include "core/marc_walker.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

class QFile;

namespace mossbank {

class BulkBuffer;

// True when the file's first two bytes are FF FE or FE FF; false for a file that cannot be read
// or is shorter.
bool HasUtf16Bom(const QString &path);

enum class MarcFileUnit { Bytes, Utf16Units };

// The loaded data of one exchange file, from the load to the end of the following parse.
struct LoadedMarcFile {
    MarcFileUnit unit = MarcFileUnit::Bytes;
    MarcEncoding encoding = MarcEncoding::Cp949; // of `bytes`
    QByteArray bytes; // the file's bytes (a UTF-8 byte-order mark left out)
    QString text;     // UTF-16 files: the text without its byte-order mark
    QList<MarcRecordSpan> spans;
    qsizetype count = 0;        // spans that give a row (they start with a record length)
    qsizetype badUnits = 0;     // an odd last byte of a UTF-16 file
    // Where `bytes` lives when it was read from a file (null for data handed in): shared by copies.
    std::shared_ptr<BulkBuffer> storage;

    bool isEmpty() const { return spans.isEmpty(); }
    void clear() { *this = LoadedMarcFile(); }
    // Gives back the memory of bytes [0, end) of a file read from disk, for a reader that is done
    // with them: they read as zeros afterwards, in every copy. Does nothing for data handed in.
    void releaseBytesBefore(qsizetype end);
};

// Reads `path` (throws FileError when it cannot be read). A UTF-16 byte-order mark decides UTF-16
// and its byte order; a UTF-8 byte-order mark means UTF-8; otherwise `utf8Box` decides between
// UTF-8 and CP949.
LoadedMarcFile LoadMarcFile(const QString &path, bool utf8Box);
// The same from a file already open for reading (a caller that must know the file opens before
// it lets go of what the read replaces).
LoadedMarcFile LoadMarcFile(QFile &file, bool utf8Box);
// The same over data already in memory (the file's bytes).
LoadedMarcFile LoadMarcData(const QByteArray &data, bool utf8Box);

// One record of a loaded file, read with the record class of its unit.
using MarcFileRecord = std::variant<TMARC, RTMARC>;
MarcFileRecord ReadMarcRecord(const LoadedMarcFile &file, const MarcRecordSpan &span);

inline const QString &RawMarcOf(const MarcFileRecord &record)
{
    return std::visit([](const auto &r) -> const QString & { return r.RawMarc(); }, record);
}

// What went wrong while a file was read, for the one box shown after the parse.
class MarcReadReport {
public:
    // Counts one record: `row` is its grid row, or 0 when it gave none.
    void addRecord(const MarcRecordSpan &span, const MarcFileRecord &record, int row);
    // The same from what a record was read as (a record read away from the report).
    void addRecord(const MarcRecordSpan &span, MarcStatus status, qsizetype substitutions, int row);
    void addDamagedWithoutRow() { ++m_damaged; }
    void addBadUnits(qsizetype n) { m_replaced += n; }
    // The file was read as CP949 while its bytes are whole UTF-8: the box then says to tick the
    // window's UTF-8 box and read it again.
    void setMayBeUtf8(bool mayBe) { m_mayBeUtf8 = mayBe; }
    bool mayBeUtf8() const { return m_mayBeUtf8; }

    qsizetype damaged() const { return m_damaged; }
    const QList<int> &damagedRows() const { return m_damagedRows; }
    qsizetype replaced() const { return m_replaced; }
    // The lines of the box ("" when nothing went wrong); the UTF-8 hint names the reading window's
    // box, `utf8Box`.
    QString message(const QString &utf8Box = QStringLiteral("UTF8 MARC")) const;

private:
    qsizetype m_damaged = 0;
    QList<int> m_damagedRows;
    qsizetype m_replaced = 0;
    bool m_mayBeUtf8 = false;
};

// True when `file` was read as CP949 but its bytes hold non-ASCII text that is valid UTF-8.
bool MayBeUtf8(const LoadedMarcFile &file);

// Row numbers as the boxes list them: "3, 7, 12" (at most `limit`, then "…").
QString RowList(const QList<int> &rows, int limit = 20);

// Walks the spans of a loaded file: calls `fill(record, row)` for each span that gives a row
// (rows numbered from `firstRow`), collects the problems in `report`. Returns the rows given.
template <class Fill>
int ParseMarcFile(const LoadedMarcFile &file, MarcReadReport &report, Fill &&fill, int firstRow = 1)
{
    report.addBadUnits(file.badUnits);
    int row = firstRow;
    for (const MarcRecordSpan &span : file.spans) {
        if (!span.hasLength) {
            report.addDamagedWithoutRow();
            continue;
        }
        const MarcFileRecord record = ReadMarcRecord(file, span);
        report.addRecord(span, record, row);
        fill(record, row);
        ++row;
    }
    if (report.replaced() > 0)
        report.setMayBeUtf8(MayBeUtf8(file));
    return row - firstRow;
}

} // namespace mossbank
