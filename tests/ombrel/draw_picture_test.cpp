// Decoded pictures drawn into drawables: fitted, centred, and turned by each orientation tag.
#include "ombrel/ombrel_private.h"
#include "tests/TestDisplay.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr QRgb R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, W = 0xffffffff;

unsigned long pixelOf(Display *dpy, Drawable d, int x, int y)
{
    XImage *image = XGetImage(dpy, d, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long v = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return v;
}

} // namespace

TEST(DrawPicture, EachOrientationTagTurnsThePictureUpright)
{
    // Stored: red, green over blue, white. Expected corners, seen top-left, top-right, bottom-left,
    // bottom-right, for the tags 1 to 8 (and 0 and out-of-range values drawn as stored).
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, R);
    picture.setPixel(1, 0, G);
    picture.setPixel(0, 1, B);
    picture.setPixel(1, 1, W);
    struct Case {
        int orientation;
        QRgb tl, tr, bl, br;
    } cases[] = {
        {0, R, G, B, W}, {1, R, G, B, W}, {2, G, R, W, B}, {3, W, B, G, R}, {4, B, W, R, G},
        {5, R, B, G, W}, {6, B, R, W, G}, {7, W, G, B, R}, {8, G, W, R, B}, {9, R, G, B, W}, {-1, R, G, B, W},
    };
    TestDisplay t(8, 8);
    Pixmap p = XCreatePixmap(t.dpy, t.window(), 2, 2, 32);
    for (const Case &c : cases) {
        ombrel_draw_picture(t.dpy, p, picture, nullptr, c.orientation);
        EXPECT_EQ(pixelOf(t.dpy, p, 0, 0), c.tl) << c.orientation;
        EXPECT_EQ(pixelOf(t.dpy, p, 1, 0), c.tr) << c.orientation;
        EXPECT_EQ(pixelOf(t.dpy, p, 0, 1), c.bl) << c.orientation;
        EXPECT_EQ(pixelOf(t.dpy, p, 1, 1), c.br) << c.orientation;
    }
    XFreePixmap(t.dpy, p);
}

TEST(DrawPicture, FitsAndCentresAQuarterTurnedPictureWithItsSidesExchanged)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(W);
    TestDisplay t(8, 8);
    Pixmap p = XCreatePixmap(t.dpy, t.window(), 100, 100, 32);
    struct Case {
        int orientation;
        short x, y;
        unsigned short w, h;
    } cases[] = {{1, 0, 25, 100, 50}, {6, 25, 0, 50, 100}};
    for (const Case &c : cases) {
        XRectangle geom = {};
        ombrel_draw_picture(t.dpy, p, picture, &geom, c.orientation);
        EXPECT_EQ(geom.x, c.x);
        EXPECT_EQ(geom.y, c.y);
        EXPECT_EQ(geom.width, c.w);
        EXPECT_EQ(geom.height, c.h);
        // The picture covers its rectangle and the rest is black.
        EXPECT_EQ(pixelOf(t.dpy, p, c.x + c.w / 2, 100 - c.y - c.h / 2), W);
        EXPECT_EQ(pixelOf(t.dpy, p, c.orientation == 6 ? 10 : 50, c.orientation == 6 ? 50 : 10), 0xff000000u);
    }
    XFreePixmap(t.dpy, p);
}
