/*
 * Tests the drawing layer's X calls. They cover GC defaults, exact pixel coverage of rectangles,
 * points, lines, arcs and polygons, bitwise raster functions, clip masks, depth-one pixmaps,
 * window clearing, illegal values ending the run with HackFatal, and negative counts drawing
 * nothing. Most tests draw into a Canvas, a pixmap and GC on a throwaway TestDisplay, and compare
 * the pixels that differ from black against a set built by block. Window tests read t.host.surface
 * directly, and two tests run in a child process.
 */
#include "ombrel/drawing_private.h"
#include "tests/TestDisplay.h"
#include "ombrel/HackFatal.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <set>
#include <utility>

namespace {

constexpr unsigned long kWhite = 0xffffffff, kBlack = 0xff000000;

// A small pixmap and a GC on it, cleared to black, read back through XGetImage.
struct Canvas {
    // Antialiasing is off so that edges land on whole pixels and the painted() sets can be
    // compared exactly. The canvas starts cleared to 0 at depth 1 or black otherwise, with the
    // foreground left at 1 or white for drawing.
    explicit Canvas(int w = 32, int h = 32, unsigned depth = 32) : t(8, 8), w(w), h(h)
    {
        p = XCreatePixmap(t.dpy, t.window(), unsigned(w), unsigned(h), depth);
        gc = XCreateGC(t.dpy, p, 0, nullptr);
        ombrel_XSetAntiAliasing(t.dpy, gc, False);
        // clear changes the foreground, so the drawing colour has to be set after it.
        clear(depth == 1 ? 0 : kBlack);
        XSetForeground(t.dpy, gc, depth == 1 ? 1 : kWhite);
    }
    ~Canvas()
    {
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, p);
    }
    // Leaves the GC foreground at the clear pixel. Tests that draw after a clear set the
    // foreground again, as they do after c.clear(kBlack).
    void clear(unsigned long pixel)
    {
        XSetForeground(t.dpy, gc, pixel);
        XFillRectangle(t.dpy, p, gc, 0, 0, unsigned(w), unsigned(h));
    }
    unsigned long at(int x, int y)
    {
        XImage *image = XGetImage(t.dpy, p, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }
    // The positions that differ from the pixel given.
    std::set<std::pair<int, int>> painted(unsigned long background = kBlack)
    {
        std::set<std::pair<int, int>> result;
        // Reads the whole canvas in one XGetImage rather than calling at() per pixel.
        XImage *image = XGetImage(t.dpy, p, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (XGetPixel(image, x, y) != background)
                    result.insert({x, y});
        XDestroyImage(image);
        return result;
    }
    // Declared first, so the display exists before the constructor body creates p and gc, and
    // outlives the destructor that frees them.
    TestDisplay t;
    int w, h;
    Pixmap p;
    GC gc;
};

// Every position in the rectangle. For example, block(10, 20, 5, 3) holds the 15 positions with x
// from 10 to 14 and y from 20 to 22.
std::set<std::pair<int, int>> block(int x, int y, int w, int h)
{
    std::set<std::pair<int, int>> result;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            result.insert({i, j});
    return result;
}

} // namespace

// X's defaults: foreground 0, background 1, zero-width butt-capped solid lines, every plane; aliased.
TEST(Drawing, FreshContextHasXsDefaults)
{
    TestDisplay t;
    GC gc = XCreateGC(t.dpy, t.window(), 0, nullptr);
    // The GC's fields are read directly. Its depth follows the window it was created on, 32.
    EXPECT_EQ(gc->depth, 32u);
    EXPECT_EQ(gc->gcv.function, GXcopy);
    EXPECT_EQ(gc->gcv.plane_mask, AllPlanes);
    EXPECT_EQ(gc->gcv.foreground, 0u);
    EXPECT_EQ(gc->gcv.background, 1u);
    EXPECT_EQ(gc->gcv.line_width, 0);
    EXPECT_EQ(gc->gcv.line_style, LineSolid);
    EXPECT_EQ(gc->gcv.cap_style, CapButt);
    EXPECT_EQ(gc->gcv.join_style, JoinMiter);
    EXPECT_EQ(gc->gcv.fill_style, FillSolid);
    EXPECT_EQ(gc->gcv.arc_mode, ArcPieSlice);
    EXPECT_EQ(gc->gcv.graphics_exposures, True);
    EXPECT_EQ(gc->gcv.dashes, 4);
    EXPECT_EQ(gc->gcv.antialias_p, False);
    EXPECT_EQ(gc->gcv.fill_rule, EvenOddRule);
    XFreeGC(t.dpy, gc);
}

TEST(Drawing, RectanglesAndPointsCoverExactlyTheirPixels)
{
    Canvas c(100, 100);
    // The fill covers x through x+w-1 and y through y+h-1, and nothing more.
    XFillRectangle(c.t.dpy, c.p, c.gc, 10, 20, 5, 3);
    EXPECT_EQ(c.painted(), block(10, 20, 5, 3));

    c.clear(kBlack);
    XSetForeground(c.t.dpy, c.gc, kWhite);
    XDrawPoint(c.t.dpy, c.p, c.gc, 0, 0);
    XPoint relative[] = {{10, 10}, {1, 2}};
    // With CoordModePrevious, the first point is absolute at (10,10) and the second is relative to
    // it, giving (11,12).
    XDrawPoints(c.t.dpy, c.p, c.gc, relative, 2, CoordModePrevious);
    XDrawPoint(c.t.dpy, c.p, c.gc, -1, 100); // outside: nothing
    EXPECT_EQ(c.painted(), (std::set<std::pair<int, int>>{{0, 0}, {10, 10}, {11, 12}}));
}

TEST(Drawing, ZeroLengthWideLineIsADot)
{
    Canvas c;
    XSetLineAttributes(c.t.dpy, c.gc, 5, LineSolid, CapButt, JoinMiter);
    XDrawLine(c.t.dpy, c.p, c.gc, 10, 10, 10, 10);
    // A zero-length, width-5, butt-capped line becomes a 5x5 square centred on (10,10), covering
    // 8..12 both ways.
    EXPECT_EQ(c.painted(), block(8, 8, 5, 5));

    c.clear(kBlack);
    XSetForeground(c.t.dpy, c.gc, kWhite);
    XSetLineAttributes(c.t.dpy, c.gc, 5, LineSolid, CapRound, JoinMiter);
    XDrawLine(c.t.dpy, c.p, c.gc, 10, 10, 10, 10);
    auto disc = c.painted();
    // The round cap gives a disc that reaches 2 pixels along each axis but misses the corners of
    // the 5x5 square.
    EXPECT_TRUE(disc.count({10, 10}) && disc.count({8, 10}) && disc.count({12, 10}) && disc.count({10, 8}));
    EXPECT_FALSE(disc.count({8, 8}) || disc.count({12, 12}));
    for (auto [x, y] : disc) // symmetric about the point
        EXPECT_TRUE(disc.count({20 - x, y}) && disc.count({x, 20 - y}));

    c.clear(kBlack);
    XSetLineAttributes(c.t.dpy, c.gc, 0, LineSolid, CapButt, JoinMiter);
    // At zero width, a zero-length line paints nothing.
    XDrawLine(c.t.dpy, c.p, c.gc, 10, 10, 10, 10);
    EXPECT_TRUE(c.painted().empty());
}

// The functions combine source and destination bit by bit, the alpha byte untouched.
TEST(Drawing, FunctionsAreBitwise)
{
    // Each case fills onto `under` with `paint` under one function. Only the low 24 bits combine
    // and alpha stays 0xff. For example, xor with 0x00ff80 turns 0x804020 into 0x80bfa0,
    // copyInverted of 0x0000ff gives 0xffff00, and clear gives black rather than zero alpha.
    struct Case {
        int function;
        unsigned long under, paint, expected;
    } cases[] = {
        {GXcopy, 0xff123456, 0xff0000ff, 0xff0000ff}, {GXxor, 0xff123456, kWhite, 0xffedcba9},
        {GXand, 0xff0f0f0f, 0xff00ff3c, 0xff000f0c},  {GXor, 0xff0f0f0f, 0xff00ff3c, 0xff0fff3f},
        {GXxor, 0xff804020, 0x00ff80, 0xff80bfa0},    {GXinvert, 0xff123456, 0xff0000ff, 0xffedcba9},
        {GXnoop, 0xff123456, 0xff0000ff, 0xff123456}, {GXcopyInverted, 0xff123456, 0x0000ff, 0xffffff00},
        {GXclear, 0xff123456, 0xff0000ff, kBlack},    {GXset, 0xff123456, 0xff0000ff, kWhite},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.function);
        Canvas c(8, 8);
        c.clear(k.under);
        XSetForeground(c.t.dpy, c.gc, k.paint);
        XSetFunction(c.t.dpy, c.gc, k.function);
        XFillRectangle(c.t.dpy, c.p, c.gc, 1, 1, 3, 3);
        EXPECT_EQ(c.at(2, 2), k.expected);
        // A pixel outside the filled 1..3 square keeps its value.
        EXPECT_EQ(c.at(5, 5), k.under);
    }
}

