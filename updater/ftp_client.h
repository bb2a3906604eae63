#pragma once
// A small FTP client on libcurl for the update pass: passive mode, one easy handle (one control
// connection) for the whole pass, directory listings and downloads into an open file.
#include "updater/update_settings.h"

#include <QByteArray>
#include <QString>
#include <functional>

typedef void CURL;

namespace mossbank::updater {

class FtpClient {
public:
    // Called on the calling thread while a transfer runs, with the bytes received so far.
    using Progress = std::function<void(qint64 bytes)>;

    struct Result {
        bool ok = true;
        QString error;
        // The failure will repeat for every further file (server gone, login refused, disk full).
        bool repeats = false;
    };

    explicit FtpClient(const UpdateSettings &settings);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Logs in and looks at "/".
    Result connectServer();
    // The LIST reply of a remote folder ("/" or "/a/b/").
    Result list(const QString &remoteFolder, QByteArray &reply);
    // Writes the remote file into fd from its start; the caller checks the size.
    Result download(const QString &remoteFile, int fd, const Progress &progress);
    // Ends the connection (QUIT).
    void quit();

    // The address of a remote path, every name percent-encoded on its own.
    QByteArray urlFor(const QString &remotePath) const;

private:
    Result perform();
    void setCommonOptions();

    UpdateSettings m_settings;
    CURL *m_curl = nullptr;
    char m_errorBuffer[256] = {};
    // Write target of the running request.
    QByteArray *m_buffer = nullptr;
    int m_fd = -1;
    int m_writeErrno = 0;
    const Progress *m_progress = nullptr;

    static size_t writeCallback(char *data, size_t size, size_t count, void *self);
    static int progressCallback(void *self, qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow);
};

} // namespace mossbank::updater
