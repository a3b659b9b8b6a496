#include "platform/RasterEllipse.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSamples = 4;

float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

int coverageOf(float sum)
{
    return int(sum * (256.0f / kSamples) + 0.5f);
}

// Where the ellipse crosses the sample lines of one pixel row: [left, right) on each, empty (both at the
// centre) where a line misses it.
struct RowSpans {
    float left[kSamples];
    float right[kSamples];
    int present = 0;
};

RowSpans spansOfRow(int row, double cx, double cy, double rx, double ry)
{
    RowSpans spans;
    for (int k = 0; k < kSamples; k++) {
        const double d = (row + (k + 0.5) / kSamples - cy) / ry;
        const double q = 1 - d * d;
        const double half = q > 0 ? rx * std::sqrt(q) : 0;
        spans.left[k] = float(cx - half);
        spans.right[k] = float(cx + half);
        spans.present += q > 0;
    }
    return spans;
}

} // namespace

void rasterFillEllipse(const RasterTarget &target, double cx, double cy, double rx, double ry)
{
    if (!(rx > 0 && ry > 0))
        return;
    const int firstRow = std::max(int(std::floor(cy - ry)), 0);
    const int lastRow = std::min(int(std::ceil(cy + ry)), target.height);
    for (int y = firstRow; y < lastRow; y++) {
        const RowSpans s = spansOfRow(y, cx, cy, rx, ry);
        if (!s.present)
            continue;
        float minLeft = s.left[0], maxLeft = s.left[0], minRight = s.right[0], maxRight = s.right[0];
        for (int k = 1; k < kSamples; k++) {
            minLeft = std::min(minLeft, s.left[k]), maxLeft = std::max(maxLeft, s.left[k]);
            minRight = std::min(minRight, s.right[k]), maxRight = std::max(maxRight, s.right[k]);
        }
        const int l0 = std::max(int(std::floor(minLeft)), 0), l1 = int(std::ceil(maxLeft));
        const int r0 = int(std::floor(minRight)), r1 = std::min(int(std::ceil(maxRight)), target.width);
        uint32_t *line = target.row(y);
        if (s.present == kSamples && l1 <= r0) {
            // Left edge, solid middle, right edge.
            for (int x = l0; x < std::min(l1, target.width); x++) {
                float sum = 0;
                for (int k = 0; k < kSamples; k++)
                    sum += clamp01(float(x + 1) - s.left[k]);
                target.cover(line + x, coverageOf(sum));
            }
            const int solidFrom = std::max(l1, 0), solidTo = std::min(r0, target.width);
            target.fill(y, solidFrom, solidTo - solidFrom);
            for (int x = std::max(r0, 0); x < r1; x++) {
                float sum = 0;
                for (int k = 0; k < kSamples; k++)
                    sum += clamp01(s.right[k] - float(x));
                target.cover(line + x, coverageOf(sum));
            }
            continue;
        }
        // The top and bottom rows, where spans come and go: every pixel against every span.
        for (int x = l0; x < r1; x++) {
            float sum = 0;
            for (int k = 0; k < kSamples; k++)
                sum += std::max(0.0f, std::min(s.right[k], float(x + 1)) - std::max(s.left[k], float(x)));
            target.cover(line + x, coverageOf(sum));
        }
    }
}
