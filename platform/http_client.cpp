/*
 * Performs blocking HTTP GETs over one libcurl easy handle, so cookies and open connections carry
 * over from one call to the next. The constructor sets the options that hold for the client's
 * whole life; get() sets those of a single request, runs the transfer and turns libcurl's result
 * code and the HTTP status into one failure kind with a Korean reason. During the transfer libcurl
 * calls back to collect the body up to a cap and to poll the abort flag. Two threads must not run
 * get() on the same client at once, since libcurl forbids sharing an easy handle that way.
 */
#include "platform/http_client.h"

#include <QFile>
#include <QtGlobal>

#include <curl/curl.h>

namespace mossbank {

namespace {

// Reads seconds from the environment and gives milliseconds: "2.5" gives 2500. An unset,
// unparsable, zero or negative value falls back, so a fallback of 10 gives 10000.
int secondsSetting(const char *name, int fallback)
{
    bool ok = false;
    const double seconds = qEnvironmentVariable(name).toDouble(&ok);
    return ok && seconds > 0 ? int(seconds * 1000) : fallback * 1000;
}

// The system's trusted certificates with those of MOSSBANK_CA_FILE added; empty when no extra
// file is set (libcurl then reads the system's store itself).
QByteArray caBundle()
{
    const QString extra = qEnvironmentVariable("MOSSBANK_CA_FILE");
    if (extra.isEmpty())
        return {};
    QByteArray out;
    // If this file cannot be opened, the bundle holds the added certificates alone. The newline
    // keeps the two PEM texts from running together.
    QFile system(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    if (system.open(QIODevice::ReadOnly))
        out = system.readAll() + '\n';
    QFile added(extra);
    if (added.open(QIODevice::ReadOnly))
        out += added.readAll();
    return out;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// State of one get() call, living on its stack and handed to both callbacks as their user pointer.
struct Transfer {
    QByteArray body;
    qint64 cap = 0;
    bool tooLarge = false;
    const std::atomic<bool> *aborted = nullptr;
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // A body of exactly the cap still passes: with a cap of 1000 and 900 bytes held, a piece of
    // 100 is kept and one of 101 ends the transfer. libcurl hands over decoded bytes, so a
    // compressed answer counts at its unpacked size.
    if (t->body.size() + qint64(n) > t->cap) {
        t->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    t->body.append(data, qsizetype(n));
    return n;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which get() reports as
    // Aborted.
    return static_cast<Transfer *>(user)->aborted->load() ? 1 : 0;
}

} // namespace

QString httpFailureName(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::None: return QString();
    case HttpFailure::Connect: return QStringLiteral("연결 실패");
    case HttpFailure::Timeout: return QStringLiteral("시간 초과");
    case HttpFailure::Tls: return QStringLiteral("보안 연결 실패");
    case HttpFailure::Status: return QStringLiteral("HTTP 오류");
    case HttpFailure::Aborted: return QStringLiteral("중단됨");
    case HttpFailure::TooLarge: return QStringLiteral("응답이 너무 큼");
    case HttpFailure::Other: return QStringLiteral("요청 실패");
    }
    return QString();
}

// The handle keeps raw pointers to the error buffer and the certificate bytes, so they live beside
// it and last as long as it does.
struct HttpClient::Curl {
    CURL *handle = nullptr;
    QByteArray ca;
    char error[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient()
    : m_curl(std::make_unique<Curl>()),
      m_connectMs(secondsSetting("MOSSBANK_HTTP_CONNECT_TIMEOUT", 10)),
      m_totalMs(secondsSetting("MOSSBANK_HTTP_TIMEOUT", 30))
{
    // Must come before curl_easy_init(); being a function static, it runs once however many
    // clients are made.
    static CurlGlobal global;
    m_curl->handle = curl_easy_init();
    m_curl->ca = caBundle();
    CURL *c = m_curl->handle;
    // Keeps libcurl from using signals for timeouts, which is unsuited to a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_curl->error);
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, ""); // cookies in memory, kept for this client
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // whatever libcurl can decode
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    // libcurl leaves the progress callback uncalled unless this is 0, and aborting a running
    // transfer depends on it.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (!m_curl->ca.isEmpty()) {
        // NOCOPY means libcurl reads the bytes straight from `ca`, which must not change while the
        // handle exists.
        curl_blob blob{m_curl->ca.data(), size_t(m_curl->ca.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }
}

HttpClient::~HttpClient()
{
    curl_easy_cleanup(m_curl->handle);
}

// Both values are milliseconds and apply from the next get(), which passes them to the handle each
// time.
void HttpClient::setTimeouts(int connectMs, int totalMs)
{
    m_connectMs = connectMs;
    m_totalMs = totalMs;
}

HttpReply HttpClient::get(const HttpRequest &request)
{
    HttpReply reply;
    // An abort raised beforehand returns without touching the network or counting a request.
    if (m_aborted.load()) {
        reply.failure = HttpFailure::Aborted;
        reply.reason = httpFailureName(reply.failure);
        return reply;
    }
    ++m_requests;
    CURL *c = m_curl->handle;
    Transfer t;
    t.cap = m_bodyCap;
    t.aborted = &m_aborted;
    const QByteArray url = request.url.toUtf8();
    // Clears the previous request's message, so that an empty buffer below means libcurl wrote
    // none and the generic text for the code is used.
    m_curl->error[0] = 0;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_totalMs));
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_slist *headers = nullptr;
    if (!request.accept.isEmpty())
        headers = curl_slist_append(headers, ("Accept: " + request.accept).constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = curl_easy_perform(c);
    // The list is freed next, so the handle must let go of it first.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    char *type = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        reply.contentType = QByteArray(type);
    char *effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        reply.finalUrl = QString::fromUtf8(effective);
    const QString detail = QString::fromUtf8(m_curl->error[0] ? m_curl->error : curl_easy_strerror(rc));

    switch (rc) {
    case CURLE_OK:
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        reply.failure = HttpFailure::Aborted;
        break;
    // onBody's refusal also arrives as a write error; the flag tells the cap apart from other
    // causes.
    case CURLE_WRITE_ERROR:
        reply.failure = t.tooLarge ? HttpFailure::TooLarge : HttpFailure::Other;
        break;
    case CURLE_OUT_OF_MEMORY:
        // libcurl answers a header line past its limit so; its own words name no limit.
        reply.failure = HttpFailure::TooLarge;
        // Returns here because the shared TooLarge text below would name the body cap instead of
        // the header limit.
        reply.reason = QStringLiteral("%1 (머리글 한 줄 %2 바이트 초과)").arg(httpFailureName(reply.failure)).arg(kMaxHeaderLine);
        return reply;
    case CURLE_OPERATION_TIMEDOUT:
        reply.failure = HttpFailure::Timeout;
        break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        reply.failure = HttpFailure::Connect;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        reply.failure = HttpFailure::Tls;
        break;
    // Too many redirects, among others, ends up here.
    default:
        reply.failure = HttpFailure::Other;
        break;
    }
    // Looks at the status only when the transfer itself succeeded, so a timeout after a 200 stays
    // a Timeout. With redirects not followed, a 302 is a Status failure too.
    if (reply.failure == HttpFailure::None && (status < 200 || status > 299)) {
        reply.failure = HttpFailure::Status;
        reply.reason = QStringLiteral("HTTP %1").arg(status);
        return reply;
    }
    if (reply.failure == HttpFailure::TooLarge)
        reply.reason = QStringLiteral("%1 (%2 바이트 초과)").arg(httpFailureName(reply.failure)).arg(m_bodyCap);
    else if (reply.failure != HttpFailure::None)
        reply.reason = httpFailureName(reply.failure) + QStringLiteral(": ") + detail;
    // A failed reply carries no body, though its status, content type and final URL may be filled
    // in.
    if (reply.ok())
        reply.body = std::move(t.body);
    return reply;
}

} // namespace mossbank
