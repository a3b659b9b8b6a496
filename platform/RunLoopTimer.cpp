/*
 * Wraps a single-shot precise QTimer behind a retain/release context. The constructor retains info
 * and starts the timer, the timeout calls fire, and fire runs the callout and then invalidate,
 * which deletes the object and releases info.
 */
#include "platform/RunLoopTimer.h"

#include <QTimer>

#include <climits>

RunLoopTimer *RunLoopTimer::schedule(unsigned long msecs, Callout callout, const Context &context)
{
    return new RunLoopTimer(msecs, callout, context);
}

RunLoopTimer::RunLoopTimer(unsigned long msecs, Callout callout, const Context &context)
    : m_timer(new QTimer), m_callout(callout), m_context(context)
{
    if (m_context.retain)
        m_context.info = m_context.retain(m_context.info);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    // QTimer takes an int, so longer delays are capped at INT_MAX milliseconds.
    m_timer->setInterval(int(msecs > (unsigned long)INT_MAX ? INT_MAX : msecs));
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { fire(); });
    m_timer->start();
}

RunLoopTimer::~RunLoopTimer()
{
    // Deleted from its own timeout handler at times, so the QTimer goes later.
    m_timer->deleteLater();
}

void RunLoopTimer::fire()
{
    m_callout(this, m_context.info);
    invalidate();
}

void RunLoopTimer::invalidate()
{
    m_timer->stop();
    // Copied because delete this destroys m_context before release runs.
    Context context = m_context;
    delete this;
    if (context.release)
        context.release(context.info);
}