TEST(Drawing, XorTwiceRestoresThePicture)
{
    Canvas c(16, 16);
    for (int i = 0; i < 16; i++) {
        // Each column gets its own opaque colour, so the xor results differ from column to column.
        XSetForeground(c.t.dpy, c.gc, 0xff000000 | (unsigned long)(i * 0x0f1e2d));
        XFillRectangle(c.t.dpy, c.p, c.gc, i, 0, 1, 16);
    }
    XImage *before = XGetImage(c.t.dpy, c.p, 0, 0, 16, 16, AllPlanes, ZPixmap);
    XSetFunction(c.t.dpy, c.gc, GXxor);
    XSetForeground(c.t.dpy, c.gc, kWhite);
    for (int round = 0; round < 2; round++) {
        XFillRectangle(c.t.dpy, c.p, c.gc, 2, 3, 9, 7);
        // 23040 is 360*64, a full circle in X's 1/64-degree units.
        XFillArc(c.t.dpy, c.p, c.gc, 4, 4, 8, 8, 0, 23040);
        XDrawPoint(c.t.dpy, c.p, c.gc, 15, 15);
        if (round == 0) {
            // (15,15) lies outside the rectangle and the arc, so after one round it has been xored
            // with white exactly once: its low 24 bits are inverted and alpha is kept.
            EXPECT_EQ(c.at(15, 15), (~XGetPixel(before, 15, 15) & 0xffffff) | 0xff000000);
        }
    }
    XImage *after = XGetImage(c.t.dpy, c.p, 0, 0, 16, 16, AllPlanes, ZPixmap);
    // The raw data is compared as 16*16 pixels of four bytes each.
    EXPECT_EQ(memcmp(before->data, after->data, 16 * 16 * 4), 0);
    XDestroyImage(before);
    XDestroyImage(after);
}

