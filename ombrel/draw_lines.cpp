// Lines, segments and polygons.
#include "ombrel/drawing_private.h"

#include "platform/RasterBlend.h"
#include "ombrel/RasterLine.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace {

// X positions of a point list, the later ones relative to their predecessor in CoordModePrevious.
std::vector<QPoint> absolute_points(const XPoint *points, int count, int mode)
{
    // In CoordModePrevious each point is added to the one before it: (10,10), (5,0), (0,5) become
    // (10,10), (15,10), (15,15).
    std::vector<QPoint> result;
    result.reserve(size_t(count));
    for (int i = 0; i < count; i++) {
        QPoint p(points[i].x, points[i].y);
        if (mode == CoordModePrevious && i > 0)
            p += result.back();
        result.push_back(p);
    }
    return result;
}

// A thin antialiased line without round caps, painted straight into the pixels.
bool draw_line_fast(Drawable d, GC gc, int x1, int y1, int x2, int y2)
{
    const XGCValues &gcv = gc->gcv;
    // Only antialiased lines of width 0 or 1 without round caps take this path. Returning false
    // sends the caller on to the stroked path.
    if (!gcv.antialias_p || gcv.line_width > 1 || gcv.cap_style == CapRound)
        return false;
    int column, row;
    std::optional<RasterTarget> target = direct_target(d, gc, &column, &row);
    // direct_target can yield nothing, which also falls back to the stroked path.
    if (!target)
        return false;
    // column and row move drawable coordinates to device pixels, and projecting caps are passed as
    // a flag.
    rasterStrokeSegment(*target, column + x1, row + y1, column + x2, row + y2, 1, gcv.cap_style == CapProjecting);
    // The band, its caps and their soft ends stay within two pixels of the end points.
    d->context->addDamage(QRect(QPoint(column + std::min(x1, x2), row + std::min(y1, y2)),
                                QPoint(column + std::max(x1, x2), row + std::max(y1, y2)))
                              .adjusted(-2, -2, 2, 2));
    return true;
}

} // namespace

int XDrawLine(Display *dpy, Drawable d, GC gc, int x1, int y1, int x2, int y2)
{
    // Coinciding ends draw a filled dot of the line width. Wide round caps give a full circle
    // (23040 is 360 degrees in X's 1/64-degree units); anything else gives a square. Width 5 gives
    // h = 2, so the dot starts at x - 2.
    if (x1 == x2 && y1 == y2) {
        int w = gc->gcv.line_width, h = w / 2;
        if (w > 1 && gc->gcv.cap_style == CapRound)
            draw_arc(dpy, d, gc, x1 - h, y1 - h, unsigned(w), unsigned(w), 0, 23040, true);
        else
            draw_rect(dpy, d, gc, x1 - h, y1 - h, unsigned(w), unsigned(w), true, true);
        return 0;
    }
    if (draw_line_fast(d, gc, x1, y1, x2, y2)) {
        // The fast path painted the pixels itself, so only drawable_changed remains.
        drawable_changed(d);
        return 0;
    }
    // Each push_color_gc is matched by a pop_gc before drawable_changed.
    push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, false);
    GraphicsContext *context = d->context;
    set_line_mode(context, &gc->gcv);
    context->beginPath();
    context->moveTo(context_x(d, x1), context_y(d, y1));
    context->lineTo(context_x(d, x2), context_y(d, y2));
    context->strokePath();
    pop_gc(d);
    drawable_changed(d);
    return 0;
}

int XDrawLines(Display *, Drawable d, GC gc, XPoint *points, int count, int mode)
{
    if (count <= 0 || !points)
        return 0; // a negative count draws nothing, as does none
    std::vector<QPoint> path = absolute_points(points, count, mode);
    // A list that ends where it began drops its last point and closes the path, so the start point
    // is joined rather than capped.
    bool closed = path.size() > 1 && path.back() == path.front();
    if (closed)
        path.pop_back();
    push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, false);
    GraphicsContext *context = d->context;
    set_line_mode(context, &gc->gcv);
    context->beginPath();
    for (size_t i = 0; i < path.size(); i++) {
        double x = context_x(d, path[i].x()), y = context_y(d, path[i].y());
        i == 0 ? context->moveTo(x, y) : context->lineTo(x, y);
    }
    if (closed)
        context->closePath();
    context->strokePath();
    pop_gc(d);
    drawable_changed(d);
    return 0;
}

int XDrawSegments(Display *, Drawable d, GC gc, XSegment *segments, int count)
{
    if (count <= 0 || !segments)
        return 0; // a negative count draws nothing, as does none
    push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, false);
    GraphicsContext *context = d->context;
    set_line_mode(context, &gc->gcv);
    // All segments go into one path that is stroked once. Each segment starts with moveTo, so no
    // segment joins the next.
    context->beginPath();
    for (int i = 0; i < count; i++) {
        context->moveTo(context_x(d, segments[i].x1), context_y(d, segments[i].y1));
        context->lineTo(context_x(d, segments[i].x2), context_y(d, segments[i].y2));
    }
    context->strokePath();
    pop_gc(d);
    drawable_changed(d);
    return 0;
}

int XFillPolygon(Display *, Drawable d, GC gc, XPoint *points, int count, int, int mode)
{
    if (count <= 0 || !points)
        return 0; // a negative count draws nothing, as does none
    push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, true);
    GraphicsContext *context = d->context;
    // The shape hint is ignored. closePath links the last point to the first, and the GC's fill
    // rule picks even-odd or winding.
    context->beginPath();
    std::vector<QPoint> path = absolute_points(points, count, mode);
    for (size_t i = 0; i < path.size(); i++) {
        double x = context_x(d, path[i].x()), y = context_y(d, path[i].y());
        i == 0 ? context->moveTo(x, y) : context->lineTo(x, y);
    }
    context->closePath();
    context->fillPath(gc->gcv.fill_rule == EvenOddRule ? GraphicsContext::FillRule::EvenOdd
                                                   : GraphicsContext::FillRule::Winding);
    pop_gc(d);
    drawable_changed(d);
    return 0;
}
