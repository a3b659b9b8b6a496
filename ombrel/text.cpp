// XDrawString and XDrawImageString: glyph coverage masks composited into the drawable's pixels.
#include "ombrel/drawing_private.h"
#include "ombrel/font_private.h"

#include <algorithm>
#include <cmath>

namespace {

// The plain case needs no saved state: an opaque color painted over whatever is there, no clip mask.
bool plain_text_color(Drawable d, GC gc, uint32_t *argb)
{
    int column, row;
    if (gc->gcv.clip_mask || blend_mode_for_function(gc->gcv.function) != GraphicsContext::BlendMode::Normal
        || !device_origin(d, &column, &row))
        return false;
    unsigned long pixel = constant_function_pixel(gc, gc->gcv.foreground);
    validate_pixel(pixel, gc->depth, gc->gcv.alpha_allowed_p);
    if (gc->depth != 1 && (pixel >> 24) != 0xff)
        return false;
    *argb = pixel_to_argb(pixel, gc->depth);
    return true;
}

void fill_background(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n)
{
    int dir, ascent, descent;
    XCharStruct overall;
    XTextExtents(&gc->gcv.font->metrics, s, n, &dir, &ascent, &descent, &overall);
    int left = std::min(0, int(overall.lbearing));
    int right = std::max(0, int(overall.rbearing));
    int width = std::max(int(overall.width), right - left);
    int height = std::max(0, ascent) + std::max(0, descent);
    draw_rect(dpy, d, gc, x + left, y - std::max(0, ascent), unsigned(width), unsigned(height), false, true);
}

} // namespace

void draw_string(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n, bool clear_background_p)
{
    if (!gc->gcv.font)
        gc->gcv.font = XLoadFont(nullptr, nullptr);
    if (clear_background_p)
        fill_background(dpy, d, gc, x, y, s, n);

    TextRun run{gc->gcv.font->glyphs.get(), s, n, 0, 0};
    GraphicsContext *context = d->context;
    uint32_t argb;
    if (plain_text_color(d, gc, &argb)) {
        device_origin(d, &run.x, &run.y);
        run.x += x;
        run.y += y;
        composite_text_plain(context, run, argb, gc->gcv.antialias_p);
    } else {
        push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, true);
        run.x = int(std::lround(context_x(d, x)));
        run.y = context->height() - int(std::lround(context_y(d, y)));
        composite_text(context, run);
        pop_gc(d);
    }
    drawable_changed(d);
}

int XDrawString(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n)
{
    if (n <= 0 || !s)
        return 0; // a negative length draws nothing
    draw_string(dpy, d, gc, x, y, s, n, false);
    return 0;
}

int XDrawImageString(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n)
{
    if (n <= 0 || !s)
        return 0; // a negative length draws nothing
    draw_string(dpy, d, gc, x, y, s, n, true);
    return 0;
}
