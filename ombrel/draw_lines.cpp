// Points, lines, segments and polygons.
#include "ombrel/drawing_private.h"

#include "ombrel/ArcSpans.h"
#include "platform/RasterBlend.h"
#include "ombrel/RasterLine.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace {

// X positions of a point list, the later ones relative to their predecessor in CoordModePrevious.
std::vector<QPoint> absolute_points(const XPoint *points, int count, int mode)
{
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

// Returns the device rectangle of the points it painted.
template <GraphicsContext::BlendMode Mode>
QRect put_points(GraphicsContext *context, int column, int row, const XPoint *points, int count, int mode, uint32_t argb)
{
    const int width = context->width(), height = context->height();
    int left = width, top = height, right = -1, bottom = -1;
    int x = 0, y = 0;
    for (int i = 0; i < count; i++) {
        if (mode == CoordModePrevious && i > 0) {
            x += points[i].x;
            y += points[i].y;
        } else {
            x = points[i].x;
            y = points[i].y;
        }
        int px = column + x, py = row + y;
        if (unsigned(px) < unsigned(width) && unsigned(py) < unsigned(height)) {
            uint32_t *pixel = context->scanLine(py) + px;
            *pixel = GraphicsContext::blendPixel(*pixel, argb, Mode);
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Points straight into the pixels, when neither a clip nor a translucent color is involved.
bool draw_points_fast(Drawable d, GC gc, const XPoint *points, int count, int mode, uint32_t argb)
{
    int column, row;
    if (gc->gcv.clip_mask || d->context->hasClip() || !device_origin(d, &column, &row))
        return false;
    QRect painted;
    RasterBlend::withMode(blend_mode_for_function(gc->gcv.function), [&](auto blend) {
        painted = put_points<decltype(blend)::value>(d->context, column, row, points, count, mode, argb);
    });
    d->context->addDamage(painted);
    return true;
}

// A thin antialiased line without round caps, painted straight into the pixels.
bool draw_line_fast(Drawable d, GC gc, int x1, int y1, int x2, int y2)
{
    const XGCValues &gcv = gc->gcv;
    if (!gcv.antialias_p || gcv.line_width > 1 || gcv.cap_style == CapRound)
        return false;
    int column, row;
    std::optional<RasterTarget> target = direct_target(d, gc, &column, &row);
    if (!target)
        return false;
    rasterStrokeSegment(*target, column + x1, row + y1, column + x2, row + y2, 1, gcv.cap_style == CapProjecting);
    // The band, its caps and their soft ends stay within two pixels of the end points.
    d->context->addDamage(QRect(QPoint(column + std::min(x1, x2), row + std::min(y1, y2)),
                                QPoint(column + std::max(x1, x2), row + std::max(y1, y2)))
                              .adjusted(-2, -2, 2, 2));
    return true;
}

} // namespace

int XDrawPoint(Display *dpy, Drawable d, GC gc, int x, int y)
{
    // The most common call of all, an opaque point in GXcopy, straight into the pixels.
    const unsigned long pixel = gc->gcv.foreground;
    int column, row;
    if (gc->gcv.function == GXcopy && gc->depth != 1 && (pixel >> 24) == 0xff && pixel <= 0xfffffffful &&
        !gc->gcv.clip_mask && !d->context->hasClip() && device_origin(d, &column, &row)) {
        const int px = column + short(x), py = row + short(y);
        GraphicsContext *context = d->context;
        if (unsigned(px) < unsigned(context->width()) && unsigned(py) < unsigned(context->height())) {
            context->scanLine(py)[px] = uint32_t(pixel);
            context->addDamage(QRect(px, py, 1, 1));
        }
        drawable_changed(d);
        return 0;
    }
    XPoint p{short(x), short(y)};
    return XDrawPoints(dpy, d, gc, &p, 1, CoordModeOrigin);
}

// Points paint the foreground as an opaque pixel, even under the constant functions.
int XDrawPoints(Display *, Drawable d, GC gc, XPoint *points, int count, int mode)
{
    if (count <= 0 || !points)
        return 0; // a negative count draws nothing, as does none
    check_pixel(constant_function_pixel(gc, gc->gcv.foreground), gc->depth, gc->gcv.alpha_allowed_p);
    uint32_t argb = pixel_to_argb(gc->gcv.foreground, gc->depth);
    if (!draw_points_fast(d, gc, points, count, mode, argb)) {
        push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, true);
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.setPixel(0, 0, argb);
        for (const QPoint &p : absolute_points(points, count, mode))
            d->context->drawImage(QRectF(context_x(d, p.x()), context_y(d, p.y()) - 1, 1, 1), dot);
        pop_gc(d);
    }
    drawable_changed(d);
    return 0;
}

int XDrawLine(Display *dpy, Drawable d, GC gc, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2) {
        int w = gc->gcv.line_width, h = w / 2;
        if (w > 1 && gc->gcv.cap_style == CapRound && !gc->gcv.antialias_p) {
            SpanList dot; // a disc centred on the point, as X paints a round cap
            discSpans(x1, y1, w / 2.0, dot);
            paint_spans(dpy, d, gc, dot);
        } else if (w > 1 && gc->gcv.cap_style == CapRound)
            draw_arc(dpy, d, gc, x1 - h, y1 - h, unsigned(w), unsigned(w), 0, 23040, true);
        else
            draw_rect(dpy, d, gc, x1 - h, y1 - h, unsigned(w), unsigned(w), true, true);
        return 0;
    }
    if (draw_line_fast(d, gc, x1, y1, x2, y2)) {
        drawable_changed(d);
        return 0;
    }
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
