#pragma once

#include "platform/GraphicsContext.h"
#include "platform/RasterBlend.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the coverage rasterizers paint: the device pixels of a context (top-left origin, y down), one
// opaque color and a blend mode. Pixel (i, j) is the unit square [i, i + 1] x [j, j + 1]. Coverage
// weights are in 256ths of a pixel; a covered pixel moves from its value towards the painted one (the
// color, blended with the pixel under the mode) by its weight.
struct RasterTarget {
    uint32_t *bits;
    qsizetype stride; // in pixels
    int width;
    int height;
    uint32_t argb;
    GraphicsContext::BlendMode mode;

    RasterTarget(GraphicsContext *context, uint32_t color, GraphicsContext::BlendMode blend)
        : bits(reinterpret_cast<uint32_t *>(context->pixels())), stride(context->bytesPerLine() / 4), width(context->width()),
          height(context->height()), argb(color | 0xff000000u), mode(blend)
    {
    }

    uint32_t *row(int y) const { return bits + y * stride; }

    // One pixel known to lie on the surface.
    void cover(uint32_t *pixel, int weight) const
    {
        if (weight <= 0)
            return;
        uint32_t painted =
            mode == GraphicsContext::BlendMode::Normal ? argb : GraphicsContext::blendPixel(*pixel, argb, mode);
        *pixel = weight >= 256 ? painted : mix(*pixel, painted, uint32_t(weight));
    }
    // A run of fully covered pixels of row y, already clipped to the surface.
    void fill(int y, int x, int count) const
    {
        if (count > 0)
            GraphicsContext::fillRow(row(y) + x, count, argb, mode);
    }

    // dst moved towards src by weight / 256; the result is opaque.
    static uint32_t mix(uint32_t dst, uint32_t src, uint32_t weight) { return RasterBlend::mix(dst, src, weight); }

#if defined(__SSE2__)
    // Four neighbouring pixels on the surface, weighted by the four 16-bit weights in the low half of
    // weights.
    void coverFour(uint32_t *pixels, __m128i weights) const
    {
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels));
        const __m128i color = _mm_set1_epi32(int(argb));
        // Each pixel's weight on all four of its channels.
        const __m128i w = _mm_unpacklo_epi16(weights, weights);
        const __m128i low = _mm_unpacklo_epi32(w, w), high = _mm_unpackhi_epi32(w, w);
        __m128i result = dst;
        RasterBlend::withMode(mode, [&](auto blend) {
            result = RasterBlend::coverFour<decltype(blend)::value>(dst, color, low, high);
        });
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels), _mm_or_si128(result, _mm_set1_epi32(int(0xff000000u))));
    }
    // Four coverages in [0, 1] as the weights coverFour takes.
    static __m128i weightsOf(__m128 coverage)
    {
        __m128i w = _mm_cvtps_epi32(_mm_mul_ps(coverage, _mm_set1_ps(256.0f)));
        return _mm_packs_epi32(w, w);
    }
#endif
};
