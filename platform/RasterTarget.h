#pragma once

#include "platform/GraphicsContext.h"

#include <cstdint>

// Where the coverage rasterizers paint: the device pixels of a context (top-left origin, y down), one
// opaque color and a blend mode. Pixel (i, j) is the unit square [i, i + 1] x [j, j + 1]; nothing outside
// the surface is touched. Coverage is in 256ths of a pixel.
struct RasterTarget {
    uint32_t *bits;
    qsizetype stride; // in pixels
    int width;
    int height;
    uint32_t argb;
    GraphicsContext::BlendMode mode;

    RasterTarget(GraphicsContext *cgc, uint32_t color, GraphicsContext::BlendMode blend)
        : bits(reinterpret_cast<uint32_t *>(cgc->pixels())), stride(cgc->bytesPerLine() / 4), width(cgc->width()),
          height(cgc->height()), argb(color | 0xff000000u), mode(blend)
    {
    }

    uint32_t *row(int y) const { return bits + y * stride; }

    // Paints a pixel known to lie on the surface, covered by coverage / 256 of its area.
    void cover(uint32_t *pixel, int coverage) const
    {
        if (coverage <= 0)
            return;
        uint32_t painted = mode == GraphicsContext::BlendMode::Normal
                               ? argb
                               : GraphicsContext::blendPixel(*pixel, argb, mode);
        *pixel = coverage >= 256 ? painted : mix(*pixel, painted, uint32_t(coverage));
    }
    void cover(int x, int y, int coverage) const
    {
        if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height))
            cover(row(y) + x, coverage);
    }
    // A run of fully covered pixels of row y, already clipped to the surface.
    void fill(int y, int x, int count) const
    {
        if (count > 0)
            GraphicsContext::fillRow(row(y) + x, count, argb, mode);
    }

    // dst moved towards src by weight / 256, two channels at a time; the result is opaque.
    static uint32_t mix(uint32_t dst, uint32_t src, uint32_t weight)
    {
        uint32_t keep = 256 - weight;
        uint32_t rb = (((dst & 0xff00ffu) * keep + (src & 0xff00ffu) * weight) >> 8) & 0xff00ffu;
        uint32_t g = (((dst & 0xff00u) * keep + (src & 0xff00u) * weight) >> 8) & 0xff00u;
        return 0xff000000u | rb | g;
    }
};
