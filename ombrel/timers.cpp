// Xt timeouts as one-shot timers of the main loop, and Xt inputs as descriptors the main loop watches.
// Both belong to the display whose application context they were added to: removing the hack's run
// (ombrel_sources_clear) or the display removes them, and their callbacks run inside the callback
// bracket of the display's view.
#include "ombrel/ombrel_private.h"

#include "platform/RunLoopInput.h"
#include "platform/RunLoopTimer.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// A timeout's record, calloc'd so refcount starts at zero. Only timerRetain and timerRelease
// change the count, and the record is freed when it returns to zero. cftimer is null once the
// timer has fired or been removed.
struct Timeout {
    XtIntervalId id;
    RunLoopTimer *cftimer;
    int refcount;
    XtTimerCallbackProc cb;
    XtPointer closure;
    Display *dpy;
};

// An input's record. XtRemoveInput frees it directly, after deleting the watch, which holds the
// record pointer.
struct Input {
    XtInputId id;
    Display *dpy;
    XtInputCallbackProc cb;
    XtPointer closure;
    int fd;
    RunLoopInput *watch;
};

// The ids a hack holds are serial numbers, never reused, that name live records: a stale id (a timer that
// fired or was removed, an input already removed) is refused even when a new record lies at the address
// the old one had.
template <typename Id, typename Record>
struct LiveIds {
    std::unordered_map<Id, Record *> records;
    Record *find(Id id) const
    {
        auto at = records.find(id);
        return at == records.end() ? nullptr : at->second;
    }
    Id add(Record *record)
    {
        // The counter is static per template instantiation, so timeouts and inputs number
        // separately. Each starts at 1, so an id is never zero.
        static std::uintptr_t serial = 0;
        Id id = reinterpret_cast<Id>(++serial);
        records.emplace(id, record);
        return id;
    }
};

LiveIds<XtIntervalId, Timeout> &liveTimeouts()
{
    // Created on first use and kept for the process.
    static LiveIds<XtIntervalId, Timeout> ids;
    return ids;
}

LiveIds<XtInputId, Input> &liveInputs()
{
    static LiveIds<XtInputId, Input> ids;
    return ids;
}

Display *appDisplay(XtAppContext app)
{
    // The application context is the Display pointer itself, just as XtDisplayToApplicationContext
    // makes it.
    return reinterpret_cast<Display *>(app);
}

void runInViewOf(Display *dpy, const std::function<void()> &callback)
{
    // The callback runs through the view of screen 0's root window when one exists, and runs
    // directly otherwise.
    if (OmbrelViewHost *view = ombrel_window_view(XRootWindow(dpy, 0)))
        view->runHackCallback(callback);
    else
        callback();
}

void *timerRetain(void *info)
{
    static_cast<Timeout *>(info)->refcount++;
    return info;
}

void timerRelease(void *info)
{
    auto record = static_cast<Timeout *>(info);
    DROWSEL_ASSERT(record->refcount > 0, "timeout released more often than retained");
    if (--record->refcount == 0) {
        // The id leaves the live map before the memory is freed, so from then on find refuses it.
        liveTimeouts().records.erase(record->id);
        free(record);
    }
}

void timerFired(RunLoopTimer *, void *info)
{
    auto record = static_cast<Timeout *>(info);
    // The callback is given a pointer to the id, so the id is copied into a local first.
    XtIntervalId id = record->id;
    record->cftimer = nullptr; // spent: the service invalidates it after this call
    // The timer is cleared and its id dropped from the display's set before the callback runs. A
    // removal from inside the callback then meets the "already fired" assertion, and
    // ombrel_sources_clear no longer sees the timer.
    display_sources_data(record->dpy)->timeouts.erase(id);
    runInViewOf(record->dpy, [&] { record->cb(record->closure, &id); });
}

void inputReady(Input *record)
{
    // The callback gets addresses of locals, so they stay valid even if the callback removes this
    // input and frees the record.
    XtInputId passed = record->id;
    int fd = record->fd;
    runInViewOf(record->dpy, [&] { record->cb(record->closure, &fd, &passed); });
}

} // namespace

