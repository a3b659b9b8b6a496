// XDrawPoint(s): single pixels in the foreground (whatever the fill style) under the GC, each point painted as
// often as it is listed.
#include "ombrel/GCPainter.h"

int XDrawPoint(Display *dpy, Drawable d, GC gc, int x, int y)
{
    XPoint p{short(x), short(y)};
    return XDrawPoints(dpy, d, gc, &p, 1, CoordModeOrigin);
}

int XDrawPoints(Display *, Drawable d, GC gc, XPoint *points, int count, int mode)
{
    if (count <= 0 || !points)
        return 0; // a negative count draws nothing, as does none
    if (mode != CoordModeOrigin && mode != CoordModePrevious)
        drowsel_fatal("XDrawPoints: %d is not a coordinate mode", mode);
    GCPainter painter(d, gc);
    if (painter.paintsNothing())
        return 0;
    const PixelFunction &f = painter.function();
    const uint32_t source = painter.sourceOf(gc->gcv.foreground);
    int x = 0, y = 0;
    for (int i = 0; i < count; i++) {
        // Coordinates are 16-bit on the wire: relative ones wrap as X's do.
        x = mode == CoordModePrevious && i > 0 ? short(x + points[i].x) : points[i].x;
        y = mode == CoordModePrevious && i > 0 ? short(y + points[i].y) : points[i].y;
        painter.forEachVisible(y, x, 1, [&](uint32_t *row, int x0, int) { row[x0] = f.apply(row[x0], source); });
    }
    return 0;
}
