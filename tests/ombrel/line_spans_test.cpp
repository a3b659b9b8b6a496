// The span generators for lines and polygons, alone: the pixels the X server lights for a few shapes whose
// pixels were read off Xvfb (the oracle compares whole pictures; these pin the rules one at a time).
#include "ombrel/PolygonSpans.h"
#include "ombrel/WideLine.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

const SpanClip kClip{0, 0, 100, 100};

Pixels pixels(const SpanList &spans)
{
    Pixels result;
    for (const OmbrelSpan &s : spans.spans())
        for (int x = s.x; x < s.x + s.width; x++)
            result.insert({x, s.y});
    return result;
}

Pixels thin(int x1, int y1, int x2, int y2, bool drawLast = true, SpanClip clip = kClip)
{
    SpanList spans;
    zeroWidthSegment(LineSpans{&spans, nullptr, nullptr, {}}, clip, x1, y1, x2, y2, drawLast, 0);
    return pixels(spans);
}

} // namespace

TEST(LineSpans, ZeroWidthLinesBreakTiesAsTheServer)
{
    struct Case {
        int x1, y1, x2, y2;
        Pixels expected;
    } cases[] = {
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},         {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},         {1, 2, 0, 0, {{1, 2}, {0, 1}, {0, 0}}},
        {0, 1, 2, 0, {{0, 1}, {1, 0}, {2, 0}}},         {2, 0, 0, 1, {{2, 0}, {1, 1}, {0, 1}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}}, {5, 5, 5, 5, {{5, 5}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(thin(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    EXPECT_EQ(thin(0, 0, 2, 1, false), (Pixels{{0, 0}, {1, 1}}));
    EXPECT_TRUE(thin(5, 5, 5, 5, false).empty());
}

// Clipping keeps the pixels the whole line lights inside the clip, and no others.
TEST(LineSpans, ClippedZeroWidthLinesKeepTheirPixels)
{
    const SpanClip small{10, 20, 40, 45};
    for (auto [x1, y1, x2, y2] : {std::tuple{-30, -7, 90, 80}, {95, 3, 2, 60}, {25, -50, 27, 99}, {-5, 30, 70, 31}}) {
        Pixels inside;
        for (auto p : thin(x1, y1, x2, y2, true, {-100, -100, 200, 200}))
            if (small.contains(p.first, p.second))
                inside.insert(p);
        EXPECT_EQ(thin(x1, y1, x2, y2, true, small), inside) << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
}

TEST(LineSpans, PolygonFillRules)
{
    // A pentagram: its centre is wound twice, so even-odd leaves it out and winding fills it.
    const LinePoint star[] = {{25, 2}, {40, 45}, {3, 18}, {47, 18}, {10, 45}};
    for (bool winding : {false, true}) {
        SpanList spans;
        fillPolygonSpans(spans, kClip, star, 5, winding);
        const Pixels lit = pixels(spans);
        EXPECT_EQ(lit.count({25, 25}), winding ? 1u : 0u);
        EXPECT_EQ(lit.count({25, 10}), 1u);
    }
    // Left and top edges are inside, right and bottom ones outside.
    const LinePoint square[] = {{2, 3}, {6, 3}, {6, 5}, {2, 5}};
    SpanList spans;
    fillPolygonSpans(spans, kClip, square, 4, false);
    EXPECT_EQ(pixels(spans), (Pixels{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}));
}

TEST(LineSpans, WideLinesCoverCentresInsideTheirBand)
{
    struct Case {
        int width, cap;
        Pixels expected;
    } cases[] = {
        {1, 1, {{2, 5}, {3, 5}, {4, 5}}},                         // butt: the ends' right one is outside
        {2, 1, {{2, 4}, {3, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}}}, // even widths: the row above the line
        {1, 3, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},                 // projecting: half a width further each end
        {2, 2, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}}, // discs' tops are inside
    };
    for (const Case &c : cases) {
        SpanList spans;
        const LinePoint ends[] = {{2, 5}, {5, 5}};
        wideLineSpans(LineSpans{&spans, nullptr, nullptr, {}}, kClip, {c.width, c.cap, 0}, ends, 2);
        spans.normalize();
        EXPECT_EQ(pixels(spans), c.expected) << "width " << c.width << " cap " << c.cap;
    }
}
