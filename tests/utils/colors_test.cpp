/*
 * Exercises the palette routines of colors.h: the colour-count ladder, ramps and paths through HSV
 * space, random, smooth and uniform colormaps, writable-cell allocation and colour rotation. For
 * its lifetime, LimitedColormap installs four replacement colormap calls through
 * set_colormap_calls, and those calls update its counters through the s_colormap pointer. A test
 * can therefore set a capacity, run a routine and then read what was requested, held and stored.
 * The Palette fixture sets progname to "test", which is why every shortfall report begins "test:",
 * and restores the previous name afterwards.
 */
#include <drowsel/colors.h>

#include <drowsel/screenhack.h>
#include "tests/TestDisplay.h"
#include "tests/TestSupport.h"
#include <drowsel/hsv.h>
#include <drowsel/yarandom.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <tuple>
#include <vector>

using TestSupport::stderrOf;

namespace {

// A colormap of limited capacity, standing in for the display's calls: it refuses any allocation that
// would hold more than `capacity` colours at once, and records what it was asked.
struct LimitedColormap {
    explicit LimitedColormap(long long capacity = LLONG_MAX);
    ~LimitedColormap();

    // Largest number of colours held at once; it is LLONG_MAX by default, so a default instance
    // only records.
    long long capacity;
    // Colours currently held: raised by each granted request and lowered by each free.
    long long held = 0;
    // Pixels are handed out in sequence from 1000, so a test can tell which allocation produced a
    // pixel; the first 150 cells granted are 1000 to 1149.
    unsigned long nextPixel = 1000;
    // Counts every single-colour request, refused ones included.
    int colorRequests = 0;
    // Size of every cell request in call order, refused ones included.
    std::vector<unsigned> cellRequests;
    // One copy of the colours for each store call, in call order.
    std::vector<std::vector<XColor>> stores;
};

// The replacement calls have fixed signatures with no room for context, so they reach the live
// instance through this pointer; only the most recently constructed instance receives calls.
LimitedColormap *s_colormap = nullptr;

Status limitedAllocColor(Display *, Colormap, XColor *color)
{
    s_colormap->colorRequests++;
    // A refused colour leaves held and nextPixel unchanged, but it has already been counted.
    if (s_colormap->held + 1 > s_colormap->capacity)
        return 0;
    s_colormap->held++;
    color->pixel = s_colormap->nextPixel++;
    return 1;
}

Status limitedAllocColorCells(Display *, Colormap, Bool, unsigned long *, unsigned int, unsigned long *pixels,
                              unsigned int npixels)
{
    s_colormap->cellRequests.push_back(npixels);
    // Cell requests are all or nothing: with capacity 150 and nothing held, requests of 200, 180
    // and 160 are refused whole and 150 is granted whole.
    if (s_colormap->held + npixels > s_colormap->capacity)
        return 0;
    for (unsigned i = 0; i < npixels; i++)
        pixels[i] = s_colormap->nextPixel++;
    s_colormap->held += npixels;
    return 1;
}

int limitedStoreColors(Display *, Colormap, XColor *colors, int n)
{
    // Copies the n colours as they are at the time of the call, so later changes to the caller's
    // array do not alter the record.
    s_colormap->stores.emplace_back(colors, colors + n);
    return 0;
}

int limitedFreeColors(Display *, Colormap, unsigned long *, int npixels, unsigned long)
{
    // Lowers the count by npixels without checking which pixels are freed.
    s_colormap->held -= npixels;
    return 0;
}

const colormap_calls kLimitedCalls = {limitedAllocColor, limitedAllocColorCells, limitedStoreColors,
                                      limitedFreeColors};

LimitedColormap::LimitedColormap(long long capacity) : capacity(capacity)
{
    s_colormap = this;
    // Installed here and removed in the destructor, so the replacement lasts exactly as long as
    // the instance's scope.
    set_colormap_calls(&kLimitedCalls);
}

LimitedColormap::~LimitedColormap()
{
    set_colormap_calls(nullptr);
    s_colormap = nullptr;
}

std::tuple<int, int, int> rgb(const XColor &c)
{
    // Widens to a tuple of ints so a whole colour compares in one check and prints readably on
    // failure.
    return {c.red, c.green, c.blue};
}

std::tuple<int, int, int> rgbOfHsv(int h, double s, double v)
{
    unsigned short r, g, b;
    // Expected values come from hsv_to_rgb, so a test compares exact 16-bit channels rather than
    // approximate hues.
    hsv_to_rgb(h, s, v, &r, &g, &b);
    return {r, g, b};
}

struct Palette : testing::Test {
    Palette() { progname = "test"; }
    ~Palette() override { progname = savedProgname; }

