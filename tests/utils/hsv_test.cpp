/*
 * Checks hsv_to_rgb and rgb_to_hsv against fixed tables: the six hue sectors, truncation between
 * them, clamping of saturation and value, hue wrapping about the circle, greys, and a round trip.
 * rgbOf turns the out-parameter call into a value that EXPECT_EQ can compare, and PrintTo lets a
 * failure print as a channel triple.
 */
#include <drowsel/hsv.h>

#include <gtest/gtest.h>

namespace {

// Channels are 16-bit, so full intensity is 65535.
struct Rgb {
    unsigned short r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb rgbOf(int h, double s, double v)
{
    Rgb c;
    hsv_to_rgb(h, s, v, &c.r, &c.g, &c.b);
    return c;
}

// gtest finds this by argument-dependent lookup and uses it to print an Rgb in failure messages.
void PrintTo(const Rgb &c, std::ostream *os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

} // namespace

TEST(HsvToRgb, PrimariesSectorsAndClamping)
{
    // At hue 30 green is halfway up sector 0: 65535 / 2 is 32767.5, truncated to 32767. With
    // saturation 0 every channel is the value, 0.5 * 65535 truncated.
    struct Case { int h; double s, v; Rgb expected; } cases[] = {
        {0, 1, 1, {65535, 0, 0}},
        {60, 1, 1, {65535, 65535, 0}},
        {120, 1, 1, {0, 65535, 0}},
        {180, 1, 1, {0, 65535, 65535}},
        {240, 1, 1, {0, 0, 65535}},
        {300, 1, 1, {65535, 0, 65535}},
        {30, 1, 1, {65535, 32767, 0}},   // halfway, truncated
        {200, 0, 0.5, {32767, 32767, 32767}},  // no saturation: grey
        {0, 2, 3, {65535, 0, 0}},        // clamped to 1
        {0, -1, -1, {0, 0, 0}},          // clamped to 0
    };
    for (const Case &c : cases)
        EXPECT_EQ(rgbOf(c.h, c.s, c.v), c.expected) << "h " << c.h << " s " << c.s << " v " << c.v;
}

TEST(HsvToRgb, HueIsTakenAboutTheCircle)
{
    EXPECT_EQ(rgbOf(360, 1, 1), rgbOf(0, 1, 1));
    // 725 is 2 * 360 + 5, so whole turns are dropped.
    EXPECT_EQ(rgbOf(725, 0.7, 0.9), rgbOf(5, 0.7, 0.9));
    // A negative hue wraps upward: -120 + 360 is 240.
    EXPECT_EQ(rgbOf(-120, 1, 1), rgbOf(240, 1, 1));
    EXPECT_EQ(rgbOf(-30, 0.5, 0.8), rgbOf(330, 0.5, 0.8));
}

TEST(RgbToHsv, PrimariesAndGreys)
{
    // Greys and black have no hue or saturation, so both come back as 0; value is the largest
    // channel over 65535.
    struct Case { Rgb rgb; int h; double s, v; } cases[] = {
        {{65535, 0, 0}, 0, 1, 1},
        {{0, 65535, 0}, 120, 1, 1},
        {{0, 0, 65535}, 240, 1, 1},
        {{65535, 0, 65535}, 300, 1, 1},
        {{65535, 65535, 0}, 60, 1, 1},   // red and green tie: red counts as the largest
        {{30000, 30000, 30000}, 0, 0, 30000 / 65535.0},
        {{0, 0, 0}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Sentinels of -1 make an output that rgb_to_hsv left unwritten fail the comparison.
        int h = -1;
        double s = -1, v = -1;
        rgb_to_hsv(c.rgb.r, c.rgb.g, c.rgb.b, &h, &s, &v);
        EXPECT_EQ(h, c.h);
        EXPECT_DOUBLE_EQ(s, c.s);
        EXPECT_DOUBLE_EQ(v, c.v);
    }
}

TEST(RgbToHsv, RoundTripsThroughHsvWithinTruncation)
{
    // Steps of 7 sample 52 hues. Truncating each channel to an integer can move the recovered hue
    // by up to a degree, hence the tolerance of 1.
    for (int h = 0; h < 360; h += 7) {
        Rgb c = rgbOf(h, 0.8, 0.9);
        int h2;
        double s2, v2;
        rgb_to_hsv(c.r, c.g, c.b, &h2, &s2, &v2);
        EXPECT_NEAR(h2, h, 1) << "hue " << h;
        EXPECT_NEAR(s2, 0.8, 1e-3);
        EXPECT_NEAR(v2, 0.9, 1e-3);
    }
}
