/*
 * Implements the one-shot timer with a Linux timerfd on the monotonic clock, watched by a Qt
 * socket notifier so the event loop wakes when the descriptor turns readable. armAt sets an
 * absolute expiry and records the due time; the notifier calls fire, which reads the expiration
 * count, clears the armed flag and runs the callback. stop disarms the descriptor and drains any
 * pending count, so an expiry that happened before stopping never reaches fire.
 */
#include "platform/FrameTimer.h"

#include "platform/PlatformLog.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

// For a fraction just below one, the product with 1e9 can round up to exactly 1e9, which is out of
// range for a nanosecond count; the carry moves it into the seconds.
timespec toTimespec(double seconds)
{
    timespec ts;
    double whole = std::floor(seconds);
    ts.tv_sec = time_t(whole);
    ts.tv_nsec = long((seconds - whole) * 1e9);
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

} // namespace

FrameTimer::FrameTimer(std::function<void()> fired) : m_fired(std::move(fired))
{
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    DROWSEL_ASSERT(m_fd >= 0, "timerfd_create: %s", strerror(errno));
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    // The notifier is also the connection's context, so the connection ends when the notifier is
    // destroyed.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { fire(); });
}

FrameTimer::~FrameTimer()
{
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // descriptor.
    m_notifier.reset();
    close(m_fd);
}

double FrameTimer::now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void FrameTimer::armAt(double due)
{
    itimerspec spec{};
    spec.it_value = toTimespec(due);
    // A zero value would disarm the timer: a due time at or before the clock's start fires at once.
    if (spec.it_value.tv_sec <= 0 && spec.it_value.tv_nsec <= 0)
        spec.it_value.tv_nsec = 1;
    // TFD_TIMER_ABSTIME reads it_value as a time on the same clock now() reads; a zero it_interval
    // keeps the timer one-shot.
    int rc = timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &spec, nullptr);
    DROWSEL_ASSERT(rc == 0, "timerfd_settime: %s", strerror(errno));
    m_armed = true;
    m_due = due;
}

void FrameTimer::stop()
{
    itimerspec spec{};
    timerfd_settime(m_fd, 0, &spec, nullptr);
    uint64_t expirations;
    // The descriptor is non-blocking, so once no count is pending, read returns -1 and the loop
    // ends.
    while (read(m_fd, &expirations, sizeof expirations) > 0) {
    }
    m_armed = false;
}

void FrameTimer::fire()
{
    uint64_t expirations = 0;
    // Nothing to read: the timer was re-armed or stopped after it expired, before this call.
    if (read(m_fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations))
        return;
    // The flag is cleared before the callback, so a callback that re-arms leaves the timer marked
    // armed.
    m_armed = false;
    m_fired();
}
