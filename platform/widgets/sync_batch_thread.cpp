#include "platform/widgets/sync_batch_thread.h"

#include "platform/widgets/application.h"
#include "platform/widgets/window_busy.h"

namespace mossbank {

TSyncBatchThread::TSyncBatchThread(WindowBusy &busy, UiPacer::Clock clock)
    : QObject(&busy), m_busy(busy), m_pacer(std::move(clock))
{
    busy.pace(m_pacer);
    m_pacer.setProgress([this](int done, int total) { emit progress(done, total); });
}

bool TSyncBatchThread::closing() const
{
    return m_busy.closing();
}

void TSyncBatchThread::start()
{
    if (m_running)
        return;
    m_running = true;
    m_busy.begin();
    QMetaObject::invokeMethod(this, &TSyncBatchThread::run, Qt::QueuedConnection);
}

void TSyncBatchThread::run()
{
    guarded([this] {
        struct EndGuard {
            TSyncBatchThread *job;
            ~EndGuard() { job->finishRun(); }
        } endGuard{this};
        m_pacer.restart();
        if (!m_busy.stopRequested()) // closed before the step came round
            RealProcess();
    });
}

void TSyncBatchThread::finishRun()
{
    // Inside a destructor: an error of the end handling is reported here, never thrown on.
    guarded([this] { EndProcess(); });
    const bool quiet = closing();
    m_running = false;
    if (!quiet)
        guarded([this] { emit ended(); });
    m_busy.end(); // may start the close the job held back
}

} // namespace mossbank
