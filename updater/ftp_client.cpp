/*
 * Turns each remote request into one blocking curl transfer whose bytes go to a memory buffer, a
 * file descriptor or nowhere. connectServer, list and download reset the options, set the URL and
 * the target members, then call perform, which runs the transfer and sorts a failure into one that
 * repeats or one that need not. The static callbacks reach those members through the object
 * pointer, so one object can run only one transfer at a time.
 */
#include "updater/ftp_client.h"

#include <QStringList>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <unistd.h>

namespace mossbank::updater {

namespace {
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

bool repeatsForEveryFile(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    // CURLE_REMOTE_FILE_NOT_FOUND, for example, lands here: the next file may still succeed.
    default:
        return false;
    }
}

bool diskErrno(int e)
{
    return e == ENOSPC || e == EFBIG || e == EDQUOT || e == EROFS;
}
} // namespace

FtpClient::FtpClient(const UpdateSettings &settings) : m_settings(settings)
{
    // A function-local static, so curl's global setup runs once and before the first handle is
    // made, however many clients exist.
    static CurlGlobal global;
    m_curl = curl_easy_init();
}

FtpClient::~FtpClient()
{
    quit();
}

void FtpClient::quit()
{
    // The null check lets the destructor run after an explicit quit() without a second cleanup.
    if (m_curl) {
        curl_easy_cleanup(m_curl); // sends QUIT on a live connection
        m_curl = nullptr;
    }
}

QByteArray FtpClient::urlFor(const QString &remotePath) const
{
    QByteArray url = "ftp://" + m_settings.ftpHost.toUtf8() + ':' + QByteArray::number(m_settings.ftpPort);
    QString path = remotePath;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // Splitting first keeps the slashes while each name is encoded: "/a b/c#1" gives
    // "/a%20b/c%231". A trailing slash survives as an empty last name, which is how "/a/" still
    // reads as a folder to curl.
    const QStringList names = path.mid(1).split(QLatin1Char('/'));
    for (const QString &name : names)
        url += '/' + QUrl::toPercentEncoding(name);
    return url;
}

void FtpClient::setCommonOptions()
{
    // Drops the options of the previous request, such as NOBODY from connectServer, but keeps the
    // live connection, so the next request needs no new login.
    curl_easy_reset(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_settings.ftpUser.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_settings.ftpPassword.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FTPPORT, nullptr); // passive
    const long timeout = m_settings.ftpTimeoutSeconds;
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // A transfer that moves less than one byte a second for that long has stalled; a slow but
    // moving transfer may take as long as it needs.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpClient::writeCallback);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::progressCallback);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
}

size_t FtpClient::writeCallback(char *data, size_t size, size_t count, void *self)
{
    auto *c = static_cast<FtpClient *>(self);
    const size_t total = size * count;
    if (c->m_buffer) {
        c->m_buffer->append(data, qsizetype(total));
        return total;
    }
    if (c->m_fd < 0)
        return total; // a reply without a target (log-in)
    size_t done = 0;
    while (done < total) {
        const ssize_t n = ::write(c->m_fd, data + done, total - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            c->m_writeErrno = errno;
            // Any count other than total makes curl abort with CURLE_WRITE_ERROR; the saved errno
            // tells perform why.
            return 0; // curl reports a write error
        }
        done += size_t(n);
    }
    return total;
}

int FtpClient::progressCallback(void *self, qint64, qint64 dlnow, qint64, qint64)
{
    auto *c = static_cast<FtpClient *>(self);
    if (c->m_progress && *c->m_progress)
        (*c->m_progress)(dlnow);
    // A non-zero return would abort the transfer.
    return 0;
}

FtpClient::Result FtpClient::perform()
{
    Result r;
    if (!m_curl) {
        r.ok = false;
        r.repeats = true;
        r.error = QStringLiteral("FTP 클라이언트를 쓸 수 없습니다");
        return r;
    }
    // Both are cleared because curl may leave the buffer untouched on failure, and an old errno
    // would be blamed for a new error.
    m_errorBuffer[0] = '\0';
    m_writeErrno = 0;
    const CURLcode code = curl_easy_perform(m_curl);
    if (code == CURLE_OK)
        return r;
    r.ok = false;
    // The errno names the real cause, such as a full disk, where curl knows only that the callback
    // refused the data.
    if (code == CURLE_WRITE_ERROR && m_writeErrno != 0) {
        r.error = QString::fromLocal8Bit(std::strerror(m_writeErrno));
        r.repeats = diskErrno(m_writeErrno);
        return r;
    }
    r.error = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code));
    r.repeats = repeatsForEveryFile(code);
    return r;
}

FtpClient::Result FtpClient::connectServer()
{
    setCommonOptions();
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(QStringLiteral("/")).constData());
    // No body is asked for, so success here means the login worked, not that a listing arrived.
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    m_buffer = nullptr;
    m_fd = -1;
    m_progress = nullptr;
    return perform();
}

FtpClient::Result FtpClient::list(const QString &remoteFolder, QByteArray &reply)
{
    reply.clear();
    setCommonOptions();
    // Without the closing slash curl would try to fetch the path as a file.
    QString folder = remoteFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(folder).constData());
    m_buffer = &reply;
    m_fd = -1;
    m_progress = nullptr;
    const Result r = perform();
    m_buffer = nullptr;
    return r;
}

FtpClient::Result FtpClient::download(const QString &remoteFile, int fd, const Progress &progress)
{
    setCommonOptions();
    curl_easy_setopt(m_curl, CURLOPT_URL, urlFor(remoteFile).constData());
    m_buffer = nullptr;
    m_fd = fd;
    // Borrowed, like fd: both must outlive perform(), and are cleared afterwards so that no later
    // request uses them. The descriptor stays open for the caller.
    m_progress = &progress;
    const Result r = perform();
    m_fd = -1;
    m_progress = nullptr;
    return r;
}

} // namespace mossbank::updater
