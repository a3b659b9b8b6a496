/* Sparkle: little stars of light flash up at random across the window; a click sets off a burst. */
#include <drowsel/screenhack.h>
#include <drowsel/hsv.h>
#include <drowsel/yarandom.h>

#include <stdlib.h>

/* Twelve hues spaced evenly round the colour wheel: i * 360 / 12 gives 0, 30, … 330 degrees. */
#define NCOLORS 12

/* One per window, allocated zeroed in sparkle_init and freed in sparkle_free. */
struct state {
    int width, height;
    int delay;
    int count;
    Bool trails;
    GC gc;
    unsigned long colors[NCOLORS];
};

/* Null-terminated, like the options table below. */
static const char *const sparkle_defaults[] = {
    ".background: black",
    "*delay:      20000",
    "*count:      25",
    "*trails:     False",
    NULL,
};

static const XrmOptionDescRec sparkle_options[] = {
    {"-delay", ".delay", XrmoptionSepArg, NULL},
    {"-count", ".count", XrmoptionSepArg, NULL},
    {"-trails", ".trails", XrmoptionNoArg, "True"},
    {"-no-trails", ".trails", XrmoptionNoArg, "False"},
    {NULL, NULL, 0, NULL},
};

static void *sparkle_init(Display *dpy, Window window, void *setup_arg)
{
    struct state *st = calloc(1, sizeof *st);
    XWindowAttributes xgwa;
    XGCValues gcv;
    int i;

    XGetWindowAttributes(dpy, window, &xgwa);
    st->width = xgwa.width;
    st->height = xgwa.height;
    st->delay = get_integer_resource(dpy, "delay", "Integer");
    st->count = get_integer_resource(dpy, "count", "Integer");
    st->trails = get_boolean_resource(dpy, "trails", "Boolean");
    /* A negative delay becomes 0, and count is at least 1, so each frame draws at least one star. */
    if (st->delay < 0)
        st->delay = 0;
    if (st->count < 1)
        st->count = 1;

    for (i = 0; i < NCOLORS; i++) {
        XColor color;
        /* Saturation 0.6 and value 1.0 give light pastel colours; i = 1 is hue 30. */
        hsv_to_rgb(i * 360 / NCOLORS, 0.6, 1.0, &color.red, &color.green, &color.blue);
        color.flags = DoRed | DoGreen | DoBlue;
        XAllocColor(dpy, xgwa.colormap, &color);
        st->colors[i] = color.pixel;
    }
    gcv.foreground = st->colors[0];
    /* Only a starting colour: sparkle_star sets the foreground again for every star. */
    st->gc = XCreateGC(dpy, window, GCForeground, &gcv);
    return st;
}

static void sparkle_star(Display *dpy, Window window, struct state *st, int x, int y)
{
    /* Arms of 2 to 7 pixels: a cross 2 × arm + 1 wide and tall, with a 3 × 3 core centred on x, y. */
    int arm = 2 + ya_random() % 6;
    XSetForeground(dpy, st->gc, st->colors[ya_random() % NCOLORS]);
    XDrawLine(dpy, window, st->gc, x - arm, y, x + arm, y);
    XDrawLine(dpy, window, st->gc, x, y - arm, x, y + arm);
    XFillRectangle(dpy, window, st->gc, x - 1, y - 1, 3, 3);
}

/* Draws one frame and says how long to wait, in microseconds, before the next. */
static unsigned long sparkle_draw(Display *dpy, Window window, void *closure)
{
    struct state *st = closure;
    int i;

    /* Without trails each frame starts from a cleared window; with them, stars pile up. */
    if (!st->trails)
        XClearWindow(dpy, window);
    for (i = 0; i < st->count; i++)
        sparkle_star(dpy, window, st, ya_random() % st->width, ya_random() % st->height);
    return st->delay;
}

static void sparkle_reshape(Display *dpy, Window window, void *closure, unsigned int width, unsigned int height)
{
    struct state *st = closure;
    st->width = width;
    st->height = height;
}

static Bool sparkle_event(Display *dpy, Window window, void *closure, XEvent *event)
{
    struct state *st = closure;
    int i;

    if (event->type != ButtonPress)
        return False;
    /* Forty stars land within 30 pixels of the click: ya_random() % 61 gives 0 to 60, minus 30
       gives −30 to 30. */
    for (i = 0; i < 40; i++)
        sparkle_star(dpy, window, st, event->xbutton.x + ya_random() % 61 - 30,
                     event->xbutton.y + ya_random() % 61 - 30);
    /* True only for a button press; every other event returns False. */
    return True;
}

static void sparkle_free(Display *dpy, Window window, void *closure)
{
    struct state *st = closure;
    XFreeGC(dpy, st->gc);
    free(st);
}

/* The exported table pointing at the init, draw, reshape, event and free functions above, with
   nulls for the hooks sparkle leaves out. */
DROWSEL_EXPORT struct drowsel_function_table sparkle_drowsel_function_table = {
    "Sparkle", sparkle_defaults, sparkle_options, NULL, NULL, sparkle_init, sparkle_draw,
    sparkle_reshape, sparkle_event, sparkle_free, NULL, NULL, NULL,
};
