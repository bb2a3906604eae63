#include "platform/ui_pacer.h"

#include "platform/sql_transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace mossbank {

UiPacer::UiPacer(Clock clock, int intervalMs) : m_clock(std::move(clock)), m_intervalMs(intervalMs)
{
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
    m_last = m_clock();
}

void UiPacer::restart()
{
    m_stopRequested = false;
    m_last = m_clock();
}

bool UiPacer::stopRequested() const
{
    return m_stopRequested || (m_stopWhen && m_stopWhen());
}

bool UiPacer::step(int done, int total)
{
    if (m_stopRequested)
        return true;
    const qint64 now = m_clock();
    if (now - m_last < m_intervalMs)
        return false;
    ++m_reports;
    if (m_flush)
        m_flush();
    if (m_progress)
        m_progress(done, total);
    // Never inside an open transaction: a click handled now could write into it.
    if (!SqlTransaction::active())
        QCoreApplication::processEvents(m_flags);
    // Measured after the events: a slow repaint does not eat the next interval.
    m_last = m_clock();
    return stopRequested();
}

void UiPacer::finish(int done, int total)
{
    if (m_flush)
        m_flush();
    if (m_progress)
        m_progress(done, total);
}

} // namespace mossbank
