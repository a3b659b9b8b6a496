// Clock: the time, large, with the date beneath it, drifting slowly about the screen so that no pixel stays
// lit in one place for long (kind to OLED and plasma panels). Drawn with Xlib calls only.
#include "clock_face.h"

#include <drowsel/screenhack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *const clock_defaults[] = {
    ".background:  black",
    ".foreground:  #C8C8C8",
    "*font:        DejaVu Sans",
    "*hours:       0",
    "*seconds:     False",
    "*date:        True",
    "*dateFormat:  ",
    "*time:        0",
    nullptr,
};

const XrmOptionDescRec clock_options[] = {
    {"-foreground", ".foreground", XrmoptionSepArg, nullptr},
    {"-background", ".background", XrmoptionSepArg, nullptr},
    {"-font", ".font", XrmoptionSepArg, nullptr},
    {"-hours", ".hours", XrmoptionSepArg, nullptr},
    {"-seconds", ".seconds", XrmoptionNoArg, (void *)"True"},
    {"-no-seconds", ".seconds", XrmoptionNoArg, (void *)"False"},
    {"-date", ".date", XrmoptionNoArg, (void *)"True"},
    {"-no-date", ".date", XrmoptionNoArg, (void *)"False"},
    {"-date-format", ".dateFormat", XrmoptionSepArg, nullptr},
    // A fixed moment (seconds since 1970; 0 is now) shown instead of the running time: for pictures and tests.
    {"-time", ".time", XrmoptionSepArg, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The date's size against the time's.
constexpr double kDateScale = 0.3;

struct Line {
    std::string text;
    XFontStruct *font = nullptr;
    int width = 0;
};

struct State {
    int width = 0, height = 0;
    GC gc = nullptr;
    unsigned long foreground = 0, background = 0;
    std::string face;
    clock_face::Hours hours = clock_face::Hours::Locale;
    bool seconds = false, date = true;
    std::string dateFormat;
    bool fixed = false;
    double fixedTime = 0;

    int timeSize = 0; // pixel size the fonts were loaded at
    Line time, day;
    XRectangle drawn = {0, 0, 0, 0}; // where the last frame's text is
};

double now(const State &st)
{
    if (st.fixed)
        return st.fixedTime;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The face at `pixels`, by its name and size, else by a logical font name, else the server's "fixed".
XFontStruct *loadFont(Display *dpy, const std::string &face, int pixels)
{
    char name[512];
    std::snprintf(name, sizeof name, "%s %d", face.c_str(), pixels);
    XFontStruct *font = XLoadQueryFont(dpy, name);
    if (!font) {
        std::snprintf(name, sizeof name, "-*-%s-bold-r-normal--*-%d-75-75-*-*-iso8859-1", face.c_str(), pixels * 10);
        font = XLoadQueryFont(dpy, name);
    }
    if (!font) {
        std::fprintf(stderr, "%s: no font \"%s\"; using \"fixed\"\n", progname, face.c_str());
        font = XLoadQueryFont(dpy, "fixed");
    }
    return font;
}

void freeFonts(Display *dpy, State &st)
{
    for (Line *line : {&st.time, &st.day}) {
        if (line->font)
            XFreeFont(dpy, line->font);
        line->font = nullptr;
    }
    st.timeSize = 0;
}

int lineHeight(const Line &line)
{
    return line.font ? line.font->ascent + line.font->descent : 0;
}

// Sets the texts for `t` and sizes the fonts so that the block fills about a quarter of the height and never
// more than 80% of the width.
void layOut(Display *dpy, State &st, double t)
{
    std::time_t seconds = std::time_t(std::floor(t));
    st.time.text = clock_face::timeText(seconds, st.hours, st.seconds);
    st.day.text = st.date ? clock_face::dateText(seconds, st.dateFormat) : std::string();

    int size = std::max(8, st.height / 4);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (size != st.timeSize) {
            freeFonts(dpy, st);
            st.time.font = loadFont(dpy, st.face, size);
            st.day.font = loadFont(dpy, st.face, std::max(6, int(size * kDateScale)));
            st.timeSize = size;
        }
        for (Line *line : {&st.time, &st.day})
            line->width = line->font ? XTextWidth(line->font, line->text.data(), int(line->text.size())) : 0;
        int widest = std::max(st.time.width, st.day.width);
        int tallest = lineHeight(st.time) + (st.date ? lineHeight(st.day) : 0);
        double fit = std::min(0.8 * st.width / std::max(1, widest), 0.8 * st.height / std::max(1, tallest));
        if (fit >= 1.0 || size <= 8)
            break;
        size = std::max(8, int(size * fit));
    }
}

void *clock_init(Display *dpy, Window window, void *)
{
    auto *st = new State;
    XWindowAttributes xgwa;
    XGetWindowAttributes(dpy, window, &xgwa);
    st->width = xgwa.width;
    st->height = xgwa.height;
    st->foreground = get_pixel_resource(dpy, xgwa.colormap, "foreground", "Foreground");
    st->background = get_pixel_resource(dpy, xgwa.colormap, "background", "Background");
    char *s = get_string_resource(dpy, "font", "Font");
    st->face = s && *s ? s : "DejaVu Sans";
    free(s);
    // 12 or 24; anything else is the locale's choice.
    int hours = get_integer_resource(dpy, "hours", "Hours");
    st->hours = hours == 12 ? clock_face::Hours::Twelve
                : hours == 24 ? clock_face::Hours::TwentyFour
                              : clock_face::Hours::Locale;
    st->seconds = get_boolean_resource(dpy, "seconds", "Boolean");
    st->date = get_boolean_resource(dpy, "date", "Boolean");
    s = get_string_resource(dpy, "dateFormat", "DateFormat");
    st->dateFormat = s ? s : "";
    free(s);
    st->fixedTime = get_float_resource(dpy, "time", "Time");
    st->fixed = st->fixedTime > 0;

    XGCValues gcv;
    gcv.foreground = st->foreground;
    gcv.background = st->background;
    st->gc = XCreateGC(dpy, window, GCForeground | GCBackground, &gcv);
    XSetWindowBackground(dpy, window, st->background);
    XClearWindow(dpy, window);
    return st;
}

unsigned long clock_draw(Display *dpy, Window window, void *closure)
{
    State &st = *static_cast<State *>(closure);
    double t = now(st);
    layOut(dpy, st, t);

    const int timeHeight = lineHeight(st.time), dayHeight = st.date ? lineHeight(st.day) : 0;
    const int blockWidth = std::max(st.time.width, st.day.width), blockHeight = timeHeight + dayHeight;
    // About a sixtieth of the time's height a second across, less down: a stroke a sixth of it thick is left
    // within ten seconds or so whichever way it runs.
    const double speed = std::max(1.0, st.timeSize / 60.0);
    clock_face::Offset at = clock_face::drift(t, speed, speed * 0.6, st.width - blockWidth, st.height - blockHeight);

    XSetForeground(dpy, st.gc, st.background);
    XFillRectangle(dpy, window, st.gc, st.drawn.x, st.drawn.y, st.drawn.width, st.drawn.height);
    XSetForeground(dpy, st.gc, st.foreground);
    if (st.time.font) {
        XSetFont(dpy, st.gc, st.time.font->fid);
        XDrawString(dpy, window, st.gc, at.x + (blockWidth - st.time.width) / 2, at.y + st.time.font->ascent,
                    st.time.text.data(), int(st.time.text.size()));
    }
    if (st.date && st.day.font) {
        XSetFont(dpy, st.gc, st.day.font->fid);
        XDrawString(dpy, window, st.gc, at.x + (blockWidth - st.day.width) / 2,
                    at.y + timeHeight + st.day.font->ascent, st.day.text.data(), int(st.day.text.size()));
    }
    // Glyphs may reach a little outside their advance: what is cleared next time takes a margin.
    const int margin = st.timeSize / 4 + 2;
    st.drawn = {short(at.x - margin), short(at.y - margin), (unsigned short)(blockWidth + 2 * margin),
                (unsigned short)(blockHeight + 2 * margin)};
    // Wake again when the text has moved about a pixel.
    return (unsigned long)std::clamp(1e6 / speed, 50000.0, 1000000.0);
}

void clock_reshape(Display *dpy, Window window, void *closure, unsigned int width, unsigned int height)
{
    State &st = *static_cast<State *>(closure);
    st.width = int(width);
    st.height = int(height);
    freeFonts(dpy, st);
    st.drawn = {0, 0, 0, 0};
    XClearWindow(dpy, window);
}

Bool clock_event(Display *, Window, void *, XEvent *)
{
    return False;
}

void clock_free(Display *dpy, Window, void *closure)
{
    State *st = static_cast<State *>(closure);
    freeFonts(dpy, *st);
    XFreeGC(dpy, st->gc);
    delete st;
}

} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table clock_drowsel_function_table = {
    "Clock", clock_defaults, clock_options, nullptr, nullptr, clock_init, clock_draw,
    clock_reshape, clock_event, clock_free, nullptr, nullptr, nullptr,
};
}
