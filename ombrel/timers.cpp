// Xt timeouts as one-shot timers of the main loop, and Xt inputs as descriptors polled once per frame.
#include "ombrel/ombrel_private.h"

#include "platform/RunLoopTimer.h"

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unordered_set>

struct ombrel_XtIntervalId {
    RunLoopTimer *cftimer;
    int refcount;
    XtTimerCallbackProc cb;
    XtPointer closure;
};

struct ombrel_XtInputId {
    XtAppContext app;
    int refcount;
    XtInputCallbackProc cb;
    XtPointer closure;
    int fd;
};

namespace {

constexpr int kMaxFd = 1023;

// Ids that are still alive: a stale id (a timer that fired or was removed, an input already removed) is
// refused before anything of it is read, since its memory is gone.
std::unordered_set<const void *> &liveIds()
{
    static std::unordered_set<const void *> ids;
    return ids;
}

void requireLive(const void *id)
{
    if (!id || !liveIds().count(id))
        abort();
}

} // namespace

void *ombrel_timer_retain(void *info)
{
    static_cast<XtIntervalId>(info)->refcount++;
    return info;
}

void ombrel_timer_release(void *info)
{
    auto id = static_cast<XtIntervalId>(info);
    if (--id->refcount < 0)
        abort();
    if (id->refcount == 0) {
        liveIds().erase(id);
        free(id);
    }
}

void ombrel_timer_cb(RunLoopTimer *, void *info)
{
    auto record = static_cast<XtIntervalId>(info);
    XtIntervalId id = record;
    record->cftimer = nullptr; // spent: the service invalidates it after this call
    record->cb(record->closure, &id);
}

XtAppContext XtDisplayToApplicationContext(Display *d)
{
    return reinterpret_cast<XtAppContext>(d);
}

XtIntervalId XtAppAddTimeOut(XtAppContext, unsigned long msecs, XtTimerCallbackProc cb, XtPointer closure)
{
    auto id = static_cast<XtIntervalId>(calloc(1, sizeof(ombrel_XtIntervalId)));
    id->cb = cb;
    id->closure = closure;
    liveIds().insert(id);
    id->cftimer = RunLoopTimer::schedule(msecs, ombrel_timer_cb, {id, ombrel_timer_retain, ombrel_timer_release});
    return id;
}

void XtRemoveTimeOut(XtIntervalId id)
{
    requireLive(id);
    if (id->refcount <= 0 || !id->cftimer)
        abort();
    RunLoopTimer *timer = id->cftimer;
    id->cftimer = nullptr;
    timer->invalidate();
}

ombrel_sources_data *ombrel_sources_init(XtAppContext)
{
    return static_cast<ombrel_sources_data *>(calloc(1, sizeof(ombrel_sources_data)));
}

void ombrel_sources_free(ombrel_sources_data *td)
{
    free(td);
}

XtInputId XtAppAddInput(XtAppContext app, int fd, XtPointer, XtInputCallbackProc cb, XtPointer closure)
{
    ombrel_sources_data *td = display_sources_data(reinterpret_cast<Display *>(app));
    if (fd <= 0 || fd > kMaxFd || td->ids[fd])
        abort();
    auto id = static_cast<XtInputId>(calloc(1, sizeof(ombrel_XtInputId)));
    id->cb = cb;
    id->fd = fd;
    id->closure = closure;
    id->refcount = 1;
    id->app = app;
    liveIds().insert(id);
    td->ids[fd] = id;
    td->count++;
    return id;
}

void XtRemoveInput(XtInputId id)
{
    requireLive(id);
    ombrel_sources_data *td = display_sources_data(reinterpret_cast<Display *>(id->app));
    if (id->refcount <= 0 || td->count <= 0 || id->fd <= 0 || id->fd > kMaxFd || td->ids[id->fd] != id)
        abort();
    td->ids[id->fd] = nullptr;
    td->count--;
    if (--id->refcount < 0)
        abort();
    if (id->refcount == 0) {
        liveIds().erase(id);
        memset(id, 0xa1, sizeof(*id));
        id->fd = -666;
        free(id);
    }
}

void ombrel_XtRemoveInput_all(Display *d)
{
    ombrel_sources_data *td = display_sources_data(d);
    for (int fd = 0; fd <= kMaxFd; ++fd)
        if (td->ids[fd])
            XtRemoveInput(td->ids[fd]);
}

void ombrel_sources_run(ombrel_sources_data *td)
{
    if (td->count == 0)
        return;
    pollfd fds[kMaxFd + 1];
    int n = 0;
    for (int fd = 1; fd <= kMaxFd; ++fd)
        if (td->ids[fd])
            fds[n++] = {fd, POLLIN, 0};
    if (n == 0)
        abort();
    if (poll(fds, nfds_t(n), 0) <= 0)
        return;
    for (int i = 0; i < n; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        int fd = fds[i].fd;
        // An earlier callback of this poll may have removed this input.
        XtInputId entry = td->ids[fd];
        if (!entry)
            continue;
        if (!entry->cb || entry->fd != fd)
            abort();
        XtInputId id = entry;
        entry->cb(entry->closure, &entry->fd, &id);
    }
}
