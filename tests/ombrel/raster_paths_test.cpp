// Lines and ellipses are painted straight into the pixels when nothing but the pixels decides the
// result; a clip mask sends the same calls through the general painter. Both must agree: exactly when
// antialiasing is off, and on every pixel the ideal shape wholly covers or wholly misses when it is on.
#include "ombrel/drawing_private.h"
#include "ombrel/RasterEllipseMask.h"
#include "tests/TestDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// Opaque black and opaque white ARGB, so a pixel's low byte reads 0 for background and 255 for
// full ink.
constexpr int kSize = 48;
constexpr unsigned long kBackground = 0xff000000, kForeground = 0xffffffff;

// The same drawing without a clip mask (direct) and with a pass-all mask (general), each kSize *
// kSize pixels, row after row.
struct Pictures {
    std::vector<uint32_t> direct, general;
};

// Draws with a fresh GC twice, without and with a clip mask that lets everything through.
Pictures draw_both_ways(int function, bool antialias, int line_width, int cap,
                        const std::function<void(Display *, Pixmap, GC)> &draw)
{
    TestDisplay t(8, 8);
    Pictures result;
    for (bool clipped : {false, true}) {
        Pixmap p = XCreatePixmap(t.dpy, t.window(), kSize, kSize, 32);
        GC gc = XCreateGC(t.dpy, p, 0, nullptr);
        // The background is filled before the mask and function are set, so both pictures start as
        // plain opaque black.
        XSetForeground(t.dpy, gc, kBackground);
        XFillRectangle(t.dpy, p, gc, 0, 0, kSize, kSize);
        if (clipped) {
            // A depth-1 mask filled with 1 everywhere clips nothing, so only the path taken may
            // change the result.
            Pixmap mask = XCreatePixmap(t.dpy, p, kSize, kSize, 1);
            GC mgc = XCreateGC(t.dpy, mask, 0, nullptr);
            XSetForeground(t.dpy, mgc, 1);
            XFillRectangle(t.dpy, mask, mgc, 0, 0, kSize, kSize);
            XSetClipMask(t.dpy, gc, mask);
            XFreeGC(t.dpy, mgc);
            XFreePixmap(t.dpy, mask);
        }
        XSetForeground(t.dpy, gc, kForeground);
        XSetFunction(t.dpy, gc, function);
        XSetLineAttributes(t.dpy, gc, unsigned(line_width), LineSolid, cap, JoinMiter);
        ombrel_XSetAntiAliasing(t.dpy, gc, antialias);
        draw(t.dpy, p, gc);
        XImage *image = XGetImage(t.dpy, p, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
        // The copy takes kSize * kSize words from the image data as one run, with the rows back to
        // back.
        auto *pixels = reinterpret_cast<const uint32_t *>(image->data);
        (clipped ? result.general : result.direct).assign(pixels, pixels + kSize * kSize);
        XDestroyImage(image);
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, p);
    }
    return result;
}

