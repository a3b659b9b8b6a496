#include "platform/RunLoopInput.h"

#include <QSocketNotifier>

RunLoopInput::RunLoopInput(int fd, std::function<void()> ready)
    : m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read))
{
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [ready = std::move(ready)] { ready(); });
}

RunLoopInput::~RunLoopInput()
{
    // Deleted from its own handler at times, so the notifier goes later.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
}
