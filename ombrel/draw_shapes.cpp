// Arcs, and the rectangles the smoothed paths draw.
#include "ombrel/drawing_private.h"

#include "ombrel/RasterEllipse.h"

#include <cmath>
#include <cstdlib>

namespace {

// A whole antialiased ellipse, painted straight into the pixels.
bool fill_ellipse_fast(Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height, int angle2)
{
    // Only antialiased full ellipses take this path: |angle2| must be at least 23040, which is 360
    // degrees in the 64ths of a degree that X angles use, and each side must fit in 15 bits. Any
    // other arc returns false and is drawn by the path code instead.
    if (!gc->gcv.antialias_p || std::abs(angle2) < 23040 || width > 32767 || height > 32767)
        return false;
    int column, row;
    // direct_target gives nothing when the GC has a clip mask, the color is not opaque or the
    // frame is not on whole pixels. On success, column and row hold the drawable's X origin in
    // device pixels, so the ellipse box is offset by them.
    std::optional<RasterTarget> target = direct_target(d, gc, &column, &row);
    if (!target)
        return false;
    rasterFillEllipse(*target, column + x, row + y, int(width), int(height));
    // The damaged rectangle is one pixel larger than the ellipse's box on every side.
    d->context->addDamage(QRect(column + x - 1, row + y - 1, int(width) + 2, int(height) + 2));
    return true;
}

} // namespace

void draw_rect(Display *, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height,
               bool foreground_p, bool fill_p)
{
    GraphicsContext *context = d->context;
    // Context y grows upward, so the rectangle's lower edge is the X top edge converted, minus the
    // height. For example, with a frame of height 100 at origin 0, y 10 and height 20 give 90 - 20
    // = 70.
    QRectF rect(context_x(d, x), context_y(d, y) - height, width, height);
    // Without a gc nothing is pushed or popped, the fill uses the context's current fill color,
    // and an unfilled rectangle draws nothing.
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

void draw_arc(Display *, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height, int angle1,
              int angle2, bool fill_p)
{
    if (fill_p && fill_ellipse_fast(d, gc, x, y, width, height, angle2)) {
        drawable_changed(d);
        return;
    }
    // Converts from 64ths of a degree to radians: angle1 5760 is 90 degrees, or pi/2. The end
    // angle adds the extent, so a negative angle2 gives an end before the start.
    double start = angle1 / 64.0 * M_PI / 180, end = start + angle2 / 64.0 * M_PI / 180;
    // The center of the X bounding box in context coordinates: the box's bottom edge (context_y(y)
    // - height) plus half the height.
    double cx = context_x(d, x) + width / 2.0, cy = context_y(d, y) - height + height / 2.0;
    push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, fill_p);
    GraphicsContext *context = d->context;
    context->beginPath();
    // The arc is built on a unit circle scaled by the half-sizes, which turns it into the ellipse.
    // The saved transform is put back before the path is filled or stroked.
    QTransform saved = context->transform();
    context->translate(cx, cy);
    context->scale(width / 2.0, height / 2.0);
    // A filled arc starts at the center, so partial fills come out as pie slices.
    if (fill_p)
        context->moveTo(0, 0);
    // The last argument chooses the drawing direction from the sign of the extent.
    context->addArc(0, 0, 1, start, end, angle2 < 0);
    context->setTransform(saved);
    // Only a turn of 360 degrees or more is closed; a partial outline stays open.
    if (std::abs(angle2) >= 23040)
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
    // Each arc goes through draw_arc on its own, with its own push_color_gc and pop_gc.
    for (int i = 0; i < count; i++)
        draw_arc(dpy, d, gc, arcs[i].x, arcs[i].y, arcs[i].width, arcs[i].height, arcs[i].angle1, arcs[i].angle2,
                 false);
    return 0;
}

int XFillArcs(Display *dpy, Drawable d, GC gc, XArc *arcs, int count)
{
    if (count <= 0 || !arcs)
        return 0; // a negative count draws nothing, as does none
    for (int i = 0; i < count; i++)
        draw_arc(dpy, d, gc, arcs[i].x, arcs[i].y, arcs[i].width, arcs[i].height, arcs[i].angle1, arcs[i].angle2,
                 true);
    return 0;
}