XtAppContext XtDisplayToApplicationContext(Display *d)
{
    return reinterpret_cast<XtAppContext>(d);
}

XtIntervalId XtAppAddTimeOut(XtAppContext app, unsigned long msecs, XtTimerCallbackProc cb, XtPointer closure)
{
    Display *dpy = appDisplay(app);
    DROWSEL_ASSERT(dpy && cb, "no application context or no callback");
    auto record = static_cast<Timeout *>(calloc(1, sizeof(Timeout)));
    DROWSEL_ASSERT(record, "out of memory");
    record->cb = cb;
    record->closure = closure;
    record->dpy = dpy;
    record->id = liveTimeouts().add(record);
    // The id enters the display's set before scheduling, so ombrel_sources_clear can find the
    // timeout from now on.
    display_sources_data(dpy)->timeouts.insert(record->id);
    record->cftimer = RunLoopTimer::schedule(msecs, timerFired, {record, timerRetain, timerRelease});
    return record->id;
}

void XtRemoveTimeOut(XtIntervalId id)
{
    Timeout *record = liveTimeouts().find(id);
    DROWSEL_ASSERT(record, "not a timeout, or one already removed");
    DROWSEL_ASSERT(record->refcount > 0 && record->cftimer, "timeout already fired");
    RunLoopTimer *timer = record->cftimer;
    // The record stays in the live map until the timer's last release frees it; clearing cftimer
    // makes a second removal fail the assertion.
    record->cftimer = nullptr;
    display_sources_data(record->dpy)->timeouts.erase(id);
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
    // XtRemoveTimeOut erases from td->timeouts, so the ids are copied before the loop. Inputs
    // instead re-read begin() each time, because XtRemoveInput erases the entry.
    std::vector<XtIntervalId> timeouts(td->timeouts.begin(), td->timeouts.end());
    for (XtIntervalId id : timeouts)
        XtRemoveTimeOut(id);
    while (!td->inputs.empty())
        XtRemoveInput(td->inputs.begin()->second);
}

void ombrel_sources_free(ombrel_sources_data *td)
{
    // ombrel_sources_clear must have run first.
    DROWSEL_ASSERT(td->timeouts.empty() && td->inputs.empty(), "timeouts or inputs left on a display being freed");
    delete td;
}

XtInputId XtAppAddInput(XtAppContext app, int fd, XtPointer, XtInputCallbackProc cb, XtPointer closure)
{
    Display *dpy = appDisplay(app);
    DROWSEL_ASSERT(dpy && cb, "no application context or no callback");
    DROWSEL_ASSERT(fd >= 0, "not a file descriptor");
    ombrel_sources_data *td = display_sources_data(dpy);
    // A display watches each descriptor at most once; td->inputs maps the descriptor to its id.
    DROWSEL_ASSERT(!td->inputs.count(fd), "descriptor already watched");
    auto record = static_cast<Input *>(calloc(1, sizeof(Input)));
    DROWSEL_ASSERT(record, "out of memory");
    record->cb = cb;
    record->fd = fd;
    record->closure = closure;
    record->dpy = dpy;
    record->id = liveInputs().add(record);
    td->inputs[fd] = record->id;
    record->watch = new RunLoopInput(fd, [record] { inputReady(record); });
    return record->id;
}

void XtRemoveInput(XtInputId id)
{
    Input *record = liveInputs().find(id);
    DROWSEL_ASSERT(record, "not an input, or one already removed");
    ombrel_sources_data *td = display_sources_data(record->dpy);
    auto at = td->inputs.find(record->fd);
    DROWSEL_ASSERT(at != td->inputs.end() && at->second == id, "input table mixup");
    td->inputs.erase(at);
    // The watch is deleted before the record is freed, because the watch's callback holds the
    // record pointer.
    delete record->watch;
    liveInputs().records.erase(id);
    free(record);
}
