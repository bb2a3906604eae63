#pragma once
// The missing-ISBN lookup of the order registration window: for every ticked line without an ISBN,
// a search by title, author and publisher, the first hit's detail page, and its ISBN written red.
// Runs on the UI thread in one step; the window's other start buttons, its sorting and its filters
// wait meanwhile, while ticks and cell edits stay open. Lines are followed by their row ids, and a
// found ISBN is written only while the line still has no ISBN and the title, author and publisher
// it was searched with.
#include "platform/widgets/sync_batch_thread.h"

#include <QString>

namespace mossbank {

class TfrmOrderMng;

class TGet_ISBN : public TSyncBatchThread {
    Q_OBJECT
public:
    explicit TGet_ISBN(TfrmOrderMng &window);

    int failures() const { return m_failures; }
    int found() const { return m_found; }

protected:
    void RealProcess() override;
    void EndProcess() override;

private:
    void fail(int row, const QString &reason);

    TfrmOrderMng &m_window;
    int m_failures = 0;
    int m_found = 0;
    QString m_firstFailure;
};

} // namespace mossbank
