#pragma once

#include "platform/PlatformExport.h"

#include <functional>

class QSocketNotifier;

// A file descriptor watched by the main thread's event loop: `ready` runs whenever it can be read (or is
// closed or in error). The loop sleeps until then; nothing polls.
class DROWSEL_PLATFORM_API RunLoopInput {
public:
    RunLoopInput(int fd, std::function<void()> ready);
    // May be called from `ready` itself.
    ~RunLoopInput();
    RunLoopInput(const RunLoopInput &) = delete;
    RunLoopInput &operator=(const RunLoopInput &) = delete;

private:
    QSocketNotifier *m_notifier;
};
