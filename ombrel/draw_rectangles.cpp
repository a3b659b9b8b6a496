// Rectangles filled and outlined as X draws them, and window clears.
#include "ombrel/GCPainter.h"

#include <drowsel/screenhack.h>

#include <algorithm>

namespace {

// X coordinates and sizes are 16-bit: a rectangle reaches at most 65535 pixels beyond its corner.
void fill_rectangle(Drawable d, GC gc, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const int top = std::max(y, -1), bottom = std::min(y + height, int(d->frame.size.height) + 1);
    if (gc->gcv.fill_style == FillSolid) {
        // A solid rectangle needs no list of its rows.
        GCPainter painter(d, gc);
        if (painter.paintsNothing())
            return;
        const unsigned long pixel = gc->gcv.foreground;
        for (int row = top; row < bottom; row++)
            painter.forEachVisible(row, x, width, [&](uint32_t *pixels, int x0, int x1) {
                painter.fillSolid(pixels + x0, x1 - x0, pixel);
            });
        return;
    }
    SpanList spans;
    spans.reserve(size_t(std::max(0, bottom - top)));
    for (int row = top; row < bottom; row++)
        spans.add(row, x, width);
    paint_spans(nullptr, d, gc, spans);
}

} // namespace

int XFillRectangle(Display *, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height)
{
    fill_rectangle(d, gc, x, y, int(std::min(width, 65535u)), int(std::min(height, 65535u)));
    return 0;
}

// Rectangles that overlap paint their common pixels once for each, as X does.
int XFillRectangles(Display *, Drawable d, GC gc, XRectangle *rects, int count)
{
    if (count <= 0 || !rects)
        return 0; // a negative count draws nothing, as does none
    for (int i = 0; i < count; i++)
        fill_rectangle(d, gc, rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return 0;
}

// The outline X draws. Zero-width lines: the pixels of the closed path around [x, x + width] x [y, y + height],
// each once (an empty rectangle draws nothing). Wide solid mitred outlines: the bands X fills for them, which
// may overlap. Other wide lines (dashes, round and bevelled joins) are the closed polyline they are.
int XDrawRectangle(Display *dpy, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height)
{
    const int w = int(std::min(width, 65535u)), h = int(std::min(height, 65535u));
    const XGCValues &gcv = gc->gcv;
    if (gcv.line_style != LineSolid || (gcv.line_width > 0 && gcv.join_style != JoinMiter)) {
        XPoint path[5] = {{short(x), short(y)}, {short(x + w), short(y)}, {short(x + w), short(y + h)},
                          {short(x), short(y + h)}, {short(x), short(y)}};
        return XDrawLines(dpy, d, gc, path, 5, CoordModeOrigin);
    }
    if (gcv.line_width == 0) {
        if (w == 0 && h == 0)
            return 0;
        SpanList spans;
        if (w == 0 || h == 0) {
            for (int row = y; row <= y + h; row++)
                spans.add(row, x, w + 1);
        } else {
            spans.add(y, x, w + 1);
            for (int row = y + 1; row < y + h; row++) {
                spans.add(row, x, 1);
                spans.add(row, x + w, 1);
            }
            spans.add(y + h, x, w + 1);
        }
        paint_spans(dpy, d, gc, spans);
        return 0;
    }
    const int lw = gcv.line_width, before = lw / 2, after = lw - before;
    if (w == 0 && h == 0) {
        fill_rectangle(d, gc, x - before, y - before, lw, lw);
    } else if (h < lw || w < before) {
        if (w == 0)
            fill_rectangle(d, gc, x - before, y, lw, h);
        else if (h == 0)
            fill_rectangle(d, gc, x, y - before, w, lw);
        else
            fill_rectangle(d, gc, x - before, y - before, w + lw, h + lw);
    } else {
        fill_rectangle(d, gc, x - before, y - before, w + lw, lw);
        fill_rectangle(d, gc, x - before, y + after, lw, h - lw);
        fill_rectangle(d, gc, x + w - before, y + after, lw, h - lw);
        fill_rectangle(d, gc, x - before, y + h - before, w + lw, lw);
    }
    return 0;
}

// A window's background over the area; a width or height of 0 reaches the window's far edge.
int XClearArea(Display *, Window w, int x, int y, unsigned int width, unsigned int height, Bool)
{
    if (w->type != WINDOW)
        drowsel_fatal("XClearArea: not a window");
    if (w->window.view && !w->window.view->showsRootSurface())
        return 0;
    int cw = int(std::min(width, 65535u)), ch = int(std::min(height, 65535u));
    if (cw == 0)
        cw = int(w->frame.size.width) - x;
    if (ch == 0)
        ch = int(w->frame.size.height) - y;
    ombrel_GC gc;
    gc.depth = 32;
    gc.gcv.function = GXcopy;
    gc.gcv.plane_mask = AllPlanes;
    gc.gcv.foreground = w->window.background;
    fill_rectangle(w, &gc, x, y, cw, ch);
    return 0;
}

int XClearWindow(Display *dpy, Window w)
{
    if (w->type != WINDOW)
        drowsel_fatal("XClearWindow: not a window");
    return XClearArea(dpy, w, 0, 0, 0, 0, False);
}
