#pragma once
// The streams of an OLE2 compound file: the container of old .xls workbooks, and of .xlsx
// workbooks once a password encrypts them. Read from memory; every sector number and chain is
// checked, so a damaged file gives an error and never a read outside the data.
#include <QByteArray>
#include <QList>
#include <QString>

namespace mossbank {

class CompoundFile {
public:
    // Reads the header, the sector tables and the directory of `data` (kept by reference count).
    // False, with `error()` set, for a file that is not a sound compound file.
    bool open(const QByteArray &data);

    // A stream by name (compared without letter case), wherever it lies in the directory.
    bool has(const QString &name) const;
    // Its bytes; empty when it is missing or its chain is broken (see `error()`).
    QByteArray stream(const QString &name);

    const QString &error() const { return m_error; }

private:
    struct Entry {
        QString name;
        int type = 0; // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
    };

    quint32 u32(qsizetype at) const;
    bool chain(const QList<quint32> &table, quint32 start, QList<quint32> &out) const;
    QByteArray readChain(const QList<quint32> &sectors, quint64 size) const;
    const Entry *find(const QString &name) const;

    QByteArray m_data;
    int m_sectorShift = 9;
    int m_miniShift = 6;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QList<Entry> m_entries;
    QByteArray m_miniStream;
    QString m_error;
};

} // namespace mossbank
