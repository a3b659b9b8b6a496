#pragma once

#include "platform/PlatformExport.h"
#include "ombrel/RasterTarget.h"

// Fills the ellipse inscribed in the box of whole device pixels at (left, top), width x height,
// antialiased. Pixels wholly inside are painted exactly; edge pixels by their sampled coverage.
DROWSEL_PLATFORM_API void rasterFillEllipse(const RasterTarget &target, int left, int top, int width, int height);
