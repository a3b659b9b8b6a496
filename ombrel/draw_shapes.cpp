// Arcs, and the rectangles the smoothed paths draw.
#include "ombrel/drawing_private.h"

#include "ombrel/ArcSpans.h"
#include "ombrel/RasterEllipse.h"
#include "ombrel/Spans.h"

#include <cmath>
#include <cstdlib>

namespace {

// A whole smoothed ellipse, painted straight into the pixels.
bool fill_ellipse_fast(Drawable d, GC gc, const XArc &arc)
{
    if (std::abs(arc.angle2) < 23040 || !arc.width || !arc.height)
        return false;
    int column, row;
    std::optional<RasterTarget> target = direct_target(d, gc, &column, &row);
    if (!target)
        return false;
    rasterFillEllipse(*target, column + arc.x, row + arc.y, arc.width, arc.height);
    d->context->addDamage(QRect(column + arc.x - 1, row + arc.y - 1, arc.width + 3, arc.height + 3));
    return true;
}

// A smoothed arc, its path centred where X centres it: on pixel centres, half a pixel in from the corners
// the context's coordinates count.
void draw_arc_smoothed(Drawable d, GC gc, const XArc &arc, bool fill_p)
{
    if (fill_p && fill_ellipse_fast(d, gc, arc)) {
        drawable_changed(d);
        return;
    }
    const double start = arc.angle1 / 64.0 * M_PI / 180, end = start + arc.angle2 / 64.0 * M_PI / 180;
    const double cx = context_x(d, arc.x) + arc.width / 2.0 + 0.5, cy = context_y(d, arc.y) - arc.height / 2.0 - 0.5;
    push_color_gc(d, gc, gc->gcv.foreground, true, fill_p);
    GraphicsContext *context = d->context;
    context->beginPath();
    QTransform saved = context->transform();
    context->translate(cx, cy);
    context->scale(arc.width / 2.0, arc.height / 2.0);
    if (fill_p && gc->gcv.arc_mode == ArcPieSlice)
        context->moveTo(0, 0);
    context->addArc(0, 0, 1, start, end, arc.angle2 < 0);
    context->setTransform(saved);
    if (fill_p || std::abs(arc.angle2) >= 23040)
        context->closePath();
    if (fill_p) {
        context->fillPath();
    } else {
        set_line_mode(context, &gc->gcv);
        context->strokePath();
    }
    pop_gc(d);
    drawable_changed(d);
}

// The spans of the arc being drawn, kept from call to call so that their memory is.
SpanList &arc_spans()
{
    thread_local SpanList spans;
    return spans;
}

// Each arc of a fill request is painted alone: where two arcs overlap, X paints the pixels twice.
void fill_arcs(Display *dpy, Drawable d, GC gc, const XArc *arcs, int count)
{
    if (gc->gcv.antialias_p) {
        for (int i = 0; i < count; i++)
            draw_arc_smoothed(d, gc, arcs[i], true);
        return;
    }
    SpanList &spans = arc_spans();
    for (int i = 0; i < count; i++) {
        spans.clear();
        fillArcSpans(arcs[i], gc->gcv.arc_mode, spans);
        paint_spans(dpy, d, gc, spans);
    }
}

void draw_arcs(Display *dpy, Drawable d, GC gc, const XArc *arcs, int count)
{
    if (gc->gcv.antialias_p) {
        for (int i = 0; i < count; i++)
            draw_arc_smoothed(d, gc, arcs[i], false);
        return;
    }
    SpanList &spans = arc_spans();
    spans.clear();
    if (gc->gcv.line_width == 0) {
        // The server lights each arc's points in turn; a point two arcs share is painted twice.
        for (int i = 0; i < count; i++)
            thinArcSpans(arcs[i], spans);
    } else {
        wideArcSpans(arcs, count, gc->gcv.line_width, gc->gcv.cap_style, gc->gcv.join_style, spans);
    }
    paint_spans(dpy, d, gc, spans);
}

// An arc as the request carries it: 16-bit positions and angles, as Xlib packs them.
XArc request_arc(int x, int y, unsigned int width, unsigned int height, int angle1, int angle2)
{
    return XArc{short(x), short(y), (unsigned short)width, (unsigned short)height, short(angle1), short(angle2)};
}

} // namespace

void draw_rect(Display *, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height,
               bool foreground_p, bool fill_p)
{
    GraphicsContext *context = d->context;
    QRectF rect(context_x(d, x), context_y(d, y) - height, width, height);
    if (gc)
        push_color_gc(d, gc, foreground_p ? gc->gcv.foreground : gc->gcv.background, gc->gcv.antialias_p, fill_p);
    if (fill_p) {
        context->fillRect(rect);
    } else if (gc) {
        set_line_mode(context, &gc->gcv);
        context->strokeRect(rect);
    }
    if (gc)
        pop_gc(d);
    drawable_changed(d);
}

void draw_arc(Display *dpy, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height, int angle1,
              int angle2, bool fill_p)
{
    const XArc arc = request_arc(x, y, width, height, angle1, angle2);
    if (fill_p)
        fill_arcs(dpy, d, gc, &arc, 1);
    else
        draw_arcs(dpy, d, gc, &arc, 1);
}

int XDrawArc(Display *dpy, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height, int angle1,
             int angle2)
{
    draw_arc(dpy, d, gc, x, y, width, height, angle1, angle2, false);
    return 0;
}

int XFillArc(Display *dpy, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height, int angle1,
             int angle2)
{
    draw_arc(dpy, d, gc, x, y, width, height, angle1, angle2, true);
    return 0;
}

int XDrawArcs(Display *dpy, Drawable d, GC gc, XArc *arcs, int count)
{
    if (count <= 0 || !arcs)
        return 0; // a negative count draws nothing, as does none
    draw_arcs(dpy, d, gc, arcs, count);
    return 0;
}

int XFillArcs(Display *dpy, Drawable d, GC gc, XArc *arcs, int count)
{
    if (count <= 0 || !arcs)
        return 0; // a negative count draws nothing, as does none
    fill_arcs(dpy, d, gc, arcs, count);
    return 0;
}
