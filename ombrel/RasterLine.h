#pragma once

#include "ombrel/RasterTarget.h"

// Strokes the segment from (x1, y1) to (x2, y2), in device coordinates, as a band of the given width
// centred on it, antialiased by the area each pixel has inside the band. The band ends square across
// the segment at its end points (butt caps) or half a width beyond them (square caps). Meant for thin
// lines: the ends are blended over about one pixel, so widths much above 1 end softly.
void rasterStrokeSegment(const RasterTarget &target, double x1, double y1, double x2, double y2,
                                              double width, bool squareCaps);
