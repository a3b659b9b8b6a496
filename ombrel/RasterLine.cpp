#include "ombrel/RasterLine.h"

#include "platform/RasterBlend.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using RasterBlend::Mode;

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

double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The segment from (a1, b1) to (a2, b2) with a1 < a2 and |b2 - b1| <= a2 - a1, where a is the major axis.
// Pixels are sampled on the centre lines of the major axis' pixel columns, where the band's extent
// across is exact wherever its edges stay within one pixel across the column.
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

// The surface seen along the segment's axes: pixel (major i, minor j).
struct Axes {
    uint32_t *origin;
    qsizetype majorStep, minorStep;
    int majorSize, minorSize;

    uint32_t *at(int i, int j) const { return origin + i * majorStep + j * minorStep; }
};

// One major position with every pixel weighed exactly: across the band, and along it where the ends
// cut. Used at the ends, at the surface's edges and for thick bands.
template <Mode M>
void paintStep(const Segment &s, const Axes &axes, uint32_t argb, int i)
{
    const double low = s.centreAt(i) - s.half, high = low + 2 * s.half;
    const int from = std::max(floorInt(low), 0), to = std::min(ceilInt(high), axes.minorSize);
    for (int j = from; j < to; j++) {
        const double across = std::min(high, j + 1.0) - std::max(low, double(j));
        if (across <= 0)
            continue;
        const double along = s.along(i, j);
        const double weight = across * clamp01(along + 0.5) * clamp01(s.length - along + 0.5);
        const int w = int(weight * 256 + 0.5);
        if (w > 0)
            RasterBlend::cover<M>(axes.at(i, j), argb, uint32_t(std::min(w, 256)));
    }
}

// Major positions [from, to), which the ends do not reach, for a band at most two pixels across: the
// band's low edge walks in fixed point, and each position paints the three pixels it can touch, from
// the fraction of the edge's cell. Steep bands have those pixels side by side in one row.
template <Mode M, bool Steep>
void paintInterior(const Segment &s, const Axes &axes, uint32_t argb, int from, int to)
{
    constexpr double kOne = 4294967296.0; // 32.32 fixed point
    const int thickness = int(2 * s.half * 256 + 0.5);
    int64_t low = int64_t(std::floor((s.centreAt(from) - s.half) * kOne + 0.5));
    const int64_t step = int64_t(std::floor(s.slope * kOne + 0.5));
    const unsigned lastCell = unsigned(axes.minorSize - 3);
    const qsizetype minorStep = Steep ? 1 : axes.minorStep;
    uint32_t *line = axes.at(from, 0);
#if defined(__SSE2__)
    const __m128i color = _mm_set1_epi32(int(argb));
    const int lastWhole = axes.minorSize - 3; // steep rows load a fourth pixel past the three
#endif
    for (int i = from; i < to; i++, low += step, line += axes.majorStep) {
        const int cell = int(low >> 32);
        if (unsigned(cell) > lastCell) {
            paintStep<M>(s, axes, argb, i);
            continue;
        }
        // Weights of the three cells from the edge's position in the first, rounded to 256ths.
        const int fraction = int(((low & 0xffffffffll) + (1ll << 23)) >> 24);
        const int reach = fraction + thickness - 256, over = reach - 256;
        const int w2 = over & ~(over >> 31);
        uint32_t *pixel = line + cell * minorStep;
#if defined(__SSE2__)
        __m128i w = _mm_insert_epi16(_mm_cvtsi32_si128((256 - fraction) | (reach - w2) << 16), w2, 2);
        w = _mm_unpacklo_epi16(w, w);
        const __m128i wLow = _mm_unpacklo_epi32(w, w), wHigh = _mm_unpackhi_epi32(w, w);
        if (Steep && cell < lastWhole) {
            __m128i *four = reinterpret_cast<__m128i *>(pixel);
            _mm_storeu_si128(four, RasterBlend::coverFour<M>(_mm_loadu_si128(four), color, wLow, wHigh));
            continue;
        }
        const __m128i dst = _mm_unpacklo_epi64(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(pixel[0])), _mm_cvtsi32_si128(int(pixel[minorStep]))),
            _mm_cvtsi32_si128(int(pixel[2 * minorStep])));
        const __m128i result = RasterBlend::coverFour<M>(dst, color, wLow, wHigh);
        pixel[0] = uint32_t(_mm_cvtsi128_si32(result));
        pixel[minorStep] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(result, 4)));
        pixel[2 * minorStep] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(result, 8)));
#else
        RasterBlend::cover<M>(pixel, argb, uint32_t(256 - fraction));
        RasterBlend::cover<M>(pixel + minorStep, argb, uint32_t(reach - w2));
        RasterBlend::cover<M>(pixel + 2 * minorStep, argb, uint32_t(w2));
#endif
    }
}

// The major positions whose pixels all lie at least half a pixel inside both ends, where the square
// ends need not be weighed.
void innerRange(const Segment &s, int *from, int *to)
{
    const double margin = s.ua * (0.5 + (s.half + 0.5) * std::fabs(s.ub));
    *from = ceilInt(s.a1 + margin - 0.5);
    *to = floorInt(s.a2 - margin - 0.5) + 1;
}

template <Mode M, bool Steep>
void stroke(const Segment &s, const Axes &axes, uint32_t argb, int first, int last)
{
    int innerFrom, innerTo;
    innerRange(s, &innerFrom, &innerTo);
    innerFrom = std::clamp(innerFrom, first, last);
    innerTo = std::clamp(innerTo, innerFrom, last);
    if (2 * s.half > 2 || 2 * s.half < 1 || axes.minorSize < 3)
        innerTo = innerFrom;
    for (int i = first; i < innerFrom; i++)
        paintStep<M>(s, axes, argb, i);
    paintInterior<M, Steep>(s, axes, argb, innerFrom, innerTo);
    for (int i = innerTo; i < last; i++)
        paintStep<M>(s, axes, argb, i);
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
    const Axes axes = steep ? Axes{target.bits, target.stride, 1, target.height, target.width}
                            : Axes{target.bits, 1, target.stride, target.width, target.height};
    // The square ends reach past the end points by this much along the major axis.
    const double spill = 0.5 * width * std::fabs(s.ub);
    const int first = std::max(floorInt(s.a1 - spill), 0);
    const int last = std::min(ceilInt(s.a2 + spill), axes.majorSize);
    if (first >= last)
        return;
    RasterBlend::withMode(target.mode, [&](auto mode) {
        constexpr Mode M = decltype(mode)::value;
        steep ? stroke<M, true>(s, axes, target.argb, first, last) : stroke<M, false>(s, axes, target.argb, first, last);
    });
}
