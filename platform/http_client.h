#pragma once
// One blocking HTTP(S) client over libcurl for the harvesting jobs. A client keeps its cookies
// between requests; each request says whether redirects are followed (at most five, http and
// https only). Anything but a 2xx answer is a failure, told by kind with a reason for the user.
// Certificates are checked against the system's store, plus MOSSBANK_CA_FILE when it is set.
// No retries and no pauses: a failed request is the caller's to note. abort() may be called from
// any thread and ends the request in flight (and any later one) as Aborted.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace mossbank {

enum class HttpFailure { None, Connect, Timeout, Tls, Status, Aborted, TooLarge, Other };

struct HttpReply {
    HttpFailure failure = HttpFailure::None;
    int status = 0;         // the last answer's status (0 when none came)
    QString reason;         // why it failed, for the user (empty on success)
    QByteArray body;
    QByteArray contentType; // the Content-Type header as sent
    QString finalUrl;       // after redirects
    bool ok() const { return failure == HttpFailure::None; }
};

// "연결 실패", "시간 초과", ... : the kind's short name, for the reason lines of a run.
QString httpFailureName(HttpFailure failure);

struct HttpRequest {
    QString url;              // already encoded: every value percent-encoded on its own
    bool followRedirects = false;
    QByteArray accept;        // the Accept header ("" sends curl's own)
};

class HttpClient {
public:
    static constexpr int kMaxRedirects = 5;
    // The longest header line libcurl takes (CURL_MAX_HTTP_HEADER); a longer one fails the request.
    static constexpr int kMaxHeaderLine = 100 * 1024;
    static constexpr qint64 kDefaultBodyCap = 64LL * 1024 * 1024;
    static inline const char *const kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

    // Time-outs from MOSSBANK_HTTP_CONNECT_TIMEOUT and MOSSBANK_HTTP_TIMEOUT (seconds, defaults 10
    // and 30), read here.
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    HttpReply get(const HttpRequest &request);
    HttpReply get(const QString &url) { return get(HttpRequest{url, false}); }

    void setTimeouts(int connectMs, int totalMs);
    int connectTimeoutMs() const { return m_connectMs; }
    int totalTimeoutMs() const { return m_totalMs; }
    void setBodyCap(qint64 bytes) { m_bodyCap = bytes; }

    void abort() { m_aborted.store(true); }
    bool aborted() const { return m_aborted.load(); }
    // Requests so far and their bytes, for the benchmarks.
    qint64 requests() const { return m_requests; }

private:
    struct Curl;
    std::unique_ptr<Curl> m_curl;
    int m_connectMs;
    int m_totalMs;
    qint64 m_bodyCap = kDefaultBodyCap;
    std::atomic<bool> m_aborted{false};
    qint64 m_requests = 0;
};

} // namespace mossbank
