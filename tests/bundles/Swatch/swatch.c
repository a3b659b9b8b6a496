/* A small saver built under many names, each in a hue of its own: light bands drift across a field of that
 * hue, so that a list of savers has thumbnails that draw, move and tell each other apart. "hue" (degrees)
 * is its one option. SWATCH_LOWER is the bundle's name in lower case, SWATCH_NAME its name, SWATCH_HUE the
 * default hue. */
#include <drowsel/hsv.h>
#include <drowsel/screenhack.h>

#include <stdlib.h>

#define SWATCH_TEXT2(x) #x
#define SWATCH_TEXT(x) SWATCH_TEXT2(x)
#define SWATCH_TABLE2(lower) lower##_drowsel_function_table
#define SWATCH_TABLE(lower) SWATCH_TABLE2(lower)

struct state {
    GC field_gc, band_gc;
    int width, height, step;
};

static const char *const swatch_defaults[] = {
    "*delay: 40000",
    "*hue: " SWATCH_TEXT(SWATCH_HUE),
    NULL,
};

static const XrmOptionDescRec swatch_options[] = {
    {"-hue", ".hue", XrmoptionSepArg, NULL},
    {NULL, NULL, 0, NULL},
};

static unsigned long pixel_of(Display *dpy, Colormap cmap, int hue, double s, double v)
{
    XColor c = {0, 0, 0, 0, DoRed | DoGreen | DoBlue, 0};
    hsv_to_rgb(hue, s, v, &c.red, &c.green, &c.blue);
    XAllocColor(dpy, cmap, &c);
    return c.pixel;
}

static void *swatch_init(Display *dpy, Window window, void *setup_arg)
{
    struct state *st = calloc(1, sizeof *st);
    XWindowAttributes xgwa;
    XGCValues gcv;
    int hue = get_integer_resource(dpy, "hue", "Hue");
    (void)setup_arg;
    if (!st)
        drowsel_fatal("out of memory");
    XGetWindowAttributes(dpy, window, &xgwa);
    st->width = xgwa.width;
    st->height = xgwa.height;
    gcv.foreground = pixel_of(dpy, xgwa.colormap, hue, 0.8, 0.55);
    st->field_gc = XCreateGC(dpy, window, GCForeground, &gcv);
    gcv.foreground = pixel_of(dpy, xgwa.colormap, hue, 0.35, 1.0);
    st->band_gc = XCreateGC(dpy, window, GCForeground, &gcv);
    return st;
}

static unsigned long swatch_draw(Display *dpy, Window window, void *closure)
{
    struct state *st = closure;
    int band = st->width / 8 + 1, gap = band * 3, x;
    XFillRectangle(dpy, window, st->field_gc, 0, 0, st->width, st->height);
    for (x = st->step % gap - gap; x < st->width; x += gap)
        XFillRectangle(dpy, window, st->band_gc, x, 0, band, st->height);
    st->step += 1 + st->width / 100;
    return (unsigned long)get_integer_resource(dpy, "delay", "Integer");
}

static void swatch_reshape(Display *dpy, Window window, void *closure, unsigned int width, unsigned int height)
{
    struct state *st = closure;
    st->width = (int)width;
    st->height = (int)height;
}

static Bool swatch_event(Display *dpy, Window window, void *closure, XEvent *event)
{
    return False;
}

static void swatch_free(Display *dpy, Window window, void *closure)
{
    struct state *st = closure;
    XFreeGC(dpy, st->field_gc);
    XFreeGC(dpy, st->band_gc);
    free(st);
}

DROWSEL_EXPORT struct drowsel_function_table SWATCH_TABLE(SWATCH_LOWER) = {
    SWATCH_TEXT(SWATCH_NAME), swatch_defaults, swatch_options, NULL, NULL,
    swatch_init, swatch_draw, swatch_reshape, swatch_event, swatch_free, NULL, NULL, NULL,
};
