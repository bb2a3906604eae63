#include "shell/portal/dls_work_window.h"

#include "platform/widgets/window_opener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <unistd.h>

TfrmDlsWork::TfrmDlsWork(const mossbank::DlsPortalLogin &login, QWidget *parent)
    : QWidget(parent, Qt::Window), m_login(login)
{
    setObjectName(QStringLiteral("frmDlsWork"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DLS Work"));
    resize(1707, 1045);

    // Controls of the bar without behaviour.
    auto *bar = new QHBoxLayout;
    auto *kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("ComboBox1"));
    auto *text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("Edit1"));
    auto *ten = new QCheckBox(QStringLiteral("10자리"), this);
    ten->setObjectName(QStringLiteral("CheckBox1"));
    auto *search = new QPushButton(QStringLiteral("검색"), this);
    search->setObjectName(QStringLiteral("Button1"));
    bar->addWidget(kind);
    bar->addWidget(text);
    bar->addWidget(ten);
    bar->addWidget(search);
    bar->addStretch();

    // Off the record: no cookies, cache or history of a school's session stay on disk.
    m_profile = new QWebEngineProfile(this);
    m_page = new QWebEnginePage(m_profile);
    connect(m_page, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError &error) { QWebEngineCertificateError(error).rejectCertificate(); });
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setPage(m_page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(WebBrowser1, 1);

    m_url = mossbank::dlsPortalLoginUrl(m_login.region);
    if (m_url.isEmpty()) {
        m_done = true; // no portal for this region: nothing to load or fill
        return;
    }
    m_completion = connect(m_page, &QWebEnginePage::loadingChanged, this, &TfrmDlsWork::WebBrowser1DocumentComplete);
    m_page->load(m_url);
}

TfrmDlsWork::~TfrmDlsWork()
{
    // The page goes before its profile.
    disconnect(m_completion);
    delete WebBrowser1;
    WebBrowser1 = nullptr;
    delete m_page;
    m_page = nullptr;
}

void TfrmDlsWork::WebBrowser1DocumentComplete(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    // The top-level document's first completion only; later pages (after the login) are left alone.
    disconnect(m_completion);
    // A success carries the HTTP status: anything but 2xx is a failure, whatever the page shows.
    const bool httpOk = info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain ||
                        (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                         info.errorCode() >= 200 && info.errorCode() < 300);
    if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus || !httpOk) {
        finish(QString());
        return;
    }
    if (!m_login.registerWindow || !mossbank::isSameOrigin(m_page->url(), m_url)) {
        finish(QString());
        return;
    }
    QPointer<TfrmDlsWork> self(this);
    m_page->runJavaScript(mossbank::dlsPortalFillScript(m_login.id, m_login.password),
                          QWebEngineScript::ApplicationWorld, [self](const QVariant &result) {
                              if (self)
                                  self->finish(result.toString());
                          });
}

void TfrmDlsWork::finish(const QString &result)
{
    m_done = true;
    m_fillResult = result;
    emit loginHandled(result);
}

namespace mossbank {

void openDlsPortal(const DlsPortalLogin &login)
{
    openWindow<TfrmDlsWork>([&] { return new TfrmDlsWork(login); },
                            [](TfrmDlsWork &w) { w.resize(1723, 1083); });
}

void registerPortalWindows()
{
    // The browser's sandbox refuses to start for root; read when the first page is made.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setDlsPortalOpener(&openDlsPortal);
}

} // namespace mossbank
