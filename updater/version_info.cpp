#include "updater/version_info.h"

#include <QFile>
#include <QRegularExpression>

namespace mossbank::updater {

namespace {
// Built at run time so that the updater's own file does not carry a stamp-looking text; a bare
// marker (any program's search key) is skipped by the version check below anyway.
QByteArray marker()
{
    return QByteArray("MOSSBANK_FILE") + QByteArray("VERSION:");
}
// The updater's mark, searched the same way; its whole text is in the updater's file only once,
// in the mark itself (updater_mark.cpp).
QByteArray updaterMarker()
{
    return QByteArray("MOSSBANK_UPD") + QByteArray("ATERMARK:");
}

constexpr qsizetype kMaxVersionLength = 64;
constexpr qsizetype kChunk = 1 << 16;

// A version "a.b.c.d" (four numbers) ending in NUL right after the marker.
bool versionAt(const QByteArray &buffer, qsizetype pos, QString &version)
{
    const qsizetype end = buffer.indexOf('\0', pos);
    // Shorter than kMaxVersionLength and matched to its very end, as the main program reads it: the
    // two programs must agree on which files are stamped.
    if (end < 0 || end - pos >= kMaxVersionLength)
        return false;
    const QByteArray text = buffer.mid(pos, end - pos);
    static const QRegularExpression shape(QStringLiteral("\\A[0-9]+(\\.[0-9]+){3}\\z"));
    const QString candidate = QString::fromLatin1(text);
    if (!shape.match(candidate).hasMatch())
        return false;
    version = candidate;
    return true;
}

// The version after the first well-formed `key` in the file at `path`, or an empty text.
QString readStampAfter(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The buffer keeps the tail of the previous chunk, so a stamp split across reads is found.
    const qsizetype keep = key.size() + kMaxVersionLength + 1;
    QByteArray buffer;
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray chunk = file.read(kChunk);
        atEnd = chunk.size() < kChunk;
        buffer += chunk;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = buffer.indexOf(key, from);
            if (at < 0)
                break;
            const qsizetype pos = at + key.size();
            QString version;
            if (versionAt(buffer, pos, version))
                return version;
            // Not decided yet: the rest may still be coming in the next chunk.
            if (!atEnd && buffer.indexOf('\0', pos) < 0 && buffer.size() - pos <= kMaxVersionLength)
                break;
            from = at + 1;
        }
        if (buffer.size() > keep)
            buffer = buffer.right(keep);
    }
    return {};
}

} // namespace

QString readFileVersionStamp(const QString &path)
{
    return readStampAfter(path, marker());
}

QString readUpdaterMark(const QString &path)
{
    return readStampAfter(path, updaterMarker());
}

int ExeGetFileVersionInfo(const QString &AppName, TVersionInfo &verInfo)
{
    verInfo = TVersionInfo();
    const QString version = readFileVersionStamp(AppName);
    if (version.isEmpty())
        return -1;
    verInfo.FileVersion = version;
    verInfo.ProductVersion = version;
    return 0;
}

} // namespace mossbank::updater
