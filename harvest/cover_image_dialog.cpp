/*
 * Shows one cover in a dialog that starts its own download on construction. The constructor checks
 * the address and starts a thread; the thread fetches the bytes and queues them back to showReply,
 * which draws the image or the reason and emits fetched. The destructor aborts the request and
 * waits for the thread.
 */
#include "harvest/cover_image_dialog.h"

#include "platform/http_client.h"

#include <QLabel>
#include <QPixmap>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace mossbank {

bool CoverImageDialog::fetchable(const QString &address)
{
    // Strict parsing makes a malformed address invalid instead of having it repaired.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

CoverImageDialog::CoverImageDialog(const QString &address, QWidget *parent)
    : QDialog(parent), m_address(address.trimmed()), m_client(std::make_unique<HttpClient>())
{
    setObjectName(QStringLiteral("CoverImageDialog"));
    setWindowTitle(m_address);
    setGeometry(kLeft, kTop, kWidth, kHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("CoverImage"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setWordWrap(true);
    layout->addWidget(m_image);
    if (!fetchable(m_address)) {
        m_image->setText(QStringLiteral("표지 주소가 http(s) 주소가 아닙니다.\n%1").arg(m_address));
        // Queued, so that the caller can connect to fetched after the constructor returns and
        // still receive it.
        QMetaObject::invokeMethod(this, [this] { emit fetched(false); }, Qt::QueuedConnection);
        return;
    }
    m_image->setText(QStringLiteral("표지를 받는 중..."));
    HttpClient *client = m_client.get();
    const QString url = m_address;
    m_thread = QThread::create([client, url, this] {
        const HttpReply reply = client->get(url);
        const bool ok = reply.ok();
        const QByteArray body = reply.body;
        const QString reason = ok ? QString() : (reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason);
        // Queued to the dialog: dropped when the dialog is gone first.
        QMetaObject::invokeMethod(this, [this, ok, body, reason] { showReply(ok, body, reason); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

CoverImageDialog::~CoverImageDialog()
{
    if (m_thread) {
        m_client->abort();
        // The thread uses the raw client pointer and this, so it must end before the members are
        // destroyed.
        m_thread->wait();
        delete m_thread;
    }
}

void CoverImageDialog::showReply(bool ok, const QByteArray &body, const QString &reason)
{
    // QPixmap belongs to the GUI thread, which is why the thread hands over raw bytes. A 600 by
    // 900 cover in a 370 by 500 label becomes 333 by 500.
    QPixmap image;
    if (ok && image.loadFromData(body)) {
        m_image->setPixmap(image.scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_hasImage = true;
    } else {
        m_image->setText(ok ? QStringLiteral("표지 그림을 읽을 수 없습니다.") : QStringLiteral("표지를 받지 못했습니다: %1").arg(reason));
    }
    emit fetched(m_hasImage);
}

} // namespace mossbank