// Fast paths write pixels directly; a clip mask sends the same calls through the general path.
TEST(Drawing, DirectAndClippedPathsPaintTheSamePixels)
{
    for (int function : {GXcopy, GXxor, GXand, GXor}) {
        SCOPED_TRACE(function);
        XImage *results[2];
        for (int clipped = 0; clipped < 2; clipped++) {
            Canvas c(24, 24);
            for (int i = 0; i < 24; i++) {
                XSetForeground(c.t.dpy, c.gc, 0xff000000 | (unsigned long)(i * 0x0a0b0c));
                XFillRectangle(c.t.dpy, c.p, c.gc, 0, i, 24, 1);
            }
            if (clipped) {
                Pixmap mask = XCreatePixmap(c.t.dpy, c.p, 24, 24, 1);
                GC mgc = XCreateGC(c.t.dpy, mask, 0, nullptr);
                // An all-ones mask clips nothing away, so both runs must paint identical pixels
                // even though the clipped run takes the general path.
                XSetForeground(c.t.dpy, mgc, 1);
                XFillRectangle(c.t.dpy, mask, mgc, 0, 0, 24, 24);
                XSetClipMask(c.t.dpy, c.gc, mask);
                XFreeGC(c.t.dpy, mgc);
                // The mask is freed straight after it is set, which works only because the GC
                // keeps its own copy, as the next test checks.
                XFreePixmap(c.t.dpy, mask);
            }
            XSetFunction(c.t.dpy, c.gc, function);
            XSetForeground(c.t.dpy, c.gc, 0xff5a3cc3);
            XFillRectangle(c.t.dpy, c.p, c.gc, 3, 2, 11, 9);
            // With CoordModePrevious these are the points (20,20), (21,21) and (18,21).
            XPoint points[] = {{20, 20}, {1, 1}, {-3, 0}};
            XDrawPoints(c.t.dpy, c.p, c.gc, points, 3, CoordModePrevious);
            results[clipped] = XGetImage(c.t.dpy, c.p, 0, 0, 24, 24, AllPlanes, ZPixmap);
        }
        EXPECT_EQ(memcmp(results[0]->data, results[1]->data, 24 * 24 * 4), 0);
        XDestroyImage(results[0]);
        XDestroyImage(results[1]);
    }
}

