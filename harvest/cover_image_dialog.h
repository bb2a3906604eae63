#pragma once
// A book's cover in a small window of its own, fetched in a thread so the search window stays
// live meanwhile. Only http and https addresses are fetched.
#include <QDialog>

#include <memory>

class QLabel;
class QThread;

namespace mossbank {

class HttpClient;

class CoverImageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLeft = 450, kTop = 400, kWidth = 370, kHeight = 500;

    CoverImageDialog(const QString &address, QWidget *parent = nullptr);
    // Ends the fetch and waits for its thread.
    ~CoverImageDialog() override;

    // True for an http(s) address with a host.
    static bool fetchable(const QString &address);
    bool hasImage() const { return m_hasImage; }
    QString address() const { return m_address; }

signals:
    // The fetch has ended: an image is shown, or the reason it is not.
    void fetched(bool shown);

private:
    void showReply(bool ok, const QByteArray &body, const QString &reason);
    QString m_address;
    QLabel *m_image = nullptr;
    std::unique_ptr<HttpClient> m_client;
    QThread *m_thread = nullptr;
    bool m_hasImage = false;
};

} // namespace mossbank
