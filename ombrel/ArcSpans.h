#pragma once

// The pixels an X server paints for arcs, as spans. Arcs are X's: a box [x, y, width, height] whose inscribed
// ellipse is the path, angles in 64ths of a degree measured on the circle before it is scaled to the box,
// counterclockwise from three o'clock; pixel centres lie on integer coordinates.

#include "ombrel/Spans.h"

// The spans one arc of a PolyFillArc fills, in arcMode (ArcChord or ArcPieSlice); each pixel once.
void fillArcSpans(const XArc &arc, int arcMode, SpanList &out);

// The points one zero-width arc lights, as the server steps along it, merged into runs along rows. A pixel
// the server lights twice (small arcs) appears twice, so functions such as GXxor see it as the server does.
void thinArcSpans(const XArc &arc, SpanList &out);

// The pixels a wide PolyArc request covers: the band lineWidth wide centred on each arc, capped at free ends
// in capStyle and joined where one arc ends at the point the next one starts, in joinStyle. Each pixel once.
void wideArcSpans(const XArc *arcs, int count, int lineWidth, int capStyle, int joinStyle, SpanList &out);

// The pixels whose centres lie in the disc of radius r about (cx, cy): round caps and joins.
void discSpans(double cx, double cy, double r, SpanList &out);
