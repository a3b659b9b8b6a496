// What the window's drawing reports as touched: every pixel a call changes lies in the damage, and a filled
// rectangle damages exactly itself.
#include "ombrel/drawing_private.h"
#include "tests/TestDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr unsigned long kWhite = 0xffffffff;

// The fixture is a 64x48 display with a GC on its root window and a white foreground. Damage
// tracking is switched on after the window is cleared.
struct Damage : testing::Test {
    TestDisplay t{64, 48};
    GC gc = nullptr;
    // Initialised from t, so it must stay declared after t, because members are constructed in
    // declaration order.
    Window w = t.window();

    void SetUp() override
    {
        gc = XCreateGC(t.dpy, w, 0, nullptr);
        XSetForeground(t.dpy, gc, kWhite);
        XClearWindow(t.dpy, w);
        // Tracking starts after the clear, so the clear's pixels are absent from the first
        // taken(), as the exact comparison in the first test requires.
        context()->trackDamage();
    }
    void TearDown() override { XFreeGC(t.dpy, gc); }
    GraphicsContext *context() { return t.host.rootContext(); }
    // Unions the rectangles from takeDamage into one QRegion, so comparisons ignore how the damage
    // was split or ordered. takeDamage also empties the record, which the second taken() in the
    // first test relies on.
    QRegion taken()
    {
        QRegion region;
        for (const QRect &r : context()->takeDamage())
            region += r;
        return region;
    }
};

// A label for failure messages paired with one drawing action on the window.
struct Call {
    const char *name;
    std::function<void(Display *, Window, GC)> draw;
};

} // namespace

TEST_F(Damage, AFilledRectangleDamagesExactlyItself)
{
    XFillRectangle(t.dpy, w, gc, 5, 6, 7, 8);
    EXPECT_EQ(taken(), QRegion(5, 6, 7, 8));
    EXPECT_TRUE(taken().isEmpty()); // taken once
    XFillRectangle(t.dpy, w, gc, 60, 40, 10, 10);
    // The rectangle spans 60..69 by 40..49 and is cut at the 64x48 surface, leaving 4 by 8.
    EXPECT_EQ(taken(), QRegion(60, 40, 4, 8)) << "clipped to the surface";
}

