#include "platform/RasterLine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int floorInt(double v)
{
    int i = int(v);
    return i > v ? i - 1 : i;
}

int ceilInt(double v)
{
    int i = int(v);
    return i < v ? i + 1 : i;
}

float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// How much of the band covers the pixels of one run along a surface row, the k-th pixel of the run
// being described by affine functions of k. Along the band's minor axis the band spans
// [low, low + thickness] and the pixel [cell, cell + 1]; t is the pixel centre's position along the
// segment, which weights the pixels that the square ends cut.
struct RunCoverage {
    float low, lowStep;
    float thickness;
    float cell, cellStep;
    float t, tStep;
    float length;

    float at(int k) const
    {
        const float bandLow = low + lowStep * float(k), pixelLow = cell + cellStep * float(k);
        const float across = std::min(bandLow + thickness, pixelLow + 1) - std::max(bandLow, pixelLow);
        const float along = t + tStep * float(k);
        return std::max(across, 0.0f) * clamp01(along + 0.5f) * clamp01(length - along + 0.5f);
    }
};

// Paints columns [from, to) of row y, already clipped to the surface, four at a time where it can.
// Columns [innerFrom, innerTo) lie wholly between the square ends.
void paintRun(const RasterTarget &target, int y, int from, int to, const RunCoverage &c, int innerFrom = 0,
              int innerTo = 0)
{
    uint32_t *line = target.row(y);
    int x = from;
#if defined(__SSE2__)
    const __m128 steps = _mm_setr_ps(0, 1, 2, 3);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f);
    const __m128 thickness = _mm_set1_ps(c.thickness), length = _mm_set1_ps(c.length);
    for (; x + 4 <= target.width && x < to; x += 4) {
        const __m128 k = _mm_add_ps(_mm_set1_ps(float(x - from)), steps);
        const __m128 bandLow = _mm_add_ps(_mm_set1_ps(c.low), _mm_mul_ps(_mm_set1_ps(c.lowStep), k));
        const __m128 pixelLow = _mm_add_ps(_mm_set1_ps(c.cell), _mm_mul_ps(_mm_set1_ps(c.cellStep), k));
        __m128 across = _mm_sub_ps(_mm_min_ps(_mm_add_ps(bandLow, thickness), _mm_add_ps(pixelLow, one)),
                                   _mm_max_ps(bandLow, pixelLow));
        across = _mm_max_ps(across, zero);
        if (x < innerFrom || x + 4 > innerTo) {
            const __m128 along = _mm_add_ps(_mm_set1_ps(c.t), _mm_mul_ps(_mm_set1_ps(c.tStep), k));
            const __m128 start = _mm_min_ps(_mm_max_ps(_mm_add_ps(along, half), zero), one);
            const __m128 end = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_add_ps(length, half), along), zero), one);
            across = _mm_mul_ps(_mm_mul_ps(across, start), end);
        }
        target.coverFour(line + x, RasterTarget::weightsOf(across));
    }
#endif
    for (; x < to; x++)
        target.cover(line + x, int(c.at(x - from) * 256 + 0.5f));
}

// The segment from (a1, b1) to (a2, b2) with a1 < a2 and |b2 - b1| <= a2 - a1, where a is the major axis;
// pixels are sampled on the centre lines of the major axis' pixel columns, where the band's extent is
// exact wherever its edges stay within one pixel across the column.
struct Segment {
    double a1, b1, a2, b2;
    double length, ua, ub, slope;
    double half; // half the band's extent along the minor axis

    Segment(double a1, double b1, double a2, double b2, double width) : a1(a1), b1(b1), a2(a2), b2(b2)
    {
        const double da = a2 - a1, db = b2 - b1;
        length = std::sqrt(da * da + db * db);
        ua = da / length, ub = db / length;
        slope = db / da;
        half = 0.5 * width / ua;
    }
    // Where the band's centre crosses the centre line of major pixel column i.
    double centreAt(int i) const { return b1 + (i + 0.5 - a1) * slope; }
    // Position along the segment of pixel centre (i + 1/2, j + 1/2) in (major, minor) terms.
    double along(int i, int j) const { return (i + 0.5 - a1) * ua + (j + 0.5 - b1) * ub; }
};

RunCoverage runCoverage(const Segment &s, double low, double lowStep, double cell, double cellStep, double t,
                        double tStep)
{
    RunCoverage c;
    c.low = float(low), c.lowStep = float(lowStep);
    c.thickness = float(2 * s.half);
    c.cell = float(cell), c.cellStep = float(cellStep);
    c.t = float(t), c.tStep = float(tStep);
    c.length = float(s.length);
    return c;
}

