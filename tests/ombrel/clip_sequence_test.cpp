// A clip mask keeps clipping antialiased fills that come after unclipped ones on the same surface.
#include "tests/TestDisplay.h"

#include <gtest/gtest.h>

TEST(ClipSequence, ClippedFillsAfterUnclippedFillsStayClipped)
{
    TestDisplay t(64, 32);
    Window w = t.window();
    Pixmap mask = XCreatePixmap(t.dpy, w, 16, 16, 1);
    XGCValues v;
    v.foreground = 0;
    GC mgc = XCreateGC(t.dpy, mask, GCForeground, &v);
    XFillRectangle(t.dpy, mask, mgc, 0, 0, 16, 16);
    XSetForeground(t.dpy, mgc, 1);
    XFillRectangle(t.dpy, mask, mgc, 4, 4, 8, 8);
    // A hole makes the clip a region of several rectangles, which Qt clips by another path than one rectangle.
    XSetForeground(t.dpy, mgc, 0);
    XFillRectangle(t.dpy, mask, mgc, 6, 6, 2, 2);
    XFreeGC(t.dpy, mgc);

    GC plain = XCreateGC(t.dpy, w, 0, nullptr);
    GC clipped = XCreateGC(t.dpy, w, 0, nullptr);
    XSetClipMask(t.dpy, clipped, mask);
    XFreePixmap(t.dpy, mask);
    XSetForeground(t.dpy, clipped, 0xffff0000);
    XPoint whole[] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    XPoint corner[] = {{0, 0}, {3, 0}, {0, 3}};
    for (int cell : {0, 16, 32}) {
        XFillPolygon(t.dpy, w, plain, corner, 3, Convex, CoordModeOrigin);
        XSetClipOrigin(t.dpy, clipped, cell, 8);
        XFillPolygon(t.dpy, w, clipped, whole, 4, Convex, CoordModeOrigin);
    }
    XImage *img = XGetImage(t.dpy, w, 0, 0, 64, 32, AllPlanes, ZPixmap);
    int red = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (XGetPixel(img, x, y) == 0xffff0000) {
                ++red;
                bool inside = y >= 12 && y < 20 && (x % 16) >= 4 && (x % 16) < 12 && x < 48 &&
                              !(y >= 14 && y < 16 && (x % 16) >= 6 && (x % 16) < 8);
                EXPECT_TRUE(inside) << x << "," << y;
            }
    EXPECT_EQ(red, 3 * (8 * 8 - 2 * 2));
    XDestroyImage(img);
    XFreeGC(t.dpy, plain);
    XFreeGC(t.dpy, clipped);
}
