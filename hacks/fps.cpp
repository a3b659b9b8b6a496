// The frame-rate meter on the emulated Xlib: measurement, text and drawing.
#include "hacks/fps_private.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Asked for when fpsFont is unset; if whichever font is named fails to load, "fixed" is used
// instead.
const char *const kDefaultFont = "-*-courier-bold-r-normal-*-180-*";

int char_width(const XFontStruct *font, unsigned char c)
{
    if (!font->per_char || c < font->min_char_or_byte2 || c > font->max_char_or_byte2)
        return font->min_bounds.rbearing;
    return font->per_char[c - font->min_char_or_byte2].width;
}

// The width of the widest line of s.
int widest_line(const XFontStruct *font, const char *s)
{
    int widest = 0, width = 0;
    for (; *s; ++s) {
        if (*s == '\n') {
            width = 0;
            continue;
        }
        width += char_width(font, static_cast<unsigned char>(*s));
        if (width > widest)
            widest = width;
    }
    return widest;
}

void append(char *string, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Formats onto the end of string, a fps_state::string buffer. The room given is the whole array
// less what is already used, so output past the end is cut off and the text stays terminated.
void append(char *string, const char *format, ...)
{
    size_t used = strlen(string);
    va_list args;
    va_start(args, format);
    vsnprintf(string + used, sizeof(fps_state::string) - used, format, args);
    va_end(args);
}

// Builds the meter's text. With a polygon count, the labels are padded to the width of "Polys: "
// so the values line up, and counts are grouped in thousands: 1234567 reads "1,234,567". A
// negative depth adds no Depth line.
void format_text(fps_state *st, double fps, double load, unsigned long polys, double depth)
{
    if (polys)
        snprintf(st->string, sizeof st->string, "FPS:   %.1f \nLoad:  %.1f%% ", fps, load);
    else
        snprintf(st->string, sizeof st->string, "FPS:  %.1f \nLoad: %.1f%% ", fps, load);
    if (polys) {
        const char *suffix = "";
        append(st->string, "\nPolys: ");
        if (polys < 1000)
            append(st->string, "%lu%s ", polys, suffix);
        else if (polys < 1000000)
            append(st->string, "%lu,%03lu%s ", polys / 1000, polys % 1000, suffix);
        else
            append(st->string, "%lu,%03lu,%03lu%s ", polys / 1000000, (polys / 1000) % 1000, polys % 1000,
                   suffix);
    }
    if (depth >= 0.0) {
        append(st->string, "\nDepth: ");
        append(st->string, "%.1f", depth);
        size_t n = strlen(st->string);
        // A whole depth loses its ".0": 3.0 prints as "3", while 2.5 stays "2.5".
        if (n >= 2 && !strcmp(st->string + n - 2, ".0"))
            st->string[n - 2] = '\0';
    }
}

} // namespace

fps_state *fps_init(Display *dpy, Window window)
{
    // Without doFPS there is no meter. Every other fps_ function here accepts the null returned
    // and does nothing.
    if (!get_boolean_resource(dpy, "doFPS", "DoFPS"))
        return nullptr;
    // Zeroed state: frame_count, last_ifps and slept start at 0. A prev_frame_end second of 0
    // marks that the clock has not been read yet.
    auto *st = static_cast<fps_state *>(calloc(1, sizeof(fps_state)));
    st->dpy = dpy;
    st->window = window;
    st->clear_p = get_boolean_resource(dpy, "fpsSolid", "FPSSolid");

    char *font_name = get_string_resource(dpy, "fpsFont", "Font");
    st->font = XLoadQueryFont(dpy, font_name ? font_name : kDefaultFont);
    free(font_name);
    if (!st->font)
        st->font = XLoadQueryFont(dpy, "fixed");

    XWindowAttributes xgwa;
    XGetWindowAttributes(dpy, window, &xgwa);
    XGCValues gcv;
    gcv.font = st->font->fid;
    gcv.foreground = get_pixel_resource(dpy, xgwa.colormap, "foreground", "Foreground");
    st->draw_gc = XCreateGC(dpy, window, GCFont | GCForeground, &gcv);
    gcv.foreground = get_pixel_resource(dpy, xgwa.colormap, "background", "Background");
    st->erase_gc = XCreateGC(dpy, window, GCFont | GCForeground, &gcv);

    // A non-negative y is the text block's distance from the bottom edge. With fpsTop it becomes
    // negative, and fps_draw then puts the first baseline one line height plus 10 pixels below the
    // top, less the descent.
    st->x = 10;
    st->y = 10;
    if (get_boolean_resource(dpy, "fpsTop", "FPSTop"))
        st->y = -(st->font->ascent + st->font->descent) - 10;
    strcpy(st->string, "FPS: ... ");
    return st;
}

