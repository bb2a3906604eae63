#include "platform/version_stamp.h"

#include <QFile>

namespace mossbank {

namespace {
// The marker is kept in two halves in the reader so that the reader's own search text never
// looks like a stamp; the stamp itself is one array that the linker must keep.
constexpr char kMarkerHead[] = "MOSSBANK_FILE";
constexpr char kMarkerTail[] = "VERSION:";
// The updater's mark, searched for the same way. Only the updater program carries it whole; this
// program must never, or it could pass as its own updater.
constexpr char kUpdaterMarkHead[] = "MOSSBANK_UPD";
constexpr char kUpdaterMarkTail[] = "ATERMARK:";
} // namespace

extern "C" {
__attribute__((used)) const char mossbank_version_stamp[] = "MOSSBANK_FILEVERSION:" MOSSBANK_VERSION_TEXT;
}

QString programVersion()
{
    const char *text = mossbank_version_stamp + sizeof(kMarkerHead) - 1 + sizeof(kMarkerTail) - 1;
    return QString::fromLatin1(text);
}

namespace {
// Four numbers joined by dots, then NUL, at `from`; returns the text or none.
std::optional<QString> stampAt(const QByteArray &data, qsizetype from)
{
    int dots = 0;
    bool digitSeen = false;
    for (qsizetype i = from; i < data.size() && i - from < 64; ++i) {
        const char c = data.at(i);
        if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if (c == '.' && digitSeen && dots < 3) {
            ++dots;
            digitSeen = false;
        } else if (c == '\0' && digitSeen && dots == 3) {
            return QString::fromLatin1(data.mid(from, i - from));
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}
} // namespace

namespace {
std::optional<QString> readStampAfter(const QString &path, const QByteArray &marker)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Program files are a few megabytes: read whole; the stamp may sit anywhere.
    const QByteArray data = file.readAll();
    for (qsizetype at = data.indexOf(marker); at >= 0; at = data.indexOf(marker, at + 1)) {
        if (auto version = stampAt(data, at + marker.size()))
            return version;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> readVersionStamp(const QString &path)
{
    return readStampAfter(path, QByteArray(kMarkerHead) + kMarkerTail);
}

std::optional<QString> readUpdaterMark(const QString &path)
{
    return readStampAfter(path, QByteArray(kUpdaterMarkHead) + kUpdaterMarkTail);
}

} // namespace mossbank
