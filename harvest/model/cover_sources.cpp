/*
 * Takes one typed line to a cover file on disk, and separately clears zero-length files from a
 * folder. fetchItem reduces the line to an ISBN key, lets the site object find the image address,
 * through page requests where it needs them, and leaves download, checks and writing to
 * CoverImageFetch. The outcome starts as Failed, so each early return counts as a failure unless
 * it sets another kind.
 */
#include "harvest/model/cover_sources.h"

#include "core/isbn.h"
#include "harvest/model/cover_image_fetch.h"
#include "harvest/model/sources/covers/cover_site.h"
#include "platform/decode_page.h"
#include "platform/http_client.h"

#include "platform/safe_file.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mossbank {

bool isFetchableIsbn(const QString &typed)
{
    const QString s = typed.trimmed();
    auto digits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (s.at(i) < u'0' || s.at(i) > u'9')
                return false;
        return true;
    };
    // The length is tested first, which keeps the index reads in range. Hyphens are refused, and
    // the check digit is not verified.
    if (s.size() == 13)
        return digits(0, 13);
    if (s.size() == 10)
        return digits(0, 9) && (digits(9, 10) || s.at(9) == u'X' || s.at(9) == u'x');
    return false;
}

EmptyFilePurge PurgeEmptyFiles(const QString &folder)
{
    EmptyFilePurge out;
    const QDir dir(folder);
    if (!dir.exists()) {
        out.error = QStringLiteral("폴더가 없습니다: %1").arg(folder);
        return out;
    }
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st;
        // lstat looks at the link itself, so a symlink is no regular file here and stays, even
        // when its target is empty.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
            continue;
        if (::unlink(path.constData()) == 0)
            ++out.deleted;
        else
            out.undeleted << QStringLiteral("%1: %2").arg(name, FileErrorReason(errno));
    }
    return out;
}

// m_site has to be declared before m_bases, because members are initialised in that order and the
// bases are read through it.
CoverSourceRun::CoverSourceRun(CoverSource source) : m_site(&coverSite(source)), m_bases(m_site->readBases()) {}

CoverSource CoverSourceRun::source() const
{
    return m_site->id();
}

bool CoverSourceRun::followsRedirects() const
{
    return m_site->followsRedirects();
}

CoverItemOutcome CoverSourceRun::fetchItem(HttpClient &client, const QString &line, const QString &folder,
                                           const std::function<bool()> &stopAsked) const
{
    CoverItemOutcome out;
    const QString s = line.trimmed();
    if (m_site->passesOver(s)) {
        out.kind = CoverItemOutcome::Skipped;
        return out;
    }
    // Looked up by the key of the ISBN the line holds ("978-89-… (pbk.)", an ISBN-10 as its ISBN-13).
    const QString key = IsbnMatchKey(s);
    // The size test is needed as well, since isFetchableIsbn alone would let a 10-character key
    // through.
    if (key.size() != 13 || !isFetchableIsbn(key)) {
        out.reason = QStringLiteral("ISBN이 아닙니다");
        return out;
    }
    const CoverLine cover{s, key};
    const bool redirects = followsRedirects();

    const CoverPageGet getPage = [&](const QString &url, QString *text) {
        // Noted before the request, so that an address that fails is listed too.
        out.requested << url;
        const HttpReply reply = client.get(HttpRequest{url, redirects});
        if (!reply.ok()) {
            out.reason = reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason;
            return false;
        }
        *text = DecodePage(reply.body, reply.contentType).text;
        return true;
    };

    QString reason;
    const QString image = m_site->imageAddress(cover, m_bases, getPage, reason);
    if (image.isEmpty()) {
        // A reason from the site replaces the one getPage left; without one, the page failure
        // stands.
        if (!reason.isEmpty())
            out.reason = reason;
        return out;
    }

    out.file = QDir(folder).filePath(m_site->fileName(cover));
    out.requested << image;
    CoverImageFetch fetch(client);
    if (stopAsked)
        fetch.setStopCheck(stopAsked);
    const CoverFetchResult r = fetch.fetchInto(image, out.file, redirects);
    // The file path is set before the fetch, so kind tells whether anything was written. On
    // success the empty reason also clears what an earlier page failure left.
    out.kind = r.written ? CoverItemOutcome::Written : CoverItemOutcome::Failed;
    out.reason = r.reason;
    return out;
}

} // namespace mossbank
