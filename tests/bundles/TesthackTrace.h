#pragma once

#include <drowsel/ombrel.h>

#include <cstdint>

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
    // The bundle's own progname (set by the setup), and what the last draw and the last timeout saw: the
    // program name, and 64 successive random numbers.
    const char **progname_variable;
    const char *progname_in_draw;
    char classpath_in_draw[64]; // DROWSEL_CLASSPATH, as a program the hack started would see it
    const char *progname_in_timeout;
    uint32_t randoms[64];
    // When set, the next callback of this name ("init", "draw", "reshape", "event", "timeout", "free") ends
    // its view's run with a fatal error, "<name> failed on purpose"; then it is cleared.
    const char *fatal_in;
    // When fill_width is set, each draw fills this rectangle of the window in white.
    int fill_x, fill_y;
    unsigned int fill_width, fill_height;
};