TEST(Drawing, ClipMaskIsTheContextsOwnCopy)
{
    Canvas c(20, 20);
    Pixmap mask = XCreatePixmap(c.t.dpy, c.p, 10, 10, 1);
    GC mgc = XCreateGC(c.t.dpy, mask, 0, nullptr);
    XSetForeground(c.t.dpy, mgc, 0);
    XFillRectangle(c.t.dpy, mask, mgc, 0, 0, 10, 10);
    XSetForeground(c.t.dpy, mgc, 1);
    // Only mask columns 0..4 are set, across all 10 rows.
    XFillRectangle(c.t.dpy, mask, mgc, 0, 0, 5, 10);
    XSetClipMask(c.t.dpy, c.gc, mask);
    // The clip origin shifts the set area to columns 2..6 and rows 3..12 of the canvas.
    XSetClipOrigin(c.t.dpy, c.gc, 2, 3);
    XFillRectangle(c.t.dpy, mask, mgc, 0, 0, 10, 10); // later changes do not reach the clip
    XFreeGC(c.t.dpy, mgc);
    XFreePixmap(c.t.dpy, mask);

    XFillRectangle(c.t.dpy, c.p, c.gc, 0, 0, 20, 20);
    EXPECT_EQ(c.painted(), block(2, 3, 5, 10));
    XSetClipMask(c.t.dpy, c.gc, None);
    // Setting None removes the clip: the clipped flag is cleared and the stored mask is gone.
    EXPECT_FALSE(c.gc->clipped);
    EXPECT_EQ(c.gc->gcv.clip_mask, nullptr);
}

TEST(Drawing, FilledArcsAreEllipsesAndPieSlices)
{
    Canvas c(40, 40);
    // A full ellipse in a 40x20 box, centred on (20,10). The box corners stay outside it.
    XFillArc(c.t.dpy, c.p, c.gc, 0, 0, 40, 20, 0, 23040);
    auto ellipse = c.painted();
    EXPECT_TRUE(ellipse.count({20, 10}) && ellipse.count({1, 10}) && ellipse.count({20, 0}));
    EXPECT_FALSE(ellipse.count({1, 1}) || ellipse.count({38, 18}) || ellipse.count({20, 21}));

    c.clear(kBlack);
    XSetForeground(c.t.dpy, c.gc, kWhite);
    XFillArc(c.t.dpy, c.p, c.gc, 0, 0, 40, 40, 0, -5760); // clockwise from three o'clock: lower right
    auto pie = c.painted();
    // Around the centre (20,20), only points right of and below it are painted.
    EXPECT_TRUE(pie.count({25, 25}) && pie.count({35, 21}) && pie.count({21, 35}));
    EXPECT_FALSE(pie.count({25, 15}) || pie.count({15, 25}) || pie.count({15, 15}));
}

TEST(Drawing, PolygonFillRulesDifferOnOverlaps)
{
    // An outer and an inner square traced in the same direction.
    XPoint points[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};
    // (10,10) lies inside both squares, which wind the same way, so its winding number is 2. The
    // even-odd rule leaves it empty and the winding rule fills it, while (2,10) lies inside only
    // the outer square.
    for (int rule : {EvenOddRule, WindingRule}) {
        Canvas c(24, 24);
        XGCValues values;
        values.fill_rule = rule;
        XChangeGC(c.t.dpy, c.gc, GCFillRule, &values);
        XFillPolygon(c.t.dpy, c.p, c.gc, points, 10, Complex, CoordModeOrigin);
        EXPECT_EQ(c.at(2, 10), kWhite);
        EXPECT_EQ(c.at(10, 10), rule == WindingRule ? kWhite : kBlack);
        EXPECT_EQ(c.at(22, 10), kBlack);
    }
}

TEST(Drawing, DepthOnePixmapsHoldZeroAndOne)
{
    Canvas c(8, 8, 1);
    XFillRectangle(c.t.dpy, c.p, c.gc, 2, 2, 3, 3);
    // Read back as XYPixmap, the depth-1 pixmap gives a one-bit image holding 1 where it was
    // filled.
    XImage *image = XGetImage(c.t.dpy, c.p, 0, 0, 8, 8, AllPlanes, XYPixmap);
    EXPECT_EQ(image->depth, 1);
    EXPECT_EQ(XGetPixel(image, 3, 3), 1u);
    EXPECT_EQ(XGetPixel(image, 1, 1), 0u);
    XDestroyImage(image);
}

