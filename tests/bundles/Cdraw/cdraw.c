/* A hack written in C: its table, defaults and switches are C initializers, and it draws through the
 * emulated Xlib, so that tests see what a C caller reaches. Two filled boxes in "boxColor", one blue line. */
#include <drowsel/screenhack.h>

#include <stdlib.h>

/* Both GCs are made in cdraw_init and freed in cdraw_free. */
struct state {
    GC box_gc;
    GC line_gc;
};

/* Resource lines ending in NULL. cdraw_draw returns the delay as its wait before the next frame. */
static const char *const cdraw_defaults[] = {
    "*delay:    20000",
    "*boxColor: #00FF00",
    NULL,
};

/* "-box-color VALUE" sets boxColor from the following argument; the all-NULL entry ends the list. */
static const XrmOptionDescRec cdraw_options[] = {
    {"-box-color", ".boxColor", XrmoptionSepArg, NULL},
    {NULL, NULL, 0, NULL},
};

static void *cdraw_init(Display *dpy, Window window, void *setup_arg)
{
    struct state *st = calloc(1, sizeof *st);
    XWindowAttributes xgwa;
    XGCValues gcv;
    /* Fields are pixel, red, green, blue, flags and pad: full blue only. XAllocColor fills in
       pixel. */
    XColor blue = {0, 0, 0, 0xffff, DoRed | DoGreen | DoBlue, 0};
    (void)setup_arg;
    if (!st)
        drowsel_fatal("out of memory");
    XGetWindowAttributes(dpy, window, &xgwa);
    gcv.foreground = get_pixel_resource(dpy, xgwa.colormap, "boxColor", "Foreground");
    st->box_gc = XCreateGC(dpy, window, GCForeground, &gcv);
    XAllocColor(dpy, xgwa.colormap, &blue);
    gcv.foreground = blue.pixel;
    st->line_gc = XCreateGC(dpy, window, GCForeground, &gcv);
    /* Without anti-aliasing, the line's pixels are exactly the allocated blue, with no blended
       edges. */
    ombrel_XSetAntiAliasing(dpy, st->line_gc, False);
    return st;
}

static unsigned long cdraw_draw(Display *dpy, Window window, void *closure)
{
    struct state *st = closure;
    /* Each box is x, y, width, height: the boxes cover (10,10)–(50,40) and (60,10)–(80,30). */
    XRectangle boxes[2] = {{10, 10, 40, 30}, {60, 10, 20, 20}};
    XFillRectangles(dpy, window, st->box_gc, boxes, 2);
    /* A horizontal line at y 100, running from x 0 to x 150. */
    XDrawLine(dpy, window, st->line_gc, 0, 100, 150, 100);
    return (unsigned long)get_integer_resource(dpy, "delay", "Integer");
}

static void cdraw_reshape(Display *dpy, Window window, void *closure, unsigned int width, unsigned int height)
{
}

static Bool cdraw_event(Display *dpy, Window window, void *closure, XEvent *event)
{
    return False;
}

static void cdraw_free(Display *dpy, Window window, void *closure)
{
    struct state *st = closure;
    XFreeGC(dpy, st->box_gc);
    XFreeGC(dpy, st->line_gc);
    free(st);
}

/* The order is name, defaults, options, two unused slots, then init through free; the last three
   slots are empty. */
DROWSEL_EXPORT struct drowsel_function_table cdraw_drowsel_function_table = {
    "Cdraw", cdraw_defaults, cdraw_options, NULL, NULL,
    cdraw_init, cdraw_draw, cdraw_reshape, cdraw_event, cdraw_free, NULL, NULL, NULL,
};
