#pragma once

// Filled polygons as X defines them: the pixels whose centres lie inside the path, a centre on the
// path counting as inside when the interior is immediately to its right (below it, on a horizontal
// edge). Pixel centres sit at integer coordinates.

#include "ombrel/ZeroWidthLine.h"

struct PathPoint {
    double x, y;
};

// The polygon through the points (absolute), closed from the last back to the first; winding selects
// WindingRule over EvenOddRule. Each pixel once.
void fillPolygonSpans(SpanList &out, const SpanClip &clip, const LinePoint *points, int count, bool winding);
// The same for a path of points anywhere, such as the outline of a wide line.
void fillPathSpans(SpanList &out, const SpanClip &clip, const PathPoint *points, int count, bool winding);
// A convex polygon with points anywhere (the pieces of wide lines): the same pixels, found faster.
void fillConvexSpans(SpanList &out, const SpanClip &clip, const PathPoint *points, int count);
