#include "harvest/model/cover_image_fetch.h"

#include "platform/safe_file.h"

namespace mossbank {

bool CoverImageFetch::hasImageSignature(const QByteArray &b)
{
    if (b.startsWith("\xFF\xD8\xFF"))
        return true;
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return true;
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return true;
    return b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP";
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
    if (!hasImageSignature(reply.body))
        return QStringLiteral("이미지 형식이 아닙니다");
    return QString();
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
