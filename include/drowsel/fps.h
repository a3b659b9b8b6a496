#pragma once

// The frame-rate meter: counts drawn frames, measures the rate and the share of time the hack spent
// working rather than sleeping, and shows both (plus an optional polygon count and recursion depth) as a
// few lines of text in a corner of the window.

#include <drowsel/screenhack.h>

#include <sys/time.h>

DROWSEL_BEGIN_DECLS

struct fps_state {
    Display *dpy;
    Window window;
    int x;
    // Distance of the text block from the bottom edge; negative: the block sits at the top.
    int y;
    XFontStruct *font;
    unsigned long font_dlist;
    Bool clear_p;
    char string[1024];
    GC draw_gc;
    GC erase_gc;
    int last_ifps;
    double last_fps;
    int frame_count;
    unsigned long slept;
    struct timeval prev_frame_end;
    struct timeval this_frame_end;
};

// A new meter for the window, or null when the "doFPS" resource is false.
fps_state *fps_init(Display *, Window);
void fps_free(fps_state *);
// Adds time the hack was not working (microseconds) to the current measurement.
void fps_slept(fps_state *, unsigned long microseconds);
// Counts a frame; about once a second measures and refreshes the text. Returns the current rate.
double fps_compute(fps_state *, unsigned long polys, double depth);
// Draws the text through the emulated Xlib.
void fps_draw(fps_state *);
// The host's default frame-rate callback: compute, then draw.
void screenhack_do_fps(Display *, Window, fps_state *, void *closure);

DROWSEL_END_DECLS