TEST_F(Damage, EveryPixelACallChangesLiesInItsDamage)
{
    // Bitmap data for a 16x8 depth-1 pixmap, two bytes per row.
    char bits[2 * 8] = {0x5a, 0x3c, 0x7e, 0x18, 0x5a, 0x3c, 0x7e, 0x18, 0x5a, 0x3c, 0x7e, 0x18, 0x5a, 0x3c, 0x7e, 0x18};
    const std::vector<Call> calls = {
        {"point", [](Display *d, Window w, GC g) { XDrawPoint(d, w, g, 3, 4); }},
        {"points", [](Display *d, Window w, GC g) {
             XPoint p[] = {{2, 2}, {40, 30}, {9, 44}};
             XDrawPoints(d, w, g, p, 3, CoordModeOrigin);
         }},
        {"thin line", [](Display *d, Window w, GC g) { XDrawLine(d, w, g, 3, 40, 50, 7); }},
        {"wide mitred lines", [](Display *d, Window w, GC g) {
             // Projecting caps and a mitred join at a sharp turn reach past the given points, so
             // the damage has to cover more than the polyline's vertices.
             XSetLineAttributes(d, g, 6, LineSolid, CapProjecting, JoinMiter);
             XPoint p[] = {{10, 10}, {40, 12}, {12, 14}};
             XDrawLines(d, w, g, p, 3, CoordModeOrigin);
         }},
        {"rectangle outline", [](Display *d, Window w, GC g) { XDrawRectangle(d, w, g, 8, 9, 20, 10); }},
        {"arc", [](Display *d, Window w, GC g) { XDrawArc(d, w, g, 10, 10, 30, 20, 0, 200 * 64); }},
        {"filled ellipse", [](Display *d, Window w, GC g) { XFillArc(d, w, g, 11, 7, 21, 13, 0, 360 * 64); }},
        {"polygon", [](Display *d, Window w, GC g) {
             XPoint p[] = {{30, 3}, {60, 40}, {5, 30}};
             XFillPolygon(d, w, g, p, 3, Complex, CoordModeOrigin);
         }},
        {"text", [](Display *d, Window w, GC g) { XDrawString(d, w, g, 4, 30, "Wg|", 3); }},
        {"image text under xor", [](Display *d, Window w, GC g) {
             // XDrawImageString fills a background box as well as drawing glyphs. Under GXxor,
             // every pixel either one changes must still be in the damage.
             XSetFunction(d, g, GXxor);
             XDrawImageString(d, w, g, 20, 20, "Aj", 2);
         }},
        {"32-bit image", [](Display *d, Window w, GC g) {
             // Painting the corner white first makes the 9x5 image read back differ from the
             // cleared area at (30,20) where it is put.
             XFillRectangle(d, w, g, 0, 0, 4, 4);
             XImage *image = XGetImage(d, w, 0, 0, 9, 5, AllPlanes, ZPixmap);
             XPutImage(d, w, g, image, 0, 0, 30, 20, 9, 5);
             XDestroyImage(image);
         }},
        {"window to window", [](Display *d, Window w, GC g) {
             XFillRectangle(d, w, g, 0, 0, 8, 8);
             XCopyArea(d, w, w, g, 0, 0, 8, 8, 40, 30);
         }},
        {"bitmap to window", [&bits](Display *d, Window w, GC g) {
             Pixmap p = XCreatePixmapFromBitmapData(d, w, bits, 16, 8, 1, 0, 1);
             XCopyPlane(d, p, w, g, 0, 0, 16, 8, 20, 25, 1);
             XFreePixmap(d, p);
         }},
        {"clear area", [](Display *d, Window w, GC g) {
             // Filling the whole window first gives the 5x5 clear something to change.
             XFillRectangle(d, w, g, 0, 0, 64, 48);
             XClearArea(d, w, 10, 10, 5, 5, False);
         }},
    };
    for (const Call &call : calls) {
        // Resets the function and line attributes, because earlier calls such as the mitred lines
        // and the xor text change the shared GC.
        XSetFunction(t.dpy, gc, GXcopy);
        XSetLineAttributes(t.dpy, gc, 0, LineSolid, CapButt, JoinMiter);
        XClearWindow(t.dpy, w);
        // Discards the clear's damage so that only the call's own damage is compared.
        context()->takeDamage();
        const QImage before = t.host.surface.copy();
        call.draw(t.dpy, w, gc);
        const QRegion damage = taken();
        int changed = 0;
        for (int y = 0; y < before.height(); y++)
            for (int x = 0; x < before.width(); x++)
                if (before.pixel(x, y) != t.host.surface.pixel(x, y)) {
                    ++changed;
                    EXPECT_TRUE(damage.contains(QPoint(x, y))) << call.name << " changed (" << x << ", " << y << ")";
                }
        // Guards against a call that draws nothing, which would pass the containment check with
        // nothing to check.
        EXPECT_GT(changed, 0) << call.name;
    }
}

TEST_F(Damage, DrawingIntoAPixmapDamagesNothing)
{
    Pixmap p = XCreatePixmap(t.dpy, w, 20, 20, 32);
    GC pgc = XCreateGC(t.dpy, p, 0, nullptr);
    XFillRectangle(t.dpy, p, pgc, 0, 0, 20, 20);
    XDrawLine(t.dpy, p, pgc, 0, 0, 19, 19);
    XDrawString(t.dpy, p, pgc, 2, 15, "x", 1);
    XCopyArea(t.dpy, w, p, pgc, 0, 0, 10, 10, 0, 0);
    // Neither drawing into the pixmap nor copying from the window into it adds to the window's
    // damage.
    EXPECT_TRUE(taken().isEmpty());
    XFreeGC(t.dpy, pgc);
    XFreePixmap(t.dpy, p);
}

TEST_F(Damage, AResizedWindowIsDamagedWhole)
{
    // The surface is swapped for an 80x30 image and the root context retargeted before the resize
    // is reported. The whole new size is expected as damage.
    t.host.surface = QImage(80, 30, QImage::Format_RGB32);
    context()->setTarget(&t.host.surface);
    ombrel_window_resized(t.dpy, w);
    EXPECT_EQ(taken(), QRegion(0, 0, 80, 30));
}

// A view that shows its surface gets it cleared to the background; a surface nothing shows stays as it was,
// its pages untouched.
TEST_F(Damage, ClearingTouchesOnlyASurfaceThatIsShown)
{
    for (bool shown : {true, false}) {
        t.host.shown = shown;
        t.host.surface.fill(0x12345678);
        XSetWindowBackground(t.dpy, w, 0xff000000);
        XClearWindow(t.dpy, w);
        // The hidden case expects the fill value back with its top byte read as 0xff, and no
        // damage.
        EXPECT_EQ(t.host.surface.pixel(5, 5), shown ? 0xff000000 : 0xff345678) << "shown " << shown;
        EXPECT_EQ(taken().isEmpty(), !shown) << "shown " << shown;
    }
}
