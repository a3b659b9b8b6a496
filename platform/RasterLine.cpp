#include "platform/RasterLine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Walks the segment along its major axis a, one pixel column at a time, with a1 < a2; b is the minor
// axis. Each column's share of the band is the interval the band cuts from the column's centre line,
// which is exact wherever the band's edges stay within one pixel across the column. Pixels are (a, b),
// or (b, a) when Steep.
template <bool Steep>
void strokeAlongMajor(const RasterTarget &target, double a1, double b1, double a2, double b2, double width)
{
    const double da = a2 - a1, db = b2 - b1;
    const double length = std::sqrt(da * da + db * db);
    const double ua = da / length, ub = db / length;
    const double slope = db / da;
    // The band's extent along the minor axis, and how far its square ends reach past the end points
    // along the major one.
    const double half = 0.5 * width / ua;
    const double spill = 0.5 * width * std::fabs(ub);
    // Columns whose touched pixels lie at least half a pixel inside both ends need no end weighting.
    const double margin = ua * (0.5 + (half + 0.5) * std::fabs(ub));

    const int majorLimit = Steep ? target.height : target.width;
    const int minorLimit = Steep ? target.width : target.height;
    const int first = std::max(int(std::floor(a1 - spill)), 0);
    const int last = std::min(int(std::ceil(a2 + spill)), majorLimit);
    for (int i = first; i < last; i++) {
        const double ac = i + 0.5;
        const double bc = b1 + (ac - a1) * slope;
        const double top = bc - half, bottom = bc + half;
        const bool inner = ac - a1 >= margin && a2 - ac >= margin;
        const int from = std::max(int(std::floor(top)), 0);
        const int to = std::min(int(std::ceil(bottom)), minorLimit);
        for (int j = from; j < to; j++) {
            double c = std::min(bottom, j + 1.0) - std::max(top, double(j));
            if (!inner) {
                const double t = (ac - a1) * ua + (j + 0.5 - b1) * ub;
                c *= clamp01(t + 0.5) * clamp01(length - t + 0.5);
            }
            const int coverage = int(c * 256 + 0.5);
            target.cover(Steep ? target.row(i) + j : target.row(j) + i, coverage);
        }
    }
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
    if (std::fabs(dx) >= std::fabs(dy)) {
        if (dx < 0)
            std::swap(x1, x2), std::swap(y1, y2);
        strokeAlongMajor<false>(target, x1, y1, x2, y2, width);
    } else {
        if (dy < 0)
            std::swap(x1, x2), std::swap(y1, y2);
        strokeAlongMajor<true>(target, y1, x1, y2, x2, width);
    }
}
