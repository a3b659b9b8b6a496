// Xt timeouts as one-shot timers of the main loop, and Xt inputs as descriptors the main loop watches.
// Both belong to the display whose application context they were added to: removing the hack's run
// (ombrel_sources_clear) or the display removes them, and their callbacks run with the display's view
// made current.
#include "ombrel/ombrel_private.h"

#include "platform/RunLoopInput.h"
#include "platform/RunLoopTimer.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

struct ombrel_XtIntervalId {
    RunLoopTimer *cftimer;
    int refcount;
    XtTimerCallbackProc cb;
    XtPointer closure;
    Display *dpy;
};

struct ombrel_XtInputId {
    Display *dpy;
    XtInputCallbackProc cb;
    XtPointer closure;
    int fd;
    RunLoopInput *watch;
};

namespace {

// Ids that are still alive: a stale id (a timer that fired or was removed, an input already removed) is
// refused before anything of it is read, since its memory is gone.
std::unordered_set<const void *> &liveIds()
{
    static std::unordered_set<const void *> ids;
    return ids;
}

Display *appDisplay(XtAppContext app)
{
    return reinterpret_cast<Display *>(app);
}

void runInViewOf(Display *dpy, const std::function<void()> &callback)
{
    if (OmbrelViewHost *view = ombrel_window_view(XRootWindow(dpy, 0)))
        view->runHackCallback(callback);
    else
        callback();
}

void *timerRetain(void *info)
{
    static_cast<XtIntervalId>(info)->refcount++;
    return info;
}

void timerRelease(void *info)
{
    auto id = static_cast<XtIntervalId>(info);
    OMBREL_ASSERT(id->refcount > 0, "timeout released more often than retained");
    if (--id->refcount == 0) {
        liveIds().erase(id);
        free(id);
    }
}

void timerFired(RunLoopTimer *, void *info)
{
    auto record = static_cast<XtIntervalId>(info);
    XtIntervalId id = record;
    record->cftimer = nullptr; // spent: the service invalidates it after this call
    display_sources_data(record->dpy)->timeouts.erase(record);
    runInViewOf(record->dpy, [&] { record->cb(record->closure, &id); });
}

void inputReady(XtInputId id)
{
    XtInputId passed = id;
    int fd = id->fd;
    runInViewOf(id->dpy, [&] { id->cb(id->closure, &fd, &passed); });
}

} // namespace

XtAppContext XtDisplayToApplicationContext(Display *d)
{
    return reinterpret_cast<XtAppContext>(d);
}

XtIntervalId XtAppAddTimeOut(XtAppContext app, unsigned long msecs, XtTimerCallbackProc cb, XtPointer closure)
{
    Display *dpy = appDisplay(app);
    OMBREL_ASSERT(dpy && cb, "no application context or no callback");
    auto id = static_cast<XtIntervalId>(calloc(1, sizeof(ombrel_XtIntervalId)));
    id->cb = cb;
    id->closure = closure;
    id->dpy = dpy;
    liveIds().insert(id);
    display_sources_data(dpy)->timeouts.insert(id);
    id->cftimer = RunLoopTimer::schedule(msecs, timerFired, {id, timerRetain, timerRelease});
    return id;
}

void XtRemoveTimeOut(XtIntervalId id)
{
    OMBREL_ASSERT(id && liveIds().count(id), "not a timeout, or one already removed");
    OMBREL_ASSERT(id->refcount > 0 && id->cftimer, "timeout already fired");
    RunLoopTimer *timer = id->cftimer;
    id->cftimer = nullptr;
    display_sources_data(id->dpy)->timeouts.erase(id);
    timer->invalidate();
}

ombrel_sources_data *ombrel_sources_init(Display *dpy)
{
    auto *td = new ombrel_sources_data;
    td->dpy = dpy;
    return td;
}

void ombrel_sources_clear(Display *dpy)
{
    ombrel_sources_data *td = display_sources_data(dpy);
    std::vector<XtIntervalId> timeouts(td->timeouts.begin(), td->timeouts.end());
    for (XtIntervalId id : timeouts)
        XtRemoveTimeOut(id);
    while (!td->inputs.empty())
        XtRemoveInput(td->inputs.begin()->second);
}

void ombrel_sources_free(ombrel_sources_data *td)
{
    OMBREL_ASSERT(td->timeouts.empty() && td->inputs.empty(), "timeouts or inputs left on a display being freed");
    delete td;
}

XtInputId XtAppAddInput(XtAppContext app, int fd, XtPointer, XtInputCallbackProc cb, XtPointer closure)
{
    Display *dpy = appDisplay(app);
    OMBREL_ASSERT(dpy && cb, "no application context or no callback");
    OMBREL_ASSERT(fd > 0, "not a file descriptor");
    ombrel_sources_data *td = display_sources_data(dpy);
    OMBREL_ASSERT(!td->inputs.count(fd), "descriptor already watched");
    auto id = static_cast<XtInputId>(calloc(1, sizeof(ombrel_XtInputId)));
    id->cb = cb;
    id->fd = fd;
    id->closure = closure;
    id->dpy = dpy;
    liveIds().insert(id);
    td->inputs[fd] = id;
    id->watch = new RunLoopInput(fd, [id] { inputReady(id); });
    return id;
}

void XtRemoveInput(XtInputId id)
{
    OMBREL_ASSERT(id && liveIds().count(id), "not an input, or one already removed");
    ombrel_sources_data *td = display_sources_data(id->dpy);
    auto at = td->inputs.find(id->fd);
    OMBREL_ASSERT(at != td->inputs.end() && at->second == id, "input table mixup");
    td->inputs.erase(at);
    delete id->watch;
    liveIds().erase(id);
    memset(id, 0xa1, sizeof(*id));
    free(id);
}
