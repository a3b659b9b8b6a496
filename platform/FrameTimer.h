#pragma once

#include "platform/PlatformExport.h"

#include <functional>
#include <memory>

class QSocketNotifier;

// A one-shot timer of the main thread's event loop on the monotonic clock, with microsecond resolution:
// a frame due at a given moment wakes the loop at that moment, not at the next whole millisecond.
class DROWSEL_PLATFORM_API FrameTimer {
public:
    explicit FrameTimer(std::function<void()> fired);
    ~FrameTimer();
    FrameTimer(const FrameTimer &) = delete;
    FrameTimer &operator=(const FrameTimer &) = delete;

    // Seconds on the monotonic clock: never steps back when the wall clock is set.
    static double now();

    // Fires once at `due` (a now() time; a time past fires on the next pass of the loop), replacing any
    // earlier arming.
    void armAt(double due);
    void stop();
    bool isArmed() const { return m_armed; }
    double due() const { return m_due; }

private:
    void fire();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_fired;
    bool m_armed = false;
    double m_due = 0;
};
