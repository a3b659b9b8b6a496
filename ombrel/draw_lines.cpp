// Lines, segments and polygons.
#include "ombrel/drawing_private.h"

#include "ombrel/PolygonSpans.h"
#include "ombrel/RasterLine.h"
#include "ombrel/Spans.h"
#include "ombrel/WideLine.h"

#include <algorithm>
#include <vector>

namespace {

// X's pixel centres, in the drawable's context: pixel (x, y) is centred half a pixel in from its corner.
double centre_x(Drawable d, int x) { return context_x(d, x + 0.5); }
double centre_y(Drawable d, int y) { return context_y(d, y + 0.5); }

// A thin smoothed line without round caps, painted straight into the pixels.
bool draw_line_fast(Drawable d, GC gc, int x1, int y1, int x2, int y2)
{
    const XGCValues &gcv = gc->gcv;
    if (gcv.line_width > 1 || gcv.cap_style == CapRound)
        return false;
    int column, row;
    std::optional<RasterTarget> target = direct_target(d, gc, &column, &row);
    if (!target)
        return false;
    rasterStrokeSegment(*target, column + x1 + 0.5, row + y1 + 0.5, column + x2 + 0.5, row + y2 + 0.5, 1,
                        gcv.cap_style == CapProjecting);
    // The band, its caps and their soft ends stay within two pixels of the end points.
    d->context->addDamage(QRect(QPoint(column + std::min(x1, x2), row + std::min(y1, y2)),
                                QPoint(column + std::max(x1, x2), row + std::max(y1, y2)))
                              .adjusted(-2, -2, 2, 2));
    return true;
}

// A smoothed path through the pixel centres of the points, stroked under the GC's line attributes.
void stroke_smoothed(Drawable d, GC gc, const std::vector<LinePoint> &points, bool closed)
{
    push_color_gc(d, gc, gc->gcv.foreground, true, false);
    GraphicsContext *context = d->context;
    set_line_mode(context, &gc->gcv);
    context->beginPath();
    for (size_t i = 0; i < points.size(); i++) {
        double x = centre_x(d, points[i].x), y = centre_y(d, points[i].y);
        i == 0 ? context->moveTo(x, y) : context->lineTo(x, y);
    }
    if (closed)
        context->closePath();
    context->strokePath();
    pop_gc(d);
}

// The pixels generators may produce: the drawable's own.
SpanClip drawable_clip(Drawable d)
{
    return {0, 0, int(d->frame.size.width), int(d->frame.size.height)};
}

// The pixels of one line request, gathered as X paints them and painted under the GC.
class LineRequest {
public:
    LineRequest(Display *dpy, Drawable d, GC gc)
        : m_dpy(dpy), m_d(d), m_gc(gc), m_clip(drawable_clip(d)),
          m_style{gc->gcv.line_width, gc->gcv.cap_style, gc->gcv.join_style,
                  gc->gcv.line_width == 1 && function_repaints_alike(gc->gcv.function)},
          m_on(scratch(0)), m_off(scratch(1))
    {
        if (gc->gcv.line_style != LineSolid) {
            m_pattern.dashes = gc_dashes(gc);
            m_pattern.offset = gc->gcv.dash_offset;
            m_pattern.doubleDash = gc->gcv.line_style == LineDoubleDash;
            m_dash = &m_pattern;
        }
        m_out.on = &m_on;
        m_out.dash = m_dash;
        m_easy = function_repaints_alike(gc->gcv.function);
        if (m_dash && m_dash->doubleDash) {
            m_out.off = &m_off;
            // Zero-width double dashes are painted segment by segment, in the order the server paints them.
            if (m_style.width == 0)
                m_out.flush = [this] { paint(); };
        }
    }
    ~LineRequest() { paint(); }

    // One connected line (absolute points).
    void polyline(const LinePoint *points, int count)
    {
        if (m_style.width == 0) {
            zeroWidthPolyline(m_out, m_clip, points, count, m_style.cap == CapNotLast);
            return;
        }
        // Within one line each pixel is painted once; separate lines may paint a pixel again.
        if (!m_out.off) {
            wideLineSpans(m_out, m_clip, m_style, points, count);
            return;
        }
        // Double dashes: where the server need not keep each pixel to once (a function that repaints alike, or
        // a lone segment without round caps) it paints each dash as it draws it, so a later dash covers an
        // earlier one; otherwise it paints a line's odd dashes, then its even ones.
        const bool inOrder = m_easy || (count < 3 && m_style.cap != CapRound);
        m_oddFirst = !inOrder;
        LineSpans out = m_out;
        if (inOrder)
            out.flush = [this] { paint(); };
        wideLineSpans(out, m_clip, m_style, points, count);
        paint();
    }
    void segment(int x1, int y1, int x2, int y2)
    {
        if (m_style.width == 0) {
            zeroWidthSegment(m_out, m_clip, x1, y1, x2, y2, m_style.cap != CapNotLast, m_dash ? m_dash->offset : 0);
            if (m_out.flush)
                m_out.flush();
            return;
        }
        const LinePoint ends[2] = {{x1, y1}, {x2, y2}};
        polyline(ends, 2);
    }

private:
    // The lists of the request being drawn, kept from one request to the next with their memory.
    static SpanList &scratch(int which)
    {
        thread_local SpanList lists[2];
        lists[which].clear();
        return lists[which];
    }
    void paint()
    {
        if (m_oddFirst)
            paint_spans(m_dpy, m_d, m_gc, m_off, SpanPixel::Background);
        paint_spans(m_dpy, m_d, m_gc, m_on, SpanPixel::Foreground);
        if (!m_oddFirst)
            paint_spans(m_dpy, m_d, m_gc, m_off, SpanPixel::Background);
        m_on.clear();
        m_off.clear();
    }

