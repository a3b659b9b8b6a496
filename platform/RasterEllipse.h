#pragma once

#include "platform/PlatformExport.h"
#include "platform/RasterTarget.h"

// Fills the ellipse centred on (cx, cy) with radii rx and ry, in device coordinates, antialiased. Each
// pixel row is sampled along a few horizontal lines, each crossing the ellipse at its exact edges, so
// coverage is exact across a row and sampled down it. Pixels wholly inside are painted exactly.
DROWSEL_PLATFORM_API void rasterFillEllipse(const RasterTarget &target, double cx, double cy, double rx, double ry);
