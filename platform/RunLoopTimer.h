#pragma once

#include "platform/PlatformExport.h"

#include <QObject>

class QTimer;

// A one-shot timer of the main thread's event loop, shaped like the platform timers hacks' Xt timeouts
// were built on: it holds a counted reference on `info` (retain when scheduled, release when the timer is
// invalidated, which happens by itself once it has fired).
class DROWSEL_PLATFORM_API RunLoopTimer {
public:
    struct Context {
        void *info;
        void *(*retain)(void *info);
        void (*release)(void *info);
    };
    using Callout = void (*)(RunLoopTimer *timer, void *info);

    // Fires once, on the main thread, no earlier than `msecs` from now (0: on the next pass of the loop).
    static RunLoopTimer *schedule(unsigned long msecs, Callout callout, const Context &context);

    // Cancels a timer that has not fired and releases its context; the timer object is gone afterwards.
    void invalidate();

private:
    RunLoopTimer(unsigned long msecs, Callout callout, const Context &context);
    ~RunLoopTimer();
    void fire();

    QTimer *m_timer;
    Callout m_callout;
    Context m_context;
};
