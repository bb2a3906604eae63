#pragma once
// One cover image from the web into a file named after the book. The answer is checked before
// anything is written: a 2xx answer, not empty, at most kMaxBytes, typed image/* when it is typed at
// all, a JPEG, PNG, GIF or WebP that ends as its format ends (a JPEG with its end marker, a PNG with
// its IEND chunk, a GIF's blocks up to its trailer) and decodes (a format Qt has no reader for, as
// WebP without Qt's image-formats plugins, is refused). Only then is the file replaced, whole, through writeFileAtomically;
// any other answer (a cut one above all) leaves an existing file as it was.
#include "platform/http_client.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace mossbank {

struct CoverFetchResult {
    bool written = false;
    QString reason; // why nothing was written, for the user ("" when written)
};

class CoverImageFetch {
public:
    static constexpr qint64 kMaxBytes = 20LL * 1024 * 1024;

    // The client is the caller's (its cookies, time-outs and abort stay with it).
    explicit CoverImageFetch(HttpClient &client) : m_client(client) {}

    // Asked after the answer came and before the file is written: true (a stopped run) writes nothing.
    void setStopCheck(std::function<bool()> stopAsked) { m_stopAsked = std::move(stopAsked); }

    // One GET of `url`, then the file at `path` when the answer is an image.
    CoverFetchResult fetchInto(const QString &url, const QString &path, bool followRedirects = false);

    // Why an answer is no image worth keeping; "" when it is one.
    static QString notAnImage(const HttpReply &reply);
    // True when the bytes begin with the signature of a JPEG, PNG, GIF or WebP file.
    static bool hasImageSignature(const QByteArray &bytes);
    // Why the bytes are no whole image (no signature, cut before the format's end, not decodable);
    // "" when they are one.
    static QString notWhole(const QByteArray &bytes);

private:
    HttpClient &m_client;
    std::function<bool()> m_stopAsked;
};

} // namespace mossbank
