/*
 * Tests graphics-context state on a TestDisplay: the smoothing default that comes from the saver's
 * "antialias" resource, the round trip of every settable value through XChangeGC and XGetGCValues,
 * and XCopyGC's mask. Dash lists are checked through gc_dashes, the list the line code reads.
 * Requests X would refuse throw HackFatal.
 */
#include "host/PrefsReader.h"
#include "ombrel/drawing_private.h"
#include "ombrel/HackFatal.h"
#include "tests/TestDisplay.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Null-terminated resource defaults for PrefsReader. Both set a delay, and only kSmoothed turns
// antialiasing on.
const char *const kSmoothed[] = {"*delay: 30000", "*antialias: True", nullptr};
const char *const kPlain[] = {"*delay: 30000", nullptr};

} // namespace

// Drawing is X's aliased pixels unless the saver's "antialias" resource asks for smoothing; a hack can still
// switch each GC itself.
TEST(GC, SmoothingFollowsTheSaversAntialiasResource)
{
    struct Case { const char *const *defaults; Bool expected; } cases[] = {{kPlain, False}, {kSmoothed, True}};
    for (const Case &c : cases) {
        PrefsReader reader{TestSupport::freshDomain("gc"), nullptr, c.defaults};
        TestDisplay display{8, 8, &reader};
        GC gc = XCreateGC(display.dpy, display.window(), 0, nullptr);
        EXPECT_EQ(gc->gcv.antialias_p, c.expected);
        // A hack's per-GC call overrides the resource default in either direction.
        ombrel_XSetAntiAliasing(display.dpy, gc, !c.expected);
        EXPECT_EQ(gc->gcv.antialias_p, !c.expected);
        XFreeGC(display.dpy, gc);
    }
    // A display made without a PrefsReader gives unsmoothed contexts.
    TestDisplay bare(8, 8);
    GC gc = XCreateGC(bare.dpy, bare.window(), 0, nullptr);
    EXPECT_FALSE(gc->gcv.antialias_p);
    XFreeGC(bare.dpy, gc);
}

// Every value XChangeGC sets, XGetGCValues reads back, and XCopyGC copies only what its mask names.
TEST(GC, ValuesAreSetReadBackAndCopied)
{
    TestDisplay t(8, 8);
    Pixmap tile = XCreatePixmap(t.dpy, t.window(), 2, 2, 32);
    Pixmap stipple = XCreatePixmap(t.dpy, t.window(), 2, 2, 1);
    XGCValues set{};
    set.function = GXnor;
    set.plane_mask = 0x00ff00;
    set.foreground = 0x123456;
    set.background = 0x654321;
    set.line_width = 7;
    set.line_style = LineDoubleDash;
    set.cap_style = CapProjecting;
    set.join_style = JoinBevel;
    set.fill_style = FillOpaqueStippled;
    set.fill_rule = WindingRule;
    set.arc_mode = ArcChord;
    set.tile = tile;
    set.stipple = stipple;
    set.ts_x_origin = -3;
    set.ts_y_origin = 9;
    set.subwindow_mode = IncludeInferiors;
    set.graphics_exposures = False;
    set.clip_x_origin = 11;
    set.clip_y_origin = -12;
    set.dash_offset = 5;
    const unsigned long all = GCFunction | GCPlaneMask | GCForeground | GCBackground | GCLineWidth | GCLineStyle |
                              GCCapStyle | GCJoinStyle | GCFillStyle | GCFillRule | GCArcMode | GCTile | GCStipple |
                              GCTileStipXOrigin | GCTileStipYOrigin | GCSubwindowMode | GCGraphicsExposures |
                              GCClipXOrigin | GCClipYOrigin | GCDashOffset;
    GC gc = XCreateGC(t.dpy, t.window(), all, &set);
    GC copy = XCreateGC(t.dpy, t.window(), 0, nullptr);
    // Every bit but GCForeground is copied, so the copy keeps X's default foreground of 0.
    XCopyGC(t.dpy, gc, all & ~GCForeground, copy);
    for (GC g : {gc, copy}) {
        XGCValues got{};
        ASSERT_TRUE(XGetGCValues(t.dpy, g, all, &got));
        EXPECT_EQ(got.function, set.function);
        EXPECT_EQ(got.plane_mask, set.plane_mask);
        EXPECT_EQ(got.foreground, g == gc ? set.foreground : 0ul) << "X's default foreground is 0";
        EXPECT_EQ(got.background, set.background);
        EXPECT_EQ(got.line_width, set.line_width);
        EXPECT_EQ(got.line_style, set.line_style);
        EXPECT_EQ(got.cap_style, set.cap_style);
        EXPECT_EQ(got.join_style, set.join_style);
        EXPECT_EQ(got.fill_style, set.fill_style);
        EXPECT_EQ(got.fill_rule, set.fill_rule);
        EXPECT_EQ(got.arc_mode, set.arc_mode);
        EXPECT_EQ(got.tile, tile);
        EXPECT_EQ(got.stipple, stipple);
        EXPECT_EQ(got.ts_x_origin, set.ts_x_origin);
        EXPECT_EQ(got.ts_y_origin, set.ts_y_origin);
        EXPECT_EQ(got.subwindow_mode, set.subwindow_mode);
        EXPECT_EQ(got.graphics_exposures, set.graphics_exposures);
        EXPECT_EQ(got.clip_x_origin, set.clip_x_origin);
        EXPECT_EQ(got.clip_y_origin, set.clip_y_origin);
        EXPECT_EQ(got.dash_offset, set.dash_offset);
    }
    XGCValues unreadable{};
    EXPECT_FALSE(XGetGCValues(t.dpy, gc, GCClipMask, &unreadable)) << "as in Xlib";
    // Bit 23 lies past GCArcMode, the highest GC bit, so an unknown mask bit throws HackFatal.
    EXPECT_THROW(XChangeGC(t.dpy, gc, 1UL << 23, &set), HackFatal);
    XFreeGC(t.dpy, copy);
    XFreeGC(t.dpy, gc);
    XFreePixmap(t.dpy, tile);
    XFreePixmap(t.dpy, stipple);
}

// The dash list the line code reads: XSetDashes' whole list, or the one length GCDashList sets.
TEST(GC, DashListsAreKeptForTheLineCode)
{
    TestDisplay t(8, 8);
    GC gc = XCreateGC(t.dpy, t.window(), 0, nullptr);
    // A new context's dash list is the single length 4.
    EXPECT_EQ(gc_dashes(gc), std::vector<unsigned char>{4});
    const char dashes[] = {2, 5, 1};
    XSetDashes(t.dpy, gc, 3, dashes, 3);
    EXPECT_EQ(gc_dashes(gc), (std::vector<unsigned char>{2, 5, 1}));
    // XSetDashes sets dash_offset as well as the list.
    EXPECT_EQ(gc->gcv.dash_offset, 3);
    XGCValues v{};
    v.dashes = 9;
    // GCDashList sets one length, used for both the dashes and the gaps.
    XChangeGC(t.dpy, gc, GCDashList, &v);
    EXPECT_EQ(gc_dashes(gc), std::vector<unsigned char>{9});
    const char empty[] = {0};
    // A dash length of 0 is refused.
    EXPECT_THROW(XSetDashes(t.dpy, gc, 0, empty, 1), HackFatal);
    XFreeGC(t.dpy, gc);
}
