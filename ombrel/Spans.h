#pragma once

// Spans are where X geometry meets the GC. Geometry code (points, lines, polygons, arcs, dashes) turns a
// request into the runs of pixels it covers, in the drawable's X coordinates (top-left origin, y down);
// paint_spans then applies what the GC says about those pixels (function, plane mask, fill style, clip).

#include <drowsel/ombrel.h>

#include <cstddef>
#include <vector>

struct OmbrelSpan {
    int y;
    int x;
    int width; // pixels x .. x + width - 1 of row y
};

class SpanList {
public:
    void add(int y, int x, int width)
    {
        if (width > 0) {
            // Field by field: a span built whole on the stack and copied in stalls on the copy.
            OmbrelSpan &s = m_spans.emplace_back();
            s.y = y;
            s.x = x;
            s.width = width;
        }
    }
    // Sorts by row, then x, and merges spans that overlap or touch: afterwards each pixel appears once,
    // as X requires for the pixels of one wide line, polygon or arc.
    void normalize();
    const std::vector<OmbrelSpan> &spans() const { return m_spans; }
    bool empty() const { return m_spans.empty(); }
    void clear() { m_spans.clear(); }
    void reserve(size_t n) { m_spans.reserve(n); }

private:
    std::vector<OmbrelSpan> m_spans;
};

// Which of the GC's pixels the spans are painted with: the foreground, or the background (the odd dashes
// of LineDoubleDash).
enum class SpanPixel { Foreground, Background };

// Paints spans into d under gc.
void paint_spans(Display *dpy, Drawable d, GC gc, const SpanList &spans, SpanPixel which = SpanPixel::Foreground);