// The largest difference among the three low bytes; the top byte is left out. 0xff808080 against
// 0xff7f8081 gives 1.
int channel_difference(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

// Projects the point onto the segment's line, clamps the parameter to [0, 1] so an end is the
// nearest point past it, and measures to that. For (3, 4) and (0, 0) to (0, 2): t clamps from 2 to
// 1, and the distance is hypot(3, 2). A zero-length segment divides by zero, so callers pass none.
double distance_to_segment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double t = std::clamp(((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

} // namespace

TEST(RasterPaths, ThinLinesAgreeWithTheGeneralPainter)
{
    struct Case {
        int function, line_width, cap;
        bool antialias;
    } cases[] = {
        {GXcopy, 1, CapButt, true},   {GXcopy, 0, CapNotLast, true}, {GXcopy, 1, CapProjecting, true},
        {GXxor, 1, CapButt, true},    {GXcopy, 1, CapButt, false},   {GXxor, 0, CapButt, false},
        {GXand, 1, CapButt, true},    {GXor, 1, CapProjecting, true},
    };
    // The fixed seed draws the same 200 segments on every run; the coordinates reach 6 pixels past
    // each side, so clipping is exercised.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-6, kSize + 6);
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "function " << k.function << " width " << k.line_width << " cap "
                                        << k.cap << " antialias " << k.antialias);
        for (int round = 0; round < 200; round++) {
            int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
            // A point has no direction, and distance_to_segment would divide by zero on it.
            if (x1 == x2 && y1 == y2)
                continue;
            SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " to " << x2 << "," << y2);
            Pictures p = draw_both_ways(k.function, k.antialias, k.line_width, k.cap,
                                        [&](Display *dpy, Pixmap d, GC gc) { XDrawLine(dpy, d, gc, x1, y1, x2, y2); });
            if (!k.antialias) {
                ASSERT_EQ(p.direct, p.general);
                continue;
            }
            // Square ends reach half a pixel past the end points.
            const double reach = k.cap == CapProjecting ? 0.5 / std::hypot(x2 - x1, y2 - y1) : 0;
            // For 0,0 to 30,40 the length is 50, so reach is 0.01 and ex, ey are 0.3, 0.4: half a
            // pixel along the line.
            const double ex = (x2 - x1) * reach, ey = (y2 - y1) * reach;
            double ink = 0;
            for (int y = 0; y < kSize; y++)
                for (int x = 0; x < kSize; x++) {
                    const double away = distance_to_segment(x + 0.5, y + 0.5, x1 - ex, y1 - ey, x2 + ex, y2 + ey);
                    const uint32_t direct = p.direct[size_t(y * kSize + x)];
                    // Pixel centres more than 1.5 from the band's centre line must stay background
                    // on both paths; nearer ones may carry any amount of ink.
                    if (away > 1.5) {
                        ASSERT_TRUE(direct == kBackground && p.general[size_t(y * kSize + x)] == kBackground)
                            << x << "," << y << std::hex << " " << direct << " " << p.general[size_t(y * kSize + x)];
                    }
                    // For white over black the low byte is the pixel's coverage, from 0 to 1, so
                    // the sum is the painted area.
                    ink += (direct & 0xff) / 255.0;
                }
            // Segments at least 2 pixels inside every edge lose no ink to the pixmap's bounds.
            const bool inside = std::min({x1, y1, x2, y2}) >= 2 && std::max({x1, y1, x2, y2}) <= kSize - 2;
            if (k.function == GXcopy && inside) { // the band's area, one pixel wide
                // A band one pixel wide has the line's length as its area, plus half a pixel at
                // each square end. 30,40 to 60,80 with CapProjecting expects 50 + 1, within 10 %
                // of the ink plus half a pixel.
                EXPECT_NEAR(ink, std::hypot(x2 - x1, y2 - y1) + 2 * std::hypot(ex, ey), 0.1 * ink + 0.5);
            }
        }
    }
}

TEST(RasterPaths, FilledEllipsesAgreeWithTheGeneralPainter)
{
    struct Case {
        int function;
        bool antialias;
        // 23040 is a full turn in 64ths of a degree. Negative values run the other way, one of
        // them through two turns.
        int angle2;
    } cases[] = {
        {GXcopy, true, 23040}, {GXxor, true, 23040}, {GXcopy, true, -23040 * 2},
        {GXcopy, false, 23040}, {GXxor, false, 23040}, {GXand, true, 23040}, {GXor, true, -23040},
    };
    std::mt19937 random(11);
    // Sizes start at 0, so empty ellipses are drawn too, and positions and sizes let the shapes
    // stick out past every edge.
    std::uniform_int_distribution<int> position(-10, kSize - 8), size(0, 40);
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "function " << k.function << " antialias " << k.antialias);
        for (int round = 0; round < 200; round++) {
            const int x = position(random), y = position(random), w = size(random), h = size(random);
            SCOPED_TRACE(testing::Message() << x << "," << y << " " << w << "x" << h);
            Pictures p = draw_both_ways(k.function, k.antialias, 1, CapButt, [&](Display *dpy, Pixmap d, GC gc) {
                XFillArc(dpy, d, gc, x, y, unsigned(w), unsigned(h), 90 * 64, k.angle2);
            });
            if (!k.antialias) {
                ASSERT_EQ(p.direct, p.general);
                continue;
            }
            // The ideal ellipse has centre (cx, cy) and radii rx, ry; pixel (px, py) is the square
            // from its corner to corner plus one.
            const double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
            for (int py = 0; py < kSize; py++)
                for (int px = 0; px < kSize; px++) {
                    const uint32_t direct = p.direct[size_t(py * kSize + px)];
                    const uint32_t general = p.general[size_t(py * kSize + px)];
                    // With a zero width or height nothing is covered, so every pixel is expected
                    // to stay background.
                    bool inside = false, outside = w == 0 || h == 0;
                    if (!outside) {
                        // In the ellipse's own units, where it is the unit circle.
                        const double left = (px - cx) / rx, right = (px + 1 - cx) / rx;
                        const double top = (py - cy) / ry, bottom = (py + 1 - cy) / ry;
                        // The square's point nearest the centre is 0 on an axis the square spans,
                        // or else its nearer side; its farthest point is the side of greater
                        // magnitude.
                        const double nearX = std::clamp(0.0, left, right), nearY = std::clamp(0.0, top, bottom);
                        const double farX = std::max(-left, right), farY = std::max(-top, bottom);
                        // A little slack for pixels that only touch the outline.
                        inside = farX * farX + farY * farY < 0.98;
                        outside = nearX * nearX + nearY * nearY > 1.02;
                    }
                    // Wholly covered pixels must match on both paths, and under GXcopy be pure
                    // foreground. Wholly missed ones stay background, and the rest may differ by
                    // at most 64 on any channel.
                    if (inside)
                        ASSERT_TRUE(direct == general && (k.function != GXcopy || direct == kForeground))
                            << px << "," << py;
                    else if (outside)
                        ASSERT_TRUE(direct == kBackground && general == kBackground) << px << "," << py;
                    else
                        ASSERT_LE(channel_difference(direct, general), 64) << px << "," << py;
                }
        }
    }
}

