/*
 * Fills an ellipse whose box is given in whole device pixels, painting from a mask obtained for
 * the box's size. Each mask row holds a left edge run of partial weights, a solid run painted at
 * full coverage and, when mirrored, a matching right edge run. paintMask clips the rows and the
 * solid run to the surface, and coverRun clips each edge run at the surface's left and right
 * sides.
 */
#include "platform/RasterEllipse.h"

#include "platform/RasterEllipseMask.h"

#include <algorithm>

namespace {

// Paints weights[0, count) over pixels [x, x + count) of row y, clipped to the surface. The weights
// array is padded with zeros to a multiple of four.
void coverRun(const RasterTarget &target, int y, int x, int count, const uint16_t *weights)
{
    uint32_t *line = target.row(y);
    int k = 0;
    if (x < 0) {
        // Skips the weights of pixels left of the surface: x = -2 starts at weight 2, and a run
        // wholly off the left side paints nothing.
        k = -x;
        if (k >= count)
            return;
    }
#if defined(__SSE2__)
    const int padded = (count + 3) & ~3;
    // A last group may reach into the zero padding past count; a group that would cross the right
    // side falls to the per-pixel loop.
    for (; k + 4 <= padded && x + k + 4 <= target.width; k += 4)
        target.coverFour(line + x + k, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weights + k)));
#endif
    for (; k < count && x + k < target.width; k++)
        target.cover(line + x + k, weights[k]);
}

void paintMask(const RasterTarget &target, const EllipseMask &mask, int left, int top)
{
    // Only mask rows landing on the surface are walked: top = -3 starts at mask row 3.
    const int rowFrom = std::max(0, -top), rowTo = std::min(mask.height(), target.height - top);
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

} // namespace

void rasterFillEllipse(const RasterTarget &target, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0 || left >= target.width || top >= target.height || left + width <= 0 ||
        top + height <= 0)
        return;
    paintMask(target, EllipseMask::cached(width, height), left, top);
}
