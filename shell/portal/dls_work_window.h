#pragma once
// The portal window: opens the region's school reading portal login page in an embedded browser,
// fills in the school's id and password once and submits the login form.
#include "shell/dls_portal_login.h"

#include <QUrl>
#include <QWidget>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

class TfrmDlsWork : public QWidget {
    Q_OBJECT
public:
    // The school is taken here, once; a region without a known portal loads nothing.
    explicit TfrmDlsWork(const mossbank::DlsPortalLogin &login, QWidget *parent = nullptr);
    ~TfrmDlsWork() override;

    QWebEngineView *WebBrowser1 = nullptr;

    // The address asked for at creation (empty when none).
    QUrl loginUrl() const { return m_url; }
    // True once the login page's completion has been handled (filled or given up).
    bool isDone() const { return m_done; }
    // What the fill script answered: "submitted", "missing", or empty when it never ran.
    QString fillResult() const { return m_fillResult; }

signals:
    // The page's completion was handled; `result` as fillResult().
    void loginHandled(const QString &result);

private:
    void WebBrowser1DocumentComplete(const QWebEngineLoadingInfo &info);
    void finish(const QString &result);

    mossbank::DlsPortalLogin m_login;
    QUrl m_url;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QMetaObject::Connection m_completion;
    bool m_done = false;
    QString m_fillResult;
};

namespace mossbank {

// Opens the portal window for a school (one instance: an open one is only brought forward).
void openDlsPortal(const DlsPortalLogin &login);
// Lets the school register open the portal window.
void registerPortalWindows();

} // namespace mossbank
