#include "ombrel/RasterEllipse.h"

#include "platform/RasterBlend.h"
#include "ombrel/RasterEllipseMask.h"

#include <algorithm>

namespace {

using RasterBlend::Mode;

// Paints weights[0, count) over pixels [x, x + count) of row y, clipped to the surface. The weights
// array is padded with zeros to a multiple of four.
void coverRun(const RasterTarget &target, int y, int x, int count, const uint16_t *weights)
{
    uint32_t *line = target.row(y);
    int k = 0;
    if (x < 0) {
        k = -x;
        if (k >= count)
            return;
    }
#if defined(__SSE2__)
    const int padded = (count + 3) & ~3;
    for (; k + 4 <= padded && x + k + 4 <= target.width; k += 4)
        target.coverFour(line + x + k, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weights + k)));
#endif
    for (; k < count && x + k < target.width; k++)
        target.cover(line + x + k, weights[k]);
}

// Any placement: every run clipped to the surface.
void paintClipped(const RasterTarget &target, const EllipseMask &mask, int left, int top, int rowFrom, int rowTo)
{
    for (int r = rowFrom; r < rowTo; r++) {
        const EllipseMask::Row &row = mask.row(r);
        const int y = top + r;
        if (row.edgeCount)
            coverRun(target, y, left + row.edgeStart, row.edgeCount, mask.weights(row));
        const int solidFrom = std::max(left + row.solidStart, 0);
        const int solidTo = std::min(left + row.solidStart + row.solidCount, target.width);
        target.fill(y, solidFrom, solidTo - solidFrom);
        if (row.mirrored) {
            // The right edge mirrors the left one.
            const int mirrored = mask.width() - row.edgeStart - row.edgeCount;
            coverRun(target, y, left + mirrored, row.edgeCount, mask.mirroredWeights(row));
        }
    }
}

#if defined(__SSE2__)
// A weighted run whose padding to four pixels lies on the surface. Inlined: runs are a few pixels long,
// so a call per run would cost about as much as the run.
template <Mode M>
__attribute__((always_inline)) inline void coverPadded(uint32_t *pixels, const uint16_t *weights, int count,
                                                       __m128i color)
{
    for (int k = 0; k < count; k += 4) {
        __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weights + k));
        w = _mm_unpacklo_epi16(w, w);
        auto *four = reinterpret_cast<__m128i *>(pixels + k);
        _mm_storeu_si128(four, RasterBlend::coverFour<M>(_mm_loadu_si128(four), color, _mm_unpacklo_epi32(w, w),
                                                         _mm_unpackhi_epi32(w, w)));
    }
}

// A run of fully covered pixels; nothing beyond it is touched.
template <Mode M>
void fillSolid(uint32_t *pixels, int count, uint32_t argb, __m128i color)
{
    int k = 0;
    if constexpr (M == Mode::Normal) {
        if (count >= 4) {
            for (; k + 8 < count; k += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + k), color);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + k + 4), color);
            }
            if (k + 4 < count)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + k), color);
            // The last four end the run exactly, overlapping pixels already painted.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + count - 4), color);
            return;
        }
    } else {
        for (; k + 4 <= count; k += 4) {
            auto *four = reinterpret_cast<__m128i *>(pixels + k);
            _mm_storeu_si128(four, RasterBlend::paintedFour<M>(_mm_loadu_si128(four), color));
        }
    }
    for (; k < count; k++)
        pixels[k] = RasterBlend::painted<M>(pixels[k], argb);
}

// The box, with three pixels to spare on its right for the padded runs, lies across the surface: each
// row is painted in one pass, left edge, solid middle, right edge.
template <Mode M>
void paintInside(const RasterTarget &target, const EllipseMask &mask, int left, int top, int rowFrom, int rowTo)
{
    const __m128i color = _mm_set1_epi32(int(target.argb));
    uint32_t *line = target.row(top + rowFrom) + left;
    for (int r = rowFrom; r < rowTo; r++, line += target.stride) {
        const EllipseMask::Row &row = mask.row(r);
        coverPadded<M>(line + row.edgeStart, mask.weights(row), row.edgeCount, color);
        fillSolid<M>(line + row.solidStart, row.solidCount, target.argb, color);
        if (row.mirrored)
            coverPadded<M>(line + mask.width() - row.edgeStart - row.edgeCount, mask.mirroredWeights(row),
                           row.edgeCount, color);
    }
}
#endif

} // namespace

void rasterFillEllipse(const RasterTarget &target, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const EllipseMask &mask = EllipseMask::cached(width, height);
    width = mask.width(), height = mask.height();
    if (left >= target.width || top >= target.height || left + width <= 0 || top + height <= 0)
        return;
    const int rowFrom = std::max(0, -top), rowTo = std::min(height, target.height - top);
#if defined(__SSE2__)
    if (left >= 0 && left + width + 3 <= target.width) {
        RasterBlend::withMode(target.mode, [&](auto mode) {
            paintInside<decltype(mode)::value>(target, mask, left, top, rowFrom, rowTo);
        });
        return;
    }
#endif
    paintClipped(target, mask, left, top, rowFrom, rowTo);
}
