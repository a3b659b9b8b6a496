// The frame-rate meter: its measurement and texts, and where the Xlib path puts them.
#include "hacks/fps_private.h"
#include "host/PrefsReader.h"
#include "platform/UserDefaults.h"
#include "tests/TestDisplay.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::freshDomain;

namespace {

const char *const kDefaults[] = {
    ".doFPS:       True",
    ".foreground:  white",
    ".background:  #0000FF",
    nullptr,
};

struct Meter : testing::Test {
    PrefsReader reader{freshDomain("fps"), nullptr, kDefaults};
    TestDisplay display{200, 480, &reader};
    fps_state *st = nullptr;

    void TearDown() override { fps_free(st); }
    void set(const char *name, const QVariant &value) { ASSERT_TRUE(reader.userDefaults()->setObject(name, value)); }
    void make()
    {
        st = fps_init(display.dpy, display.window());
        ASSERT_TRUE(st);
    }
    // Counts frames-1 frames after a measurement at t = 1000 s, then one more `elapsed` seconds later.
    double measure(int frames, double elapsed, unsigned long slept, unsigned long polys, double depth)
    {
        st->prev_frame_end = {1000, 0};
        st->this_frame_end = st->prev_frame_end;
        st->frame_count = frames - 1;
        st->last_ifps = 0;
        st->slept = slept;
        auto us = long(elapsed * 1000000.0 + 0.5);
        return fps_compute_at(st, polys, depth, timeval{1000 + us / 1000000, us % 1000000});
    }
    // The first and last rows of the window (top = 0) that hold a pixel of the text colour.
    std::pair<int, int> inkRows()
    {
        const QImage &s = display.host.surface;
        int first = -1, last = -1;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (s.pixel(x, y) == 0xffffffffu) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return {first, last};
    }
};

} // namespace

TEST_F(Meter, TextsOfAMeasurement)
{
    struct Case {
        int frames;
        double elapsed;
        unsigned long slept, polys;
        double depth;
        const char *text;
    } cases[] = {
        {59, 1.97, 1200000, 0, -1.0, "FPS:  29.9 \nLoad: 39.1% "},
        {59, 1.97, 1200000, 999, -1.0, "FPS:   29.9 \nLoad:  39.1% \nPolys: 999 "},
        {59, 1.97, 1200000, 1000, -1.0, "FPS:   29.9 \nLoad:  39.1% \nPolys: 1,000 "},
        {59, 1.97, 1200000, 1234567, -1.0, "FPS:   29.9 \nLoad:  39.1% \nPolys: 1,234,567 "},
        {59, 1.97, 1200000, 0, 4.0, "FPS:  29.9 \nLoad: 39.1% \nDepth: 4"},
        {59, 1.97, 1200000, 0, 2.5, "FPS:  29.9 \nLoad: 39.1% \nDepth: 2.5"},
        // More slept than elapsed: the load does not go below zero.
        {30, 1.0, 3000000, 0, -1.0, "FPS:  30.0 \nLoad: 0.0% "},
    };
    make();
    for (const Case &c : cases) {
        double rate = measure(c.frames, c.elapsed, c.slept, c.polys, c.depth);
        EXPECT_NEAR(rate, c.frames / c.elapsed, 1e-9);
        EXPECT_STREQ(st->string, c.text) << c.polys << " " << c.depth;
        EXPECT_EQ(st->frame_count, 0);
        EXPECT_EQ(st->slept, 0u);
        EXPECT_EQ(st->last_ifps, int(c.frames / c.elapsed));
    }
}

TEST_F(Meter, MeasuresOnlyInANewSecondOfTheClock)
{
    make();
    EXPECT_STREQ(st->string, "FPS: ... ");
    // The first frame starts the clock; frames within the same second measure nothing.
    EXPECT_EQ(fps_compute_at(st, 0, -1.0, timeval{500, 100}), 0.0);
    EXPECT_EQ(fps_compute_at(st, 0, -1.0, timeval{500, 900000}), 0.0);
    EXPECT_STREQ(st->string, "FPS: ... ");
    EXPECT_EQ(st->frame_count, 2);
    double rate = fps_compute_at(st, 0, -1.0, timeval{501, 100});
    EXPECT_DOUBLE_EQ(rate, 3.0);
    EXPECT_STREQ(st->string, "FPS:  3.0 \nLoad: 100.0% ");
    // Until three more frames have passed the clock is not read again: a later time is not seen.
    EXPECT_EQ(fps_compute_at(st, 0, -1.0, timeval{600, 0}), 3.0);
    EXPECT_EQ(st->this_frame_end.tv_sec, 501);
}

TEST_F(Meter, NoMeterWhenTheOverlayIsOffAndANullMeterGivesZero)
{
    set("doFPS", false);
    EXPECT_EQ(fps_init(display.dpy, display.window()), nullptr);
    EXPECT_EQ(fps_compute(nullptr, 10, 1.0), 0.0);
    fps_slept(nullptr, 10);
}

TEST_F(Meter, TextSitsTenPixelsFromTheBottomOrTheTop)
{
    for (bool top : {false, true}) {
        set("fpsTop", top);
        make();
        strcpy(st->string, "FPS:  29.9 \nLoad: 39.1% ");
        XClearWindow(display.dpy, display.window());
        fps_draw(st);
        const int lh = st->font->ascent + st->font->descent;
        auto [first, last] = inkRows();
        ASSERT_GE(first, 0);
        if (top) {
            // The first line's top is 10 pixels below the top edge; ink starts at or below it.
            EXPECT_EQ(st->y, -lh - 10);
            EXPECT_GE(first, 10);
            EXPECT_LT(first, 10 + lh);
            EXPECT_LT(last, 10 + 2 * lh);
        } else {
            // The last line ends 10 pixels above the bottom edge of the 480-pixel window.
            EXPECT_LE(last, 480 - 10 - 1);
            EXPECT_GT(last, 480 - 10 - lh);
            EXPECT_GE(first, 480 - 10 - 2 * lh);
        }
        fps_free(st);
        st = nullptr;
    }
}

TEST_F(Meter, SolidBoxBehindTheText)
{
    set("fpsSolid", true);
    make();
    XGCValues v;
    v.foreground = 0xff000000;
    GC black = XCreateGC(display.dpy, display.window(), GCForeground, &v);
    XFillRectangle(display.dpy, display.window(), black, 0, 0, 200, 480);
    XFreeGC(display.dpy, black);
    fps_draw(st); // "FPS: ... ", one line
    const int lh = st->font->ascent + st->font->descent, d = st->font->descent;
    const int baseline = 480 - 10 - d;
    const QImage &s = display.host.surface;
    // The box spans from descent left of the text to the line's width plus descent, and from lh above
    // the baseline to two descents below the line.
    int width = XTextWidth(st->font, st->string, int(strlen(st->string)));
    EXPECT_EQ(s.pixel(10 - d, baseline - lh), 0xff0000ffu);
    EXPECT_EQ(s.pixel(10 - d + width + 2 * d - 1, baseline - lh + lh + 2 * d - 1), 0xff0000ffu);
    EXPECT_EQ(s.pixel(10 - d - 1, baseline - lh), 0xff000000u);
    EXPECT_EQ(s.pixel(10 - d, baseline - lh - 1), 0xff000000u);
    EXPECT_EQ(s.pixel(10 - d + width + 2 * d, baseline), 0xff000000u);
}