// The major positions whose pixels all lie at least half a pixel inside both ends, where the square
// ends need not be weighed.
void innerRange(const Segment &s, int *from, int *to)
{
    const double margin = s.ua * (0.5 + (s.half + 0.5) * std::fabs(s.ub));
    *from = ceilInt(s.a1 + margin - 0.5);
    *to = floorInt(s.a2 - margin - 0.5) + 1;
}

// A mostly horizontal segment: a = x, b = y. Row by row, each row's run of pixels painted at once.
void strokeShallow(const RasterTarget &target, const Segment &s, int first, int last)
{
    const double top = std::min(s.centreAt(first), s.centreAt(last - 1)) - s.half;
    const double bottom = std::max(s.centreAt(first), s.centreAt(last - 1)) + s.half;
    const int rowFrom = std::max(floorInt(top), 0), rowTo = std::min(ceilInt(bottom), target.height);
    int innerFrom, innerTo;
    innerRange(s, &innerFrom, &innerTo);
    const double inverse = s.slope != 0 ? 1 / s.slope : 0;
    for (int y = rowFrom; y < rowTo; y++) {
        int from = first, to = last;
        if (s.slope != 0) {
            // Columns whose centre line meets the band within this row.
            const double enter = s.a1 + (y - s.half - s.b1) * inverse - 0.5;
            const double leave = s.a1 + (y + 1 + s.half - s.b1) * inverse - 0.5;
            from = std::max(from, floorInt(std::min(enter, leave)));
            to = std::min(to, ceilInt(std::max(enter, leave)));
        }
        if (from >= to)
            continue;
        const RunCoverage c = runCoverage(s, s.centreAt(from) - s.half, s.slope, y, 0, s.along(from, y), s.ua);
        paintRun(target, y, from, to, c, innerFrom, innerTo);
    }
}

// A mostly vertical segment: a = y, b = x. Each row holds at most three touched pixels.
void strokeSteep(const RasterTarget &target, const Segment &s, int first, int last)
{
    int innerFrom, innerTo;
    innerRange(s, &innerFrom, &innerTo);
    innerFrom = std::max(innerFrom, first), innerTo = std::min(innerTo, last);
    auto edgeRow = [&](int y) {
        const double centre = s.centreAt(y);
        const int from = std::max(floorInt(centre - s.half), 0);
        const int to = std::min(ceilInt(centre + s.half), target.width);
        if (from < to)
            paintRun(target, y, from, to, runCoverage(s, centre - s.half, 0, from, 1, s.along(y, from), s.ub));
    };
    for (int y = first; y < std::min(innerFrom, last); y++)
        edgeRow(y);
#if defined(__SSE2__)
    // Inside, four pixels from the band's first one, each row a step further along the slope.
    const __m128 thickness = _mm_set1_ps(float(2 * s.half)), one = _mm_set1_ps(1), zero = _mm_setzero_ps();
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    const double low0 = s.centreAt(0) - s.half;
    int y = innerFrom;
    for (; y < innerTo; y++) {
        const float low = float(low0 + y * s.slope);
        const int x = floorInt(low);
        if (x < 0 || x + 4 > target.width) {
            edgeRow(y);
            continue;
        }
        const __m128 bandLow = _mm_set1_ps(low);
        const __m128 pixelLow = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), steps));
        __m128 across = _mm_sub_ps(_mm_min_ps(_mm_add_ps(bandLow, thickness), _mm_add_ps(pixelLow, one)),
                                   _mm_max_ps(bandLow, pixelLow));
        target.coverFour(target.row(y) + x, RasterTarget::weightsOf(_mm_max_ps(across, zero)));
    }
#else
    int y = innerFrom;
    for (; y < innerTo; y++)
        edgeRow(y);
#endif
    for (y = std::max(innerTo, innerFrom); y < last; y++)
        edgeRow(y);
}

} // namespace

void rasterStrokeSegment(const RasterTarget &target, double x1, double y1, double x2, double y2, double width,
                         bool squareCaps)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0 || width <= 0)
        return;
    if (squareCaps) {
        const double ex = 0.5 * width * dx / length, ey = 0.5 * width * dy / length;
        x1 -= ex, y1 -= ey, x2 += ex, y2 += ey;
    }
    const bool steep = std::fabs(dy) > std::fabs(dx);
    if (steep ? dy < 0 : dx < 0)
        std::swap(x1, x2), std::swap(y1, y2);
    const Segment s = steep ? Segment(y1, x1, y2, x2, width) : Segment(x1, y1, x2, y2, width);
    // The square ends reach past the end points by this much along the major axis.
    const double spill = 0.5 * width * std::fabs(s.ub);
    const int first = std::max(floorInt(s.a1 - spill), 0);
    const int last = std::min(ceilInt(s.a2 + spill), steep ? target.height : target.width);
    if (first >= last)
        return;
    steep ? strokeSteep(target, s, first, last) : strokeShallow(target, s, first, last);
}
