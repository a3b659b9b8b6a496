#pragma once

// Zero-width lines as the X server draws them: Bresenham steps along the major axis with the server's
// choice of pixel where the line passes exactly between two, clipped without moving a pixel.

#include "ombrel/DashSpans.h"
#include "ombrel/Spans.h"

#include <functional>

// The pixels a generator may produce: columns left .. right - 1, rows top .. bottom - 1.
struct SpanClip {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct LinePoint {
    int x, y;
    bool operator==(const LinePoint &o) const { return x == o.x && y == o.y; }
    bool operator!=(const LinePoint &o) const { return !(*this == o); }
};

// Where a line's pixels go: on receives the pixels of a solid line or the even dashes; with a dash
// pattern, off receives the odd dashes of LineDoubleDash (null otherwise). When set, flush is called
// after each segment of a zero-width line, to paint the two lists in the order the server paints them.
struct LineSpans {
    SpanList *on;
    SpanList *off = nullptr;
    const DashPattern *dash = nullptr;
    std::function<void()> flush;
};

// The segment from (x1, y1) to (x2, y2); its last pixel only when drawLast. dashPosition is the dash
// pattern's position at the first pixel. Returns how many pixels the segment steps through (the next
// segment's dash position is dashPosition plus that).
long zeroWidthSegment(const LineSpans &out, const SpanClip &clip, int x1, int y1, int x2, int y2, bool drawLast,
                      long dashPosition);

// A connected zero-width line through points (absolute): each joint once, the last point unless
// capNotLast (or, solid, when it closes the figure), one dash pattern along the whole line.
void zeroWidthPolyline(const LineSpans &out, const SpanClip &clip, const LinePoint *points, int count, bool capNotLast);