TEST(Drawing, ClearingUsesTheWindowBackground)
{
    TestDisplay t(10, 10);
    XSetWindowBackground(t.dpy, t.window(), 0xff102030);
    // The cleared area is x 2..4 and y 1..4, so (5,4) and (2,5) sit just outside it.
    XClearArea(t.dpy, t.window(), 2, 1, 3, 4, False);
    EXPECT_EQ(t.host.surface.pixel(2, 1), 0xff102030u);
    EXPECT_EQ(t.host.surface.pixel(4, 4), 0xff102030u);
    EXPECT_EQ(t.host.surface.pixel(5, 4), 0xff000000u);
    EXPECT_EQ(t.host.surface.pixel(2, 5), 0xff000000u);
    // A width of 0 reaches the window's right edge.
    XClearArea(t.dpy, t.window(), 6, 6, 0, 2, False);
    // From x 6, a width of 0 spans columns 6..9, and a height of 2 covers rows 6 and 7 only.
    EXPECT_EQ(t.host.surface.pixel(9, 7), 0xff102030u);
    EXPECT_EQ(t.host.surface.pixel(5, 7), 0xff000000u);
    EXPECT_EQ(t.host.surface.pixel(9, 8), 0xff000000u);
    XClearWindow(t.dpy, t.window());
    EXPECT_EQ(t.host.surface.pixel(9, 9), 0xff102030u);
}

TEST(Drawing, StrokesFollowTheXCoordinates)
{
    TestDisplay t(20, 20);
    GC gc = XCreateGC(t.dpy, t.window(), 0, nullptr);
    XSetForeground(t.dpy, gc, kWhite);
    XSetLineAttributes(t.dpy, gc, 3, LineSolid, CapButt, JoinMiter);
    XDrawLine(t.dpy, t.window(), gc, 2, 5, 18, 5);
    // A width-3 horizontal line at y=5 covers row 5 between its ends.
    EXPECT_EQ(t.host.surface.pixel(10, 5), 0xffffffffu);
    EXPECT_EQ(t.host.surface.pixel(10, 12), 0xff000000u);
    XDrawRectangle(t.dpy, t.window(), gc, 4, 8, 10, 8);
    // The outline's left side runs along x=4, and the interior at x=9 stays black.
    EXPECT_EQ(t.host.surface.pixel(4, 12), 0xffffffffu);
    EXPECT_EQ(t.host.surface.pixel(9, 12), 0xff000000u);
    XPoint triangle[] = {{2, 18}, {10, 18}, {6, 14}, {2, 18}};
    XDrawLines(t.dpy, t.window(), gc, triangle, 4, CoordModeOrigin);
    // The triangle's base runs along y=18 from 2 to 10.
    EXPECT_EQ(t.host.surface.pixel(6, 18), 0xffffffffu);
    XFreeGC(t.dpy, gc);
}

// Every function and line style is legal and draws; values X would refuse with BadValue or BadMatch end the
// hack's run instead.
TEST(Drawing, IllegalValuesEndTheRunWhereLegalOnesDraw)
{
    Canvas c;
    XSetFunction(c.t.dpy, c.gc, GXnand);
    XFillRectangle(c.t.dpy, c.p, c.gc, 0, 0, 5, 5);
    XSetLineAttributes(c.t.dpy, c.gc, 1, LineOnOffDash, CapButt, JoinMiter);
    char dashes[] = {3, 1};
    XSetDashes(c.t.dpy, c.gc, 1, dashes, 2);
    // The GC keeps the two-entry dash list.
    EXPECT_EQ(gc_dashes(c.gc).size(), 2u);
    EXPECT_FALSE(c.painted().empty());

    XGCValues zero{};
    // In order: function 16 is beyond the sixteen functions 0..15, a dash list of zero, line style
    // 3, fill style 4, clearing an area of a pixmap rather than a window, a depth-32 window as
    // clip mask, and plane 3, which is not a single bit.
    const std::function<void()> illegal[] = {
        [&] { XSetFunction(c.t.dpy, c.gc, 16); },
        [&] { XChangeGC(c.t.dpy, c.gc, GCDashList, &zero); },
        [&] { XSetLineAttributes(c.t.dpy, c.gc, 1, 3, CapButt, JoinMiter); },
        [&] { XSetFillStyle(c.t.dpy, c.gc, 4); },
        [&] { XClearArea(c.t.dpy, c.p, 0, 0, 1, 1, False); },
        [&] { XSetClipMask(c.t.dpy, c.gc, c.t.window()); },
        [&] { XCopyPlane(c.t.dpy, c.p, c.p, c.gc, 0, 0, 1, 1, 0, 0, 3); },
    };
    for (size_t i = 0; i < std::size(illegal); i++)
        EXPECT_THROW(illegal[i](), HackFatal) << i;
}