    // Members are initialised before the constructor body runs, so this captures progname as it
    // was before being set to "test".
    const char *savedProgname = progname;
    TestDisplay display{16, 16};
    Display *dpy = display.dpy;
    Colormap cmap = nullptr;
    Visual *visual = XDefaultVisualOfScreen(XDefaultScreenOfDisplay(display.dpy));
};

// 200, 180, 160, 150, …, 100, 95, …, 75, 72, …, 27, 24, 22, …, 12, 10, 9, …, 2.
std::vector<unsigned> ladderFrom200()
{
    // The values reduce_color_count gives from 200 down to its last nonzero step: 13 entries down
    // to 80, then 17 in steps of 3 from 75 to 27, 7 in steps of 2 from 24 to 12, and 9 from 10 to
    // 2. That is 46 attempts in all.
    std::vector<unsigned> sizes = {200, 180, 160, 150, 140, 130, 120, 110, 100, 95, 90, 85, 80};
    for (unsigned n = 75; n >= 27; n -= 3)
        sizes.push_back(n);
    for (unsigned n = 24; n >= 12; n -= 2)
        sizes.push_back(n);
    for (unsigned n = 10; n >= 2; n--)
        sizes.push_back(n);
    return sizes;
}

} // namespace

TEST(ColorCountLadder, ShrinksByBandsAndGivesUpAtTwo)
{
    // The bands read off these rows are: above 170 the count drops by 20, from 101 to 170 by 10,
    // from 76 to 100 by 5, from 26 to 75 by 3, from 11 to 25 by 2, and from 3 to 10 by 1. A count
    // of 2 or less gives 0.
    struct Case { int n, next; } cases[] = {
        {200, 180}, {171, 151}, {170, 160}, {101, 91}, {100, 95}, {76, 71}, {75, 72},
        {26, 23}, {25, 23}, {11, 9}, {10, 9}, {3, 2}, {2, 0}, {1, 0}, {0, 0}, {-5, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reduce_color_count(c.n), c.next) << "from " << c.n;
}

TEST_F(Palette, OpenRampStepsFromTheFirstPointTowardsTheSecond)
{
    XColor colors[4];
    int n = 4;
    // Four entries from hue 0, saturation 1, value 1 towards hue 240, saturation 0.5, value 0.
    // Each step adds 60 to the hue, -0.125 to saturation and -0.25 to value, so the last entry
    // stops one step short of the second point.
    make_color_ramp(dpy, cmap, 0, 1, 1, 240, 0.5, 0, colors, &n, False, False, False);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(rgb(colors[0]), rgbOfHsv(0, 1, 1));
    EXPECT_EQ(rgb(colors[1]), rgbOfHsv(60, 0.875, 0.75));
    EXPECT_EQ(rgb(colors[2]), rgbOfHsv(120, 0.75, 0.5));
    EXPECT_EQ(rgb(colors[3]), rgbOfHsv(180, 0.625, 0.25));
    for (const XColor &c : colors)
        EXPECT_EQ(c.flags, DoRed | DoGreen | DoBlue);
}

TEST_F(Palette, ClosedRampGoesOutHalfwayAndRetracesItsSteps)
{
    XColor colors[10];
    int n = 10;
    // Ten entries from hue 0 towards 300. The first six go out in steps of 50 up to 250, and the
    // last four repeat entries 4 down to 1, so the sequence ends next to where it began.
    make_color_ramp(dpy, cmap, 0, 1, 1, 300, 1, 1, colors, &n, True, False, False);
    ASSERT_EQ(n, 10);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(rgb(colors[i]), rgbOfHsv(i * 50, 1, 1)) << "entry " << i;
    for (int i = 6; i < 10; i++)
        EXPECT_EQ(rgb(colors[i]), rgb(colors[10 - i])) << "entry " << i;
}

TEST_F(Palette, ClosedRampOfNoColoursWritesNothing)
{
    XColor sentinel[1] = {{77, 1, 2, 3, 0, 0}};
    int n = 0;
    // Closed and allocating with a count of zero: the sentinel entry, pixel 77 with channels 1, 2
    // and 3, must be left as it was.
    make_color_ramp(dpy, cmap, 0, 1, 1, 300, 1, 1, sentinel, &n, True, True, False);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(sentinel[0].pixel, 77u);
    EXPECT_EQ(rgb(sentinel[0]), std::make_tuple(1, 2, 3));
}

TEST_F(Palette, PathSegmentsShareColoursByLengthAndTakeTheShorterWayRoundTheHues)
{
    // Edges of a quarter, a quarter and a half turn: 10, 10 and 20 colours. The last edge, exactly half
    // a turn from 180 back to 0, goes the direct way down through 90.
    int h[] = {0, 90, 180};
    double s[] = {1, 1, 1}, v[] = {1, 1, 1};
    XColor colors[40];
    int n = 40;
    make_color_path(dpy, cmap, 3, h, s, v, colors, &n, False, False);
    ASSERT_EQ(n, 40);
    EXPECT_EQ(rgb(colors[0]), rgbOfHsv(0, 1, 1));
    // Index 5 is halfway along the first 10-colour edge, at 45 degrees; index 30 is halfway along
    // the third edge, which runs from 180 down to 0.
    EXPECT_EQ(rgb(colors[5]), rgbOfHsv(45, 1, 1));
    EXPECT_EQ(rgb(colors[10]), rgbOfHsv(90, 1, 1));
    EXPECT_EQ(rgb(colors[20]), rgbOfHsv(180, 1, 1));
    EXPECT_EQ(rgb(colors[30]), rgbOfHsv(90, 1, 1));

    // From 300 to 60 the short way crosses 0 with red full all along; the long way would leave red at once.
    int h2[] = {300, 60, 180};
    n = 40;
    make_color_path(dpy, cmap, 3, h2, s, v, colors, &n, False, False);
    // The three edges share the 40 colours in whole numbers, and here one colour is lost.
    ASSERT_EQ(n, 39);
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(colors[i].red, 65535) << "entry " << i;
}

TEST_F(Palette, PathThroughCoincidentPointsHasNoColours)
{
    int h[] = {100, 100, 100};
    double s[] = {0.5, 0.5, 0.5}, v[] = {0.7, 0.7, 0.7};
    XColor colors[30];
    // Both without and with allocation, a path of zero length gives no colours, holds none in the
    // colormap and prints nothing.
    for (Bool allocate_p : {False, True}) {
        LimitedColormap colormap;
        int n = 30;
        std::string err = stderrOf([&] { make_color_path(dpy, cmap, 3, h, s, v, colors, &n, allocate_p, False); });
        EXPECT_EQ(n, 0);
        EXPECT_EQ(colormap.held, 0);
        EXPECT_EQ(err, "");
    }
}

TEST_F(Palette, PathUsesAtMost49Points)
{
    // The first k points coincide and the rest differ: cut to 49 points, the path has colours only when
    // one of the differing points is among them.
    for (int k : {49, 48}) {
        int h[60];
        double s[60], v[60];
        for (int i = 0; i < 60; i++) {
            // With k equal to 49, indexes 0 to 48 all have hue 0; with k equal to 48, index 48
            // already has hue 240, inside the first 49 points.
            h[i] = i < k ? 0 : 240;
            s[i] = 1;
            v[i] = 1;
        }
        XColor colors[100];
        int n = 100;
        make_color_path(dpy, cmap, 60, h, s, v, colors, &n, False, False);
        if (k == 49)
            EXPECT_EQ(n, 0);
        else
            EXPECT_GT(n, 0);
    }
}

using PaletteDeathTest = Palette;

TEST_F(PaletteDeathTest, PathWhoseLengthIsNotANumberStopsTheProcess)
{
    int h[] = {0, 120, 240};
    // A NaN saturation makes the path length not a number; the process must die with a message
    // containing "make_color_path".
    double s[] = {1, NAN, 1}, v[] = {1, 1, 1};
    XColor colors[10];
    int n = 10;
    EXPECT_DEATH(make_color_path(dpy, cmap, 3, h, s, v, colors, &n, False, False), "make_color_path");
}

TEST_F(Palette, RampThatNeverFitsShrinksByTheLadderToNothing)
{
    XColor colors[200];
    {
        LimitedColormap full(0);
        int n = 200;
        // Capacity 0 with writable cells wanted: each ladder size is asked for once as cells and
        // refused, down to 2, and n ends at 0.
        std::string err = stderrOf([&] { make_color_ramp(dpy, cmap, 0, 1, 1, 300, 1, 1, colors, &n, False, True, True); });
        EXPECT_EQ(full.cellRequests, ladderFrom200());
        EXPECT_EQ(n, 0);
        EXPECT_EQ(err, "") << "no report when writable colours were wanted";
    }
    {
        LimitedColormap full(0);
        int n = 200;
        std::string err = stderrOf([&] { make_color_ramp(dpy, cmap, 0, 1, 1, 300, 1, 1, colors, &n, False, True, False); });
        // Read-only, each attempt stops at its first refused colour, so there is one request per
        // ladder size; a single report names the original 200.
        EXPECT_EQ(full.colorRequests, int(ladderFrom200().size())) << "one refused colour per attempt";
        EXPECT_EQ(n, 0);
        EXPECT_EQ(err, "test: wanted 200 colors; got 0.\n");
    }
}

TEST_F(Palette, RampSettlesOnTheFirstCountThatFitsAndReportsTheShortfall)
{
    XColor colors[200];
    {
        LimitedColormap cells(150);
        int n = 200;
        // Capacity 150: requests of 200, 180 and 160 are refused and 150 fits. Those 150 cells are
        // then written in one store call with pixels 1000 to 1149.
        std::string err = stderrOf([&] { make_color_ramp(dpy, cmap, 0, 1, 1, 300, 1, 1, colors, &n, False, True, True); });
        EXPECT_EQ(cells.cellRequests, (std::vector<unsigned>{200, 180, 160, 150}));
        ASSERT_EQ(n, 150);
        ASSERT_EQ(cells.stores.size(), 1u);
        ASSERT_EQ(cells.stores[0].size(), 150u);
        EXPECT_EQ(cells.stores[0][0].pixel, 1000u);
        EXPECT_EQ(cells.stores[0][149].pixel, 1149u);
        EXPECT_EQ(err, "test: wanted 200 writable colors; got 150.\n");
    }
    {
        // Read-only: each failed attempt gives back what it got before the refusal.
        LimitedColormap readOnly(50);
        int n = 60;
        // Capacity 50 starting from 60: attempts of 60, 57, 54 and 51 each fail at the 51st colour
        // and free what they held. An attempt of 48 fits, leaving 48 held.
        std::string err = stderrOf([&] { make_color_ramp(dpy, cmap, 0, 1, 1, 300, 1, 1, colors, &n, False, True, False); });
        EXPECT_EQ(n, 48);
        EXPECT_EQ(readOnly.held, 48);
        EXPECT_EQ(err, "test: wanted 60 colors; got 48.\n");
    }
}

TEST_F(Palette, AllocateWritableColorsHalvesRefusedRequests)
{
    LimitedColormap cells(10);
    unsigned long pixels[16] = {};
    int n = 16;
    // Capacity 10 from 16: 16 is refused and 8 is granted; a second 8 and then 4 are refused; 2 is
    // granted, reaching 10; the last 2 and 1 are refused. The pixels come back contiguous from
    // 1000.
    allocate_writable_colors(dpy, cmap, pixels, &n);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(cells.cellRequests, (std::vector<unsigned>{16, 8, 8, 4, 2, 2, 1}));
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(pixels[i], 1000u + i);
}

TEST_F(Palette, ShortfallIsReportedFromTenColoursOn)
{
    // Wanting 64 against capacity 54 leaves 10 short and is reported; capacity 55 leaves 9 short
    // and is not.
    struct Case { long long capacity; Bool writable; const char *report; } cases[] = {
        {54, False, "test: wanted 64 colors; got 54.\n"},
        {55, False, ""},
        // The emulated display has no writable cells, so a writable request ends read-only.
        {54, True, "test: wanted 64 writable colors; got 54 read-only colors.\n"},
        {55, True, ""},
    };
    for (const Case &c : cases) {
        LimitedColormap colormap(c.capacity);
        XColor colors[64];
        int n = 64;
        Bool writable = c.writable;
        std::string err =
            stderrOf([&] { make_random_colormap(dpy, visual, cmap, colors, &n, False, True, &writable, True); });
        EXPECT_EQ(n, int(c.capacity));
        EXPECT_EQ(writable, False);
        EXPECT_EQ(err, c.report) << "capacity " << c.capacity << (c.writable ? " writable" : "");
    }
}

TEST_F(Palette, SmoothPalettesOnTheEmulatedDisplayAreReadOnlyAndComplete)
{
    for (unsigned seed = 1; seed <= 20; seed++) {
        ya_rand_init(seed);
        XColor colors[64];
        int n = 64;
        Bool writable = True;
        std::string err =
            stderrOf([&] { make_smooth_colormap(dpy, visual, cmap, colors, &n, True, &writable, True); });
        EXPECT_EQ(writable, False);
        // Each of the at most five segments may lose a fraction of a colour.
        EXPECT_GE(n, 60);
        EXPECT_LE(n, 64);
        EXPECT_EQ(err, "");
        for (int i = 0; i < n; i++) {
            const XColor &c = colors[i];
            // Each pixel must be the top bytes of red, green and blue packed under 0xff000000; for
            // example, red 0xAB12, green 0xCD34 and blue 0xEF56 give 0xFFABCDEF. No
            // LimitedColormap exists in this test.
            EXPECT_EQ(c.pixel, 0xff000000ul | ((c.red & 0xff00ul) << 8) | (c.green & 0xff00ul) | (c.blue >> 8));
        }
    }
}

TEST_F(Palette, UniformPaletteIsARainbowOfOneSaturationAndValue)
{
    ya_rand_init(3);
    XColor colors[36];
    int n = 36;
    // Seed 3 fixes the palette. The tolerances below allow for 16-bit channel rounding when
    // converting back, while the hues must rise strictly along the palette.
    make_uniform_colormap(dpy, visual, cmap, colors, &n, False, nullptr, False);
    ASSERT_EQ(n, 36);
    int previousHue = -1;
    double s0 = 0, v0 = 0;
    for (int i = 0; i < n; i++) {
        int h;
        double s, v;
        rgb_to_hsv(colors[i].red, colors[i].green, colors[i].blue, &h, &s, &v);
        if (i == 0) {
            s0 = s;
            v0 = v;
            EXPECT_GE(v, 0.66);
            EXPECT_LE(v, 0.99);
        }
        EXPECT_NEAR(s, s0, 1e-3);
        EXPECT_NEAR(v, v0, 1e-4);
        EXPECT_GT(h, previousHue);
        previousHue = h;
    }
}

TEST_F(Palette, BrightRandomColoursStayBright)
{
    ya_rand_init(5);
    XColor colors[200];
    int n = 200;
    // Bright mode without allocation: each of the 200 colours must keep saturation at least 0.3
    // and value between 0.66 and 0.99, within rounding.
    make_random_colormap(dpy, visual, cmap, colors, &n, True, False, nullptr, False);
    ASSERT_EQ(n, 200);
    for (const XColor &c : colors) {
        int h;
        double s, v;
        rgb_to_hsv(c.red, c.green, c.blue, &h, &s, &v);
        EXPECT_GE(s, 0.3 - 1e-3);
        EXPECT_GE(v, 0.66 - 1e-4);
        EXPECT_LE(v, 0.99 + 1e-4);
    }
}

TEST_F(Palette, RotateColorsShiftsColoursPastFixedPixels)
{
    const XColor a = {11, 1, 1, 1, 7, 0}, b = {22, 2, 2, 2, 7, 0}, c = {33, 3, 3, 3, 7, 0};
    // Distance 1 moves each colour one entry forward, so entry 0 takes the last colour, and -1
    // moves them the other way. On three entries a distance of 4 acts as 1, and 0 keeps the order,
    // yet every distance still stores the colours once.
    struct Case { int distance; XColor expected[3]; } cases[] = {
        {1, {c, a, b}}, {-1, {b, c, a}}, {4, {c, a, b}}, {0, {a, b, c}},
    };
    for (const Case &k : cases) {
        LimitedColormap colormap;
        XColor colors[3] = {a, b, c};
        rotate_colors(dpy, cmap, colors, 3, k.distance);
        ASSERT_EQ(colormap.stores.size(), 1u);
        for (int i = 0; i < 3; i++) {
            // Pixels 11, 22 and 33 stay where they are; only the channels move.
            EXPECT_EQ(colors[i].pixel, (unsigned long)(11 * (i + 1))) << "distance " << k.distance;
            EXPECT_EQ(rgb(colors[i]), rgb(k.expected[i])) << "distance " << k.distance << " entry " << i;
            EXPECT_EQ(rgb(colormap.stores[0][i]), rgb(k.expected[i]));
        }
    }

    LimitedColormap colormap;
    XColor one[1] = {a};
    // A single colour is not rotated, and no store call is made.
    rotate_colors(dpy, cmap, one, 1, 1);
    EXPECT_TRUE(colormap.stores.empty());
}
