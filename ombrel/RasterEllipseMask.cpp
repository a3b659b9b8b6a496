/*
 * Builds, for each ellipse size, the row-by-row coverage mask that rasterFillEllipse paints, and
 * keeps one mask per size in a process-wide cache. The constructor computes the upper half of the
 * rows through addRow and copies each row onto its mirror below, and the copy shares the same
 * weights. addRow samples kSamples horizontal lines in each pixel row and turns each pixel's
 * sampled coverage into 256ths. cached finds masks up to 64 a side in a direct table and larger
 * ones in a hashed table, rebuilding on a miss, and counts bytes so that the large masks stay
 * within kCacheBudget.
 */
#include "ombrel/RasterEllipseMask.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kSamples = 8;

float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

uint16_t weightOf(float sum)
{
    // Scales a sum of per-line coverages (0 to kSamples) to 256ths, rounded: 8 of 8 gives 256, and
    // 4 gives 128.
    return uint16_t(sum * (256.0f / kSamples) + 0.5f);
}

} // namespace

EllipseMask::EllipseMask(int width, int height) : m_width(width + 1), m_height(height + 1), m_rows(size_t(height + 1))
{
    // The lower half mirrors the upper one.
    for (int r = 0; r < (m_height + 1) / 2; r++) {
        addRow(r);
        // The mirrored row reuses row r's runs and weightOffset; when the box height is odd, the
        // middle row is copied onto itself.
        m_rows[size_t(m_height - 1 - r)] = m_rows[size_t(r)];
    }
}

// Where the ellipse crosses the row's sample lines, then the row's runs.
void EllipseMask::addRow(int r)
{
    const float cx = m_width / 2.0f, cy = m_height / 2.0f, rx = (m_width - 1) / 2.0f, ry = (m_height - 1) / 2.0f;
    float left[kSamples];
    int present = 0;
    for (int k = 0; k < kSamples; k++) {
        const float d = (float(r) + (float(k) + 0.5f) / kSamples - cy) / ry;
        const float q = 1 - d * d;
        // A line that misses the ellipse takes the centre as its crossing, which leaves its span
        // empty.
        left[k] = q > 0 ? cx - rx * std::sqrt(q) : cx;
        present += q > 0;
    }
    if (!present)
        return;
    const float minLeft = *std::min_element(left, left + kSamples);
    const float maxLeft = *std::max_element(left, left + kSamples);
    Row &row = m_rows[size_t(r)];
    row.weightOffset = int(m_weights.size());
    const int l0 = std::max(int(std::floor(minLeft)), 0), l1 = int(std::ceil(maxLeft));
    // Every line crosses and the left edge run ends by the middle, so the row splits into edge,
    // solid and mirrored edge.
    if (present == kSamples && 2 * l1 <= m_width) {
        row.edgeStart = l0, row.edgeCount = l1 - l0;
        row.solidStart = l1, row.solidCount = m_width - 2 * l1;
        row.mirrored = true;
        std::vector<uint16_t> run(size_t(padded(row.edgeCount)), 0);
        for (int x = l0; x < l1; x++) {
            float sum = 0;
            for (float l : left)
                sum += clamp01(float(x + 1) - l);
            run[size_t(x - l0)] = weightOf(sum);
        }
        m_weights.insert(m_weights.end(), run.begin(), run.end());
        // The reversed copy for the right edge, padded to four like the first.
        std::reverse(run.begin(), run.begin() + row.edgeCount);
        m_weights.insert(m_weights.end(), run.begin(), run.end());
        return;
    }
    // Spans that come and go: every pixel of the row against every span.
    const int r1 = m_width - l0;
    row.edgeStart = l0, row.edgeCount = r1 - l0;
    m_weights.resize(m_weights.size() + size_t(padded(row.edgeCount)), 0);
    uint16_t *run = m_weights.data() + row.weightOffset;
    for (int x = l0; x < r1; x++) {
        float sum = 0;
        for (float l : left)
            sum += std::max(0.0f, std::min(2 * cx - l, float(x + 1)) - std::max(l, float(x)));
        run[x - l0] = weightOf(sum);
    }
}

namespace {

// Small sizes, the common ones, each have a slot of their own; larger ones share hashed slots, whose
// masks together stay within the budget (when a new one would pass it, the larger ones kept are dropped).
constexpr int kSmall = 64;
std::unique_ptr<EllipseMask> g_small[kSmall * kSmall];
std::unique_ptr<EllipseMask> g_large[256];
size_t g_smallBytes = 0, g_largeBytes = 0;

} // namespace

const EllipseMask &EllipseMask::cached(int width, int height)
{
    std::unique_ptr<EllipseMask> *slot;
    bool small = width <= kSmall && height <= kSmall;
    if (small) {
        // One slot per size, 1 to 64 each way, so width and height must be at least 1.
        slot = &g_small[(width - 1) * kSmall + (height - 1)];
    } else {
        const uint32_t key = (uint32_t(width) * 0x9e3779b1u) ^ (uint32_t(height) * 0x85ebca77u + 0x7f4a7c15u);
        // Different sizes can hash to the same slot and evict each other.
        slot = &g_large[(key * 0x9e3779b1u) >> 24];
    }
    // Sizes are compared as box sizes, one larger than the ellipse.
    if (*slot && (*slot)->m_width == width + 1 && (*slot)->m_height == height + 1)
        return **slot;
    size_t &total = small ? g_smallBytes : g_largeBytes;
    if (*slot)
        total -= (*slot)->bytes();
    auto mask = std::make_unique<EllipseMask>(width, height);
    // Only the large table is bounded: passing the budget drops every large mask, and the new one
    // is kept even when it alone exceeds the budget.
    if (!small && total + mask->bytes() > kCacheBudget) {
        for (auto &kept : g_large)
            kept.reset();
        total = 0;
    }
    // Overwriting the slot frees its previous mask, so references returned earlier for that slot
    // no longer hold.
    total += mask->bytes();
    *slot = std::move(mask);
    return **slot;
}

size_t EllipseMask::cachedBytes()
{
    return g_smallBytes + g_largeBytes;
}
