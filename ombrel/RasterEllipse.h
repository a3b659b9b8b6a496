#pragma once

#include "ombrel/RasterTarget.h"

// Fills, antialiased, the ellipse of an X arc's box at (left, top), width x height: centred on pixel centres
// as X centres it, so it reaches half a pixel past the box's right and bottom edges. Pixels wholly inside are painted exactly; edge pixels by their sampled coverage.
void rasterFillEllipse(const RasterTarget &target, int left, int top, int width, int height);
