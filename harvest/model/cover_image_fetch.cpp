#include "harvest/model/cover_image_fetch.h"

#include "platform/safe_file.h"

#include <QBuffer>
#include <QImageReader>

namespace mossbank {

namespace {

const char *formatOf(const QByteArray &b)
{
    if (b.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return "gif";
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP")
        return "webp";
    return nullptr;
}

// A GIF's blocks walked to its trailer: a ";" is also any byte of the image data, so a file cut
// where its data holds one would pass a look at the last byte (and Qt decodes such a cut in part).
bool gifEndsWhole(const QByteArray &b)
{
    const auto at = [&b](qsizetype i) { return uchar(b.at(i)); };
    const auto colourTable = [](uchar packed) { return (packed & 0x80) ? qsizetype(3) << ((packed & 7) + 1) : 0; };
    // Data sub-blocks, each led by its length, up to the empty one.
    const auto subBlocks = [&](qsizetype &p) {
        while (p < b.size()) {
            const qsizetype n = at(p++);
            if (n == 0)
                return true;
            p += n;
        }
        return false;
    };
    if (b.size() < 13)
        return false;
    qsizetype i = 13 + colourTable(at(10));
    while (i < b.size()) {
        const uchar block = at(i++);
        if (block == 0x3B)
            return true; // the trailer (what a server pads after it is no image data)
        if (block == 0x21) { // an extension: its label, then its sub-blocks
            if (++i > b.size() || !subBlocks(i))
                return false;
        } else if (block == 0x2C) { // an image: its descriptor and colours, code size, data
            if (i + 9 > b.size())
                return false;
            i += 9 + colourTable(at(i + 8)) + 1;
            if (i > b.size() || !subBlocks(i))
                return false;
        } else {
            return false;
        }
    }
    return false;
}

// Whether the file's own end is there: a cut answer decodes "fine" in part (Qt's JPEG reader fills
// the missing half with grey and only warns), so the last bytes are checked by the format's rules.
bool endsWhole(const QByteArray &b, const char *format)
{
    const QByteArrayView f(format);
    if (f == "jpeg") {
        qsizetype end = b.size();
        // Some servers pad a file; what follows the end marker is no image data.
        while (end > 0 && (b.at(end - 1) == '\0' || b.at(end - 1) == '\n' || b.at(end - 1) == '\r'))
            --end;
        return end >= 4 && uchar(b.at(end - 2)) == 0xFF && uchar(b.at(end - 1)) == 0xD9;
    }
    if (f == "png")
        return b.endsWith(QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    if (f == "gif")
        return gifEndsWhole(b);
    if (f == "webp") {
        const quint32 riff = quint32(uchar(b.at(4))) | quint32(uchar(b.at(5))) << 8 | quint32(uchar(b.at(6))) << 16 |
                             quint32(uchar(b.at(7))) << 24;
        return qint64(riff) + 8 <= b.size();
    }
    return false;
}

} // namespace

QString CoverImageFetch::notWhole(const QByteArray &bytes)
{
    const char *format = formatOf(bytes);
    if (!format)
        return QStringLiteral("이미지 형식이 아닙니다");
    if (!endsWhole(bytes, format))
        return QStringLiteral("이미지가 끝까지 오지 않았습니다");
    // Bytes are a cover only once they decode: a format this Qt cannot read is not kept unread.
    if (!QImageReader::supportedImageFormats().contains(QByteArray(format)))
        return QStringLiteral("이 형식의 이미지를 읽을 수 없습니다 (%1)").arg(QLatin1String(format));
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid())
        return QStringLiteral("이미지를 읽을 수 없습니다: %1").arg(reader.errorString());
    // A JPEG decodes at an eighth of its size as it would whole (every block is still read), at a
    // fraction of the work.
    if (QByteArrayView(format) == "jpeg")
        reader.setScaledSize(QSize(qMax(1, size.width() / 8), qMax(1, size.height() / 8)));
    if (reader.read().isNull())
        return QStringLiteral("이미지를 읽을 수 없습니다: %1").arg(reader.errorString());
    return QString();
}

bool CoverImageFetch::hasImageSignature(const QByteArray &b)
{
    return formatOf(b) != nullptr;
}

QString CoverImageFetch::notAnImage(const HttpReply &reply)
{
    if (!reply.ok())
        return reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason;
    if (reply.status < 200 || reply.status > 299)
        return QStringLiteral("응답 %1").arg(reply.status);
    if (reply.body.isEmpty())
        return QStringLiteral("빈 응답");
    if (reply.body.size() > kMaxBytes)
        return QStringLiteral("이미지가 너무 큽니다 (%1 bytes)").arg(reply.body.size());
    const QByteArray type = reply.contentType.trimmed().toLower();
    if (!type.isEmpty() && !type.startsWith("image/"))
        return QStringLiteral("이미지가 아닌 응답 (%1)").arg(QString::fromLatin1(reply.contentType));
    return notWhole(reply.body);
}

CoverFetchResult CoverImageFetch::fetchInto(const QString &url, const QString &path, bool followRedirects)
{
    // One byte over the limit tells an oversized answer from one that just fits.
    m_client.setBodyCap(kMaxBytes + 1);
    const HttpReply reply = m_client.get(HttpRequest{url, followRedirects});
    CoverFetchResult result;
    if (reply.failure == HttpFailure::TooLarge) {
        result.reason = QStringLiteral("이미지가 너무 큽니다");
        return result;
    }
    result.reason = notAnImage(reply);
    if (!result.reason.isEmpty())
        return result;
    if (m_stopAsked && m_stopAsked()) {
        result.reason = QStringLiteral("중지됨");
        return result;
    }
    try {
        writeFileAtomically(path, reply.body);
        result.written = true;
    } catch (const FileError &e) {
        result.reason = e.message();
    }
    return result;
}

} // namespace mossbank