// Strokes run along pixel edges: a thin antialiased line along a row or a column covers the two rows (or
// columns) beside it at half weight between its ends, and nothing else. A line off by half a pixel lies
// wholly in one of them instead.
TEST(RasterPaths, ThinAxisLinesLieOnPixelEdges)
{
    struct Case { int x1, y1, x2, y2; } cases[] = {{4, 10, 20, 10}, {10, 4, 10, 20}, {20, 30, 5, 30}, {30, 40, 30, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        // For 4,10 to 20,10 the edge is 10, so rows 9 and 10 must be half grey from column 4
        // through 19.
        Pictures p = draw_both_ways(GXcopy, true, 0, CapButt, [&](Display *dpy, Pixmap d, GC gc) {
            XDrawLine(dpy, d, gc, c.x1, c.y1, c.x2, c.y2);
        });
        const bool horizontal = c.y1 == c.y2;
        for (const std::vector<uint32_t> *picture : {&p.direct, &p.general}) {
            for (int y = 0; y < kSize; y++)
                for (int x = 0; x < kSize; x++) {
                    const int along = horizontal ? x : y, across = horizontal ? y : x;
                    const int from = horizontal ? std::min(c.x1, c.x2) : std::min(c.y1, c.y2);
                    const int to = horizontal ? std::max(c.x1, c.x2) : std::max(c.y1, c.y2);
                    const int edge = horizontal ? c.y1 : c.x1;
                    // The two rows or columns that touch the edge the line runs along.
                    const bool beside = across == edge - 1 || across == edge;
                    const uint32_t pixel = (*picture)[size_t(y * kSize + x)];
                    const char *which = picture == &p.direct ? " direct" : " general";
                    // Half coverage of white over black gives 0x80 per channel, give or take 1 for
                    // rounding.
                    if (beside && along >= from && along < to) {
                        ASSERT_LE(channel_difference(pixel, 0xff808080), 1) << x << "," << y << which;
                    } else if (!beside || along < from - 1 || along > to) {
                        ASSERT_EQ(pixel, kBackground) << x << "," << y << which;
                    }
                }
        }
    }
}

// Circles of every size up to 64 fill the small table, then larger ones step by 7 up to 2494. The
// bytes kept afterwards may exceed the small table's by at most kCacheBudget.
TEST(RasterPaths, EllipseMasksKeptStayWithinTheirBudget)
{
    TestDisplay t(8, 8);
    Pixmap p = XCreatePixmap(t.dpy, t.window(), 64, 64, 32);
    GC gc = XCreateGC(t.dpy, p, 0, nullptr);
    size_t smallTable = 0;
    for (int s = 1; s <= 64; s++) // every small size once: the small table at its fullest for circles
        XFillArc(t.dpy, p, gc, 0, 0, unsigned(s), unsigned(s), 0, 23040);
    smallTable = EllipseMask::cachedBytes();
    for (int s = 65; s < 2500; s += 7)
        XFillArc(t.dpy, p, gc, -s / 2, -s / 2, unsigned(s), unsigned(s), 0, 23040);
    EXPECT_LE(EllipseMask::cachedBytes(), smallTable + EllipseMask::kCacheBudget);
    XFreeGC(t.dpy, gc);
    XFreePixmap(t.dpy, p);
}
