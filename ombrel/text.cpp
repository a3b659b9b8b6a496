// XDrawString and XDrawImageString: X's bitmap fonts painted as spans under the GC, the system's faces
// as glyph coverage composited into the drawable's pixels.
#include "ombrel/PcfFont.h"
#include "ombrel/Spans.h"
#include "ombrel/drawing_private.h"
#include "ombrel/font_private.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The plain case needs no saved state: an opaque color painted over whatever is there, no clip mask.
bool plain_text_color(Drawable d, GC gc, uint32_t *argb)
{
    int column, row;
    if (gc->clipped || gc->gcv.function != GXcopy || gc->gcv.fill_style != FillSolid
        || (gc->gcv.plane_mask & 0xffffff) != 0xffffff || !device_origin(d, &column, &row))
        return false;
    unsigned long pixel = constant_function_pixel(gc, gc->gcv.foreground);
    validate_pixel(pixel, gc->depth, gc->gcv.alpha_allowed_p);
    if (gc->depth != 1 && (pixel >> 24) != 0xff)
        return false;
    *argb = pixel_to_argb(pixel, gc->depth);
    return true;
}

// The box image text fills first: from the origin, the string's width, the font's ascent and descent.
void fill_image_box(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n)
{
    int dir, ascent, descent;
    XCharStruct overall;
    XTextExtents(&gc->gcv.font->metrics, s, n, &dir, &ascent, &descent, &overall);
    SpanList box;
    for (int row = y - ascent; row < y + descent; ++row)
        box.add(row, x, overall.width);
    paint_spans(dpy, d, gc, box, SpanPixel::Background);
}

// A plain copy in one colour over every plane, unclipped: the glyphs' bits can be stored straight into the
// pixels, which is what nearly all text asks for.
bool draw_plain_bitmap_text(Drawable d, GC gc, int x, int y, const char *s, int n)
{
    int column, row;
    if (gc->gcv.function != GXcopy || gc->gcv.fill_style != FillSolid || (gc->gcv.plane_mask & 0xffffff) != 0xffffff
        || gc->depth == 1 || gc->gcv.alpha_allowed_p || gc->clipped || d->context->hasClip()
        || !device_origin(d, &column, &row))
        return false;
    const uint32_t argb = pixel_to_argb(gc->gcv.foreground, gc->depth);
    GraphicsContext *context = d->context;
    uint32_t *pixels = reinterpret_cast<uint32_t *>(context->pixels());
    const qsizetype pitch = context->bytesPerLine() / qsizetype(sizeof(uint32_t));
    const int width = context->width(), height = context->height();
    const PcfFont &font = *gc->gcv.font->bitmap;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int pen = column + x;
    for (int i = 0; i < n; ++i) {
        const PcfFont::Glyph *g = font.glyphOrDefault((unsigned char)s[i]);
        if (!g)
            continue;
        const XCharStruct &m = g->metrics;
        const int glyphLeft = pen + m.lbearing, glyphTop = row + y - m.ascent;
        const int w = m.rbearing - m.lbearing, h = m.ascent + m.descent, stride = PcfFont::rowBytes(*g);
        pen += m.width;
        const int x0 = std::max(0, -glyphLeft), x1 = std::min(w, width - glyphLeft);
        const int y0 = std::max(0, -glyphTop), y1 = std::min(h, height - glyphTop);
        if (x0 >= x1 || y0 >= y1)
            continue;
        left = std::min(left, glyphLeft + x0), right = std::max(right, glyphLeft + x1);
        top = std::min(top, glyphTop + y0), bottom = std::max(bottom, glyphTop + y1);
        const uint8_t *bits = font.bits(*g) + size_t(y0) * size_t(stride);
        for (int gy = y0; gy < y1; ++gy, bits += stride) {
            uint32_t *out = pixels + (glyphTop + gy) * pitch + glyphLeft;
            for (int gx = x0; gx < x1; ++gx)
                if (bits[gx >> 3] & (0x80 >> (gx & 7)))
                    out[gx] = argb;
        }
    }
    if (right > left)
        context->addDamage(QRect(left, top, right - left, bottom - top));
    drawable_changed(d);
    return true;
}

// The set bits of each glyph's rows, as spans from the pen position.
void draw_bitmap_text(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n)
{
    if (draw_plain_bitmap_text(d, gc, x, y, s, n))
        return;
    const PcfFont &font = *gc->gcv.font->bitmap;
    SpanList spans;
    int pen = x;
    for (int i = 0; i < n; ++i) {
        const PcfFont::Glyph *g = font.glyphOrDefault((unsigned char)s[i]);
        if (!g)
            continue;
        const XCharStruct &m = g->metrics;
        const int width = m.rbearing - m.lbearing, stride = PcfFont::rowBytes(*g);
        const uint8_t *bits = font.bits(*g);
        for (int row = 0; row < m.ascent + m.descent; ++row, bits += stride) {
            const int py = y - m.ascent + row;
            for (int col = 0; col < width;) {
                if (!(bits[col >> 3] & (0x80 >> (col & 7)))) {
                    ++col;
                    continue;
                }
                int end = col + 1;
                while (end < width && (bits[end >> 3] & (0x80 >> (end & 7))))
                    ++end;
                spans.add(py, pen + m.lbearing + col, end - col);
                col = end;
            }
        }
        pen += m.width;
    }
    paint_spans(dpy, d, gc, spans);
}

void draw_face_text(Drawable d, GC gc, int x, int y, const char *s, int n)
{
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

} // namespace

void draw_string(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n, bool clear_background_p)
{
    // A GC that was never given a font draws with the server's default font.
    if (!gc->gcv.font)
        gc->gcv.font = XLoadFont(dpy, "fixed");
    if (!gc->gcv.font)
        gc->gcv.font = XLoadFont(nullptr, nullptr);

    // Image text ignores the GC's function and fill style: it is a plain copy in solid colours.
    const int function = gc->gcv.function, fill_style = gc->gcv.fill_style;
    if (clear_background_p) {
        gc->gcv.function = GXcopy;
        gc->gcv.fill_style = FillSolid;
        fill_image_box(dpy, d, gc, x, y, s, n);
    }
    if (gc->gcv.font->bitmap)
        draw_bitmap_text(dpy, d, gc, x, y, s, n);
    else
        draw_face_text(d, gc, x, y, s, n);
    gc->gcv.function = function;
    gc->gcv.fill_style = fill_style;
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
