#pragma once
// The search of the catalogue MARC download window: for each ISBN line the ticked catalogues in
// their order until one delivers a record, which is listed in the window's grid; the lines no
// catalogue delivered go to the not-found list (a blank line is not sent anywhere and stays a blank
// line there). The lines, the ticks and the catalogues' addresses are taken when the run starts.
// A catalogue that fails (refused, slow, an HTTP error, a page that is no record) is noted, and at
// the end one box names each such catalogue with its count and its first reason. A catalogue that
// timed out kTimeoutsBeforeSkip times in a row is not asked again in the run; the box says so.
#include "harvest/model/catalogue_search.h"
#include "platform/widgets/sync_batch_thread.h"

#include <QHash>
#include <QMap>

class TfrmGetMarc;

class TGet_MARCHtml_Thread : public mossbank::TSyncBatchThread {
    Q_OBJECT
public:
    TGet_MARCHtml_Thread(TfrmGetMarc &window, mossbank::WindowBusy &busy);

    static QString failureTitle() { return QStringLiteral("일부 대상사이트 검색 중 오류가 있었습니다."); }

    // Fields of the run.
    QString downchk = QStringLiteral("0");
    int newUPCNT = 0;
    int u = 0;

protected:
    void RealProcess() override;
    void EndProcess() override;

private:
    struct Failures {
        int count = 0;
        QString firstReason;
        int timeoutsInARow = 0;
        int skippedFromLine = 0; // the list line from which the catalogue was no longer asked (0: asked to the end)
    };
    void listRecord(const mossbank::CatalogueRecord &record);
    void noteNotFound(const QString &isbn);

    TfrmGetMarc &m_window;
    QStringList m_lines;
    QList<mossbank::Catalogue> m_targets;
    QHash<int, QString> m_bases;
    QMap<int, Failures> m_failures;
    int m_total = 0;
};