TEST(Drawing, NegativeCountsAndLengthsDrawNothing)
{
    Canvas c;
    XPoint points[] = {{1, 1}, {20, 20}, {1, 20}};
    XSegment segments[] = {{1, 1, 20, 20}};
    XRectangle rects[] = {{0, 0, 10, 10}};
    XArc arcs[] = {{0, 0, 10, 10, 0, 360 * 64}};
    // Every count or length here is negative, including INT_MIN with CoordModePrevious and as a
    // string length. Each must draw nothing without throwing.
    const std::function<void()> calls[] = {
        [&] { XDrawPoints(c.t.dpy, c.p, c.gc, points, -1, CoordModeOrigin); },
        [&] { XDrawLines(c.t.dpy, c.p, c.gc, points, -3, CoordModeOrigin); },
        [&] { XDrawSegments(c.t.dpy, c.p, c.gc, segments, -1); },
        [&] { XFillRectangles(c.t.dpy, c.p, c.gc, rects, -1); },
        [&] { XFillPolygon(c.t.dpy, c.p, c.gc, points, -2, Complex, CoordModeOrigin); },
        [&] { XFillPolygon(c.t.dpy, c.p, c.gc, points, INT_MIN, Complex, CoordModePrevious); },
        [&] { XDrawArcs(c.t.dpy, c.p, c.gc, arcs, -1); },
        [&] { XFillArcs(c.t.dpy, c.p, c.gc, arcs, -1); },
        [&] { XDrawString(c.t.dpy, c.p, c.gc, 2, 20, "Hello", -5); },
        [&] { XDrawString(c.t.dpy, c.p, c.gc, 2, 20, "Hello", INT_MIN); },
        [&] { XDrawImageString(c.t.dpy, c.p, c.gc, 2, 20, "Hello", -1); },
    };
    int i = 0;
    for (const auto &call : calls) {
        EXPECT_NO_THROW(call()) << "call " << i;
        EXPECT_TRUE(c.painted().empty()) << "call " << i;
        ++i;
    }
    XFontStruct *font = XQueryFont(c.t.dpy, XLoadFont(c.t.dpy, "fixed"));
    // A negative length measures as zero width.
    EXPECT_EQ(XTextWidth(font, "Hello", -5), 0);
    XFreeFont(c.t.dpy, font);
}

// The child caps RLIMIT_AS at its current size, read in pages from the first field of
// /proc/self/statm, plus 16 MB. XSetClipMask must then return BadAlloc, print the matched message,
// and keep the 4x4 mask, and exit code 0 reports that all three held.
TEST(Drawing, AClipMaskThatCannotBeCopiedIsReportedAndTheClipKept)
{
    // In a child whose address space is capped just above what it uses, so the copy runs out of memory.
    EXPECT_EXIT(
        {
            Canvas c(64, 64);
            Pixmap small = XCreatePixmap(c.t.dpy, c.p, 4, 4, 1);
            XSetClipMask(c.t.dpy, c.gc, small);
            Pixmap big = XCreatePixmap(c.t.dpy, c.p, 4096, 4096, 1); // 64 MB
            QFile statm("/proc/self/statm");
            statm.open(QIODevice::ReadOnly);
            long pages = statm.readAll().split(' ')[0].toLong();
            rlimit cap{};
            cap.rlim_cur = cap.rlim_max = rlim_t(pages * sysconf(_SC_PAGESIZE) + (16 << 20));
            setrlimit(RLIMIT_AS, &cap);
            int status = XSetClipMask(c.t.dpy, c.gc, big);
            bool keptSmall = c.gc->gcv.clip_mask && c.gc->gcv.clip_mask->frame.size.width == 4;
            _exit(status == BadAlloc && keptSmall ? 0 : 1);
        },
        testing::ExitedWithCode(0), "XSetClipMask: out of memory reading a 4096x4096 clip mask; the GC keeps its clip");
}

TEST(DrawingDeathTest, AnUnbalancedRestoreIsReported)
{
    QImage image(4, 4, QImage::Format_RGB32);
    // A GraphicsContext drawing straight into a QImage, without any display.
    GraphicsContext context(&image);
    context.saveState();
    context.restoreState();
    // One save followed by two restores: the second restore has no saved state to return to and
    // dies with this message.
    EXPECT_DEATH(context.restoreState(), "restoreState, platform/GraphicsContext.cpp: restoreState without a saveState");
}
