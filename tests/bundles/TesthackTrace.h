#pragma once

#include "ombrel/ombrel.h"

// What the Testhack bundle records of the host's calls (exported as testhack_trace).
struct TesthackTrace {
    int setups, inits, draws, reshapes, events, frees;
    unsigned int reshape_width, reshape_height;
    unsigned long delay;
    Bool consume_events;
    XEvent last_event;
    Display *display;
    Window window;
    // When set, init arms an Xt timeout of this many milliseconds that the hack never removes.
    unsigned long leave_timeout_ms;
    int timeouts_fired;
    // When set, the next callback of this name ("init", "draw", "reshape", "event", "timeout", "free") ends
    // its view's run with a fatal error, "<name> failed on purpose"; then it is cleared.
    const char *fatal_in;
};
