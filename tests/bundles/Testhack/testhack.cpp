// A hack whose setup fills its own switches and defaults, and which records what the host asks of it
// in testhack_trace so that tests can follow the frame loop.
#include "host/DrowselView.h"

#include "tests/bundles/TesthackTrace.h"
#include <drowsel/yarandom.h>

#include <cstdio>
#include <cstdlib>

#include <cstring>

extern "C" {
// The hack's only state: init returns its address as the closure, and every callback reads and
// writes it directly. Tests set its fields before a run and read the counters afterwards.
// Zero-initialised, it asks for no failure, no timeout and no fill, and draw returns a delay of 0.
DROWSEL_EXPORT TesthackTrace testhack_trace = {};
}

namespace {

// The setup installs these, since the table's own defaults slot is null, so they exist only once
// the host has called setup.
const char *const testhack_defaults[] = {
    "*delay:           30000        ",
    ".doFPS:           True",
    "*speed:           0.5",
    "*font:            -*-helvetica-medium-r-normal-*-180-*",
    "*wander:          Yes",
    nullptr,
};

// "-undeclared" maps to a resource that has no entry in the defaults above.
const XrmOptionDescRec testhack_options[] = {
    {"-delay", ".delay", XrmoptionSepArg, nullptr},
    {"-speed", ".speed", XrmoptionSepArg, nullptr},
    {"-wander", ".wander", XrmoptionNoArg, (void *)"True"},
    {"-no-wander", ".wander", XrmoptionNoArg, (void *)"False"},
    {"-undeclared", ".undeclared", XrmoptionSepArg, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Keeps the address of this bundle's progname, so a test can check it against what draw and the
// timeout later saw.
void testhack_setup(drowsel_function_table *table, void *)
{
    ++testhack_trace.setups;
    testhack_trace.progname_variable = &progname;
    table->defaults = testhack_defaults;
    table->options = testhack_options;
}

// fatal_in is cleared before drowsel_fatal is called, so each request fails exactly one callback
// of that name.
void failIfAsked(const char *callback)
{
    if (testhack_trace.fatal_in && !strcmp(testhack_trace.fatal_in, callback)) {
        testhack_trace.fatal_in = nullptr;
        drowsel_fatal("%s failed on purpose", callback);
    }
}

// Runs from the Xt loop whenever the timeout armed in init expires, and records progname at that
// moment.
void testhack_timeout(XtPointer, XtIntervalId *)
{
    ++testhack_trace.timeouts_fired;
    testhack_trace.progname_in_timeout = progname;
    failIfAsked("timeout");
}

void *testhack_init(Display *dpy, Window w, void *)
{
    ++testhack_trace.inits;
    failIfAsked("init");
    // A value of 0 arms no timeout.
    if (testhack_trace.leave_timeout_ms)
        XtAppAddTimeOut(XtDisplayToApplicationContext(dpy), testhack_trace.leave_timeout_ms, testhack_timeout, nullptr);
    testhack_trace.display = dpy;
    testhack_trace.window = w;
    return &testhack_trace;
}

unsigned long testhack_draw(Display *dpy, Window w, void *)
{
    ++testhack_trace.draws;
    if (testhack_trace.fill_width) {
        // A fresh GC is made and freed on each draw, so no GC outlives the frame.
        GC gc = XCreateGC(dpy, w, 0, nullptr);
        XSetForeground(dpy, gc, 0xffffffff);
        XFillRectangle(dpy, w, gc, testhack_trace.fill_x, testhack_trace.fill_y, testhack_trace.fill_width,
                       testhack_trace.fill_height);
        XFreeGC(dpy, gc);
    }
    testhack_trace.progname_in_draw = progname;
    // An unset variable is recorded as an empty string. snprintf cuts anything longer than 63
    // characters to fit the 64-byte buffer.
    const char *classpath = getenv("DROWSEL_CLASSPATH");
    snprintf(testhack_trace.classpath_in_draw, sizeof testhack_trace.classpath_in_draw, "%s",
             classpath ? classpath : "");
    // Each draw overwrites all 64 values from the previous draw.
    for (uint32_t &r : testhack_trace.randoms)
        r = ya_random();
    failIfAsked("draw");
    return testhack_trace.delay;
}

void testhack_reshape(Display *, Window, void *, unsigned int w, unsigned int h)
{
    ++testhack_trace.reshapes;
    failIfAsked("reshape");
    testhack_trace.reshape_width = w;
    testhack_trace.reshape_height = h;
}

Bool testhack_event(Display *, Window, void *, XEvent *e)
{
    ++testhack_trace.events;
    failIfAsked("event");
    // A requested failure stops the callback before last_event is overwritten.
    testhack_trace.last_event = *e;
    return testhack_trace.consume_events;
}

void testhack_free(Display *, Window, void *)
{
    ++testhack_trace.frees;
    failIfAsked("free");
}

} // namespace

extern "C" {
// The defaults and options slots are null here because testhack_setup, in the fourth slot, fills
// them in at run time.
DROWSEL_EXPORT drowsel_function_table testhack_drowsel_function_table = {
    "Testhack", nullptr, nullptr, testhack_setup, nullptr, testhack_init, testhack_draw, testhack_reshape,
    testhack_event, testhack_free, nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselTesthackView, DrowselView)
