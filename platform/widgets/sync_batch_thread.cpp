#include "platform/widgets/sync_batch_thread.h"

#include "platform/widgets/application.h"
#include "platform/widgets/window_busy.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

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

HttpReply TSyncBatchThread::request(HttpClient &client, const HttpRequest &request)
{
    const auto stopAsked = [this] { return m_busy.stopRequested() || m_pacer.stopRequested(); };
    if (stopAsked())
        client.abort();
    HttpReply reply;
    QEventLoop loop;
    QThread *helper = QThread::create([&client, &request, &reply] { reply = client.get(request); });
    connect(helper, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // A close arrives as an event of this loop; the request learns of it at its next progress call.
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &loop, [&] {
        if (stopAsked())
            client.abort();
    });
    watch.start();
    helper->start();
    loop.exec();
    helper->wait();
    delete helper;
    return reply;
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
