#pragma once
// Small helpers the fuzz targets share: the input as bytes, as a file for readers that take a
// path, and split into a header line and a body.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace mossbank::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input written to a file of this process (readers of workbooks take a path).
inline QString asFile(const uint8_t *data, size_t size, const char *suffix)
{
    static const QString base =
        QDir::tempPath() + QStringLiteral("/mossbank_fuzz_%1").arg(qint64(::getpid()));
    const QString path = base + QString::fromLatin1(suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(reinterpret_cast<const char *>(data), qint64(size));
        file.close();
    }
    return path;
}

// The first line (up to 200 bytes) as a header value, the rest as the body; no line: all body.
inline void splitHeader(const QByteArray &input, QByteArray &header, QByteArray &body)
{
    const qsizetype nl = input.left(200).indexOf('\n');
    if (nl < 0) {
        header.clear();
        body = input;
        return;
    }
    header = input.left(nl);
    body = input.mid(nl + 1);
}

} // namespace mossbank::fuzz
