#pragma once

#include "ombrel/RasterTarget.h"

// Fills the ellipse inscribed in the box of whole device pixels at (left, top), width x height,
// antialiased. Pixels wholly inside are painted exactly; edge pixels by their sampled coverage.
void rasterFillEllipse(const RasterTarget &target, int left, int top, int width, int height);