void fps_free(fps_state *st)
{
    if (!st)
        return;
    XFreeGC(st->dpy, st->draw_gc);
    XFreeGC(st->dpy, st->erase_gc);
    XFreeFont(st->dpy, st->font);
    free(st);
}

void fps_slept(fps_state *st, unsigned long microseconds)
{
    if (st)
        st->slept += microseconds;
}

double fps_compute_at(fps_state *st, unsigned long polys, double depth, const struct timeval &now)
{
    if (!st)
        return 0.0;
    // counted is the count before this frame. On the first call last_ifps is 0, so the clock is
    // read at once, and that first reading also becomes prev_frame_end.
    int counted = st->frame_count++;
    // The clock is read only once a second's worth of frames (at the last rate) has passed.
    if (counted >= st->last_ifps) {
        st->this_frame_end = now;
        if (st->prev_frame_end.tv_sec == 0)
            st->prev_frame_end = st->this_frame_end;
    }
    // Nothing is measured until the reading's whole second differs from the previous one. Until
    // then the old rate is returned and frames keep counting.
    if (st->this_frame_end.tv_sec == st->prev_frame_end.tv_sec)
        return st->last_fps;

    double elapsed = (double(st->this_frame_end.tv_sec) + double(st->this_frame_end.tv_usec) * 0.000001) -
                     (double(st->prev_frame_end.tv_sec) + double(st->prev_frame_end.tv_usec) * 0.000001);
    // Example: 60 frames over 1.2 s give 50 fps. With 0.6 s of reported sleep, the load is (1 -
    // 0.6 / 1.2) × 100 = 50%, and the next 50 frames are counted before the clock is read again.
    double fps = st->frame_count / elapsed;
    double load = (1.0 - double(st->slept) * 0.000001 / elapsed) * 100.0;
    if (load < 0)
        load = 0;
    st->prev_frame_end = st->this_frame_end;
    st->slept = 0;
    st->frame_count = 0;
    st->last_ifps = int(fps);
    st->last_fps = fps;
    format_text(st, fps, load, polys, depth);
    return fps;
}

double fps_compute(fps_state *st, unsigned long polys, double depth)
{
    if (!st)
        return 0.0;
    struct timeval now = st->this_frame_end;
    // Reads the time of day only when fps_compute_at will use it; otherwise the stale
    // this_frame_end passed in is ignored there.
    if (st->frame_count >= st->last_ifps)
        gettimeofday(&now, nullptr);
    return fps_compute_at(st, polys, depth, now);
}

void fps_draw(fps_state *st)
{
    if (!st)
        return;
    const XFontStruct *font = st->font;
    const int lh = font->ascent + font->descent;
    int lines = 1;
    for (const char *s = st->string; *s; ++s)
        lines += *s == '\n';
    XWindowAttributes xgwa;
    XGetWindowAttributes(st->dpy, st->window, &xgwa);

    // Baseline of the first line, in X's top-down pixels. For y >= 0, the last line's descent ends
    // y pixels above the bottom; otherwise the first line sits where fps_init's negative y puts
    // it.
    int baseline = st->y >= 0 ? xgwa.height - st->y - font->descent - lh * (lines - 1) : -st->y - font->descent;

    if (st->clear_p) {
        // The backing reaches one descent beyond the text on every side.
        int width = widest_line(font, st->string);
        XFillRectangle(st->dpy, st->window, st->erase_gc, st->x - font->descent, baseline - lh,
                       unsigned(width + 2 * font->descent), unsigned(lines * lh + 2 * font->descent));
    }
    const char *line = st->string;
    for (;;) {
        const char *end = strchr(line, '\n');
        int n = end ? int(end - line) : int(strlen(line));
        XDrawString(st->dpy, st->window, st->draw_gc, st->x, baseline, line, n);
        if (!end)
            break;
        line = end + 1;
        baseline += lh;
    }
}

void screenhack_do_fps(Display *dpy, Window window, fps_state *st, void *closure)
{
    // No polygon count and a negative depth, so only the FPS and Load lines appear.
    fps_compute(st, 0, -1.0);
    fps_draw(st);
}