    Display *m_dpy;
    Drawable m_d;
    GC m_gc;
    SpanClip m_clip;
    DashPattern m_pattern;
    const DashPattern *m_dash = nullptr; // null for LineSolid
    bool m_easy = true;      // the GC's function repaints a pixel alike
    bool m_oddFirst = false; // double dashes: the odd ones are painted before the even ones
    WideLineStyle m_style;
    SpanList &m_on, &m_off;
    LineSpans m_out;
};

std::vector<LinePoint> line_points(const XPoint *points, int count, int mode)
{
    std::vector<LinePoint> result;
    result.reserve(size_t(count));
    for (int i = 0; i < count; i++) {
        LinePoint p{points[i].x, points[i].y};
        if (mode == CoordModePrevious && i > 0)
            p.x += result.back().x, p.y += result.back().y;
        result.push_back(p);
    }
    return result;
}

} // namespace

int XDrawLine(Display *dpy, Drawable d, GC gc, int x1, int y1, int x2, int y2)
{
    XSegment segment{short(x1), short(y1), short(x2), short(y2)};
    return XDrawSegments(dpy, d, gc, &segment, 1);
}

int XDrawLines(Display *dpy, Drawable d, GC gc, XPoint *points, int count, int mode)
{
    if (count <= 0 || !points)
        return 0; // a negative count draws nothing, as does none
    std::vector<LinePoint> path = line_points(points, count, mode);
    if (gc->gcv.antialias_p) {
        const bool closed = path.size() > 2 && path.back() == path.front();
        if (closed)
            path.pop_back();
        stroke_smoothed(d, gc, path, closed);
    } else {
        LineRequest(dpy, d, gc).polyline(path.data(), int(path.size()));
    }
    drawable_changed(d);
    return 0;
}

int XDrawSegments(Display *dpy, Drawable d, GC gc, XSegment *segments, int count)
{
    if (count <= 0 || !segments)
        return 0; // a negative count draws nothing, as does none
    if (gc->gcv.antialias_p) {
        for (int i = 0; i < count; i++) {
            const XSegment &s = segments[i];
            if (!draw_line_fast(d, gc, s.x1, s.y1, s.x2, s.y2))
                stroke_smoothed(d, gc, {{s.x1, s.y1}, {s.x2, s.y2}}, false);
        }
    } else {
        LineRequest request(dpy, d, gc);
        for (int i = 0; i < count; i++)
            request.segment(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
    }
    drawable_changed(d);
    return 0;
}

int XFillPolygon(Display *dpy, Drawable d, GC gc, XPoint *points, int count, int, int mode)
{
    if (count <= 0 || !points)
        return 0; // a negative count draws nothing, as does none
    std::vector<LinePoint> path = line_points(points, count, mode);
    if (gc->gcv.antialias_p) {
        push_color_gc(d, gc, gc->gcv.foreground, true, true);
        GraphicsContext *context = d->context;
        context->beginPath();
        for (size_t i = 0; i < path.size(); i++) {
            // Filled X shapes cover the pixels whose centres are inside: the outline lies on pixel centres.
            double x = centre_x(d, path[i].x), y = centre_y(d, path[i].y);
            i == 0 ? context->moveTo(x, y) : context->lineTo(x, y);
        }
        context->closePath();
        context->fillPath(gc->gcv.fill_rule == EvenOddRule ? GraphicsContext::FillRule::EvenOdd
                                                           : GraphicsContext::FillRule::Winding);
        pop_gc(d);
    } else {
        // Convex, Nonconvex and Complex shapes only tell the server which algorithm may do; the pixels are the same.
        SpanList spans;
        fillPolygonSpans(spans, drawable_clip(d), path.data(), int(path.size()), gc->gcv.fill_rule == WindingRule);
        paint_spans(dpy, d, gc, spans);
    }
    drawable_changed(d);
    return 0;
}
