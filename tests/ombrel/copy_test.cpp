/*
 * Tests XCopyArea and XCopyPlane between pixmaps and the test window's surface. The cases cover
 * source rectangles that reach outside the source, overlapping self-copies in every direction,
 * bitwise raster functions, and depth-one plane copies. striped builds a depth-32 source whose
 * columns can each be told apart, and pixel_of reads one pixel back through a 1x1 XGetImage.
 * Window pixels are set and checked directly on t.host.surface, the image the TestDisplay's root
 * window draws into.
 */
#include "ombrel/drawing_private.h"
#include "tests/TestDisplay.h"
#include "ombrel/HackFatal.h"

#include <gtest/gtest.h>

namespace {

// Opaque black. Destination columns that a copy from outside its source never writes are expected
// to read back as this value.
constexpr unsigned long kBlack = 0xff000000;

unsigned long pixel_of(Display *dpy, Drawable d, int x, int y)
{
    // A 1x1 ZPixmap taken at (x, y) makes XGetPixel(image, 0, 0) that drawable's pixel, and the
    // image is freed before the value is returned.
    XImage *image = XGetImage(dpy, d, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// A pixmap whose column x holds the pixel 0xff000000 + x + 1.
Pixmap striped(Display *dpy, Drawable d, int w, int h)
{
    // Depth 32 keeps the full value set as foreground. Column 0 holds 0xff000001 rather than
    // kBlack, so a copied pixel is never mistaken for an untouched one.
    Pixmap p = XCreatePixmap(dpy, d, unsigned(w), unsigned(h), 32);
    GC gc = XCreateGC(dpy, p, 0, nullptr);
    for (int x = 0; x < w; x++) {
        XSetForeground(dpy, gc, 0xff000000 + unsigned(x) + 1);
        XFillRectangle(dpy, p, gc, x, 0, 1, unsigned(h));
    }
    XFreeGC(dpy, gc);
    return p;
}

} // namespace

TEST(CopyArea, CopiesFromOutsideTheSourceLeaveTheDestinationAlone)
{
    TestDisplay t(8, 8);
    Pixmap src = striped(t.dpy, t.window(), 20, 20);
    Pixmap dst = XCreatePixmap(t.dpy, t.window(), 20, 20, 32);
    GC gc = XCreateGC(t.dpy, dst, 0, nullptr);
    // The background differs from kBlack, so the first checks would fail if the area outside the
    // source were filled with the GC background.
    XSetBackground(t.dpy, gc, 0xff00ff00);
    // A source x of -5 maps destination columns 0..4 onto source columns -5..-1, which lie outside
    // src. Destination x reads source column x-5; for example, x=19 reads column 14, which holds
    // 0xff00000f.
    XCopyArea(t.dpy, src, dst, gc, -5, 0, 20, 20, 0, 0);
    for (int x : {0, 4})
        EXPECT_EQ(pixel_of(t.dpy, dst, x, 10), kBlack) << x;
    for (int x : {5, 19})
        EXPECT_EQ(pixel_of(t.dpy, dst, x, 10), 0xff000000u + unsigned(x - 5) + 1) << x;

    XSetFunction(t.dpy, gc, GXxor);
    XCopyArea(t.dpy, src, dst, gc, 0, 0, 20, 20, 0, 0);
    // Column 10 of dst holds 0xff000006 from the shifted copy, and source column 10 holds
    // 0xff00000b. The low bits become 11 ^ 6 = 13, while the alpha byte stays 0xff instead of
    // xoring to zero.
    EXPECT_EQ(pixel_of(t.dpy, dst, 10, 3), 0xff000000u | (11u ^ 6u)) << "xor is bitwise";
    XFreeGC(t.dpy, gc);
    XFreePixmap(t.dpy, src);
    XFreePixmap(t.dpy, dst);
}

TEST(CopyArea, WithinOneWindowOverlapsAreKept)
{
    TestDisplay t(20, 4);
    for (int x = 0; x < 20; x++)
        t.host.surface.setPixel(x, 1, 0xff000000u + unsigned(x));
    GC gc = XCreateGC(t.dpy, t.window(), 0, nullptr);
    // Source columns 0..9 and destination columns 3..12 overlap in 3..9. Column x can receive the
    // original x-3 only if each source pixel is read before the copy overwrites it.
    XCopyArea(t.dpy, t.window(), t.window(), gc, 0, 1, 10, 1, 3, 1);
    for (int x = 3; x < 13; x++)
        EXPECT_EQ(t.host.surface.pixel(x, 1), 0xff000000u + unsigned(x - 3)) << x;
    // Copying back leftward gives column 0 the value of column 3, which the first copy set to the
    // original column 0, 0xff000000.
    XCopyArea(t.dpy, t.window(), t.window(), gc, 3, 1, 10, 1, 0, 1);
    EXPECT_EQ(t.host.surface.pixel(0, 1), 0xff000000u);
    XFreeGC(t.dpy, gc);
}

TEST(CopyArea, PixmapToWindowLandsAtXCoordinates)
{
    TestDisplay t(16, 16);
    Pixmap src = striped(t.dpy, t.window(), 4, 4);
    GC gc = XCreateGC(t.dpy, t.window(), 0, nullptr);
    // The source rectangle is columns 1..2, rows 0..2, placed at (5,2). So (5,2) gets column 1,
    // 0xff000002; (6,4) is the last copied row from column 2, 0xff000003; and (6,5) is below the
    // three copied rows.
    XCopyArea(t.dpy, src, t.window(), gc, 1, 0, 2, 3, 5, 2);
    EXPECT_EQ(t.host.surface.pixel(5, 2), 0xff000002u);
    EXPECT_EQ(t.host.surface.pixel(6, 4), 0xff000003u);
    EXPECT_EQ(t.host.surface.pixel(6, 5), 0xff000000u);
    XFreeGC(t.dpy, gc);
    XFreePixmap(t.dpy, src);
}

TEST(CopyArea, DepthOneSourcesPaintForegroundAndBackground)
{
    TestDisplay t(8, 8);
    Pixmap mask = XCreatePixmap(t.dpy, t.window(), 4, 4, 1);
    GC mgc = XCreateGC(t.dpy, mask, 0, nullptr);
    XSetForeground(t.dpy, mgc, 0);
    XFillRectangle(t.dpy, mask, mgc, 0, 0, 4, 4);
    XSetForeground(t.dpy, mgc, 1);
    // Only columns 0 and 1 of the mask are set to 1; columns 2 and 3 stay 0.
    XFillRectangle(t.dpy, mask, mgc, 0, 0, 2, 4);
    Pixmap dst = XCreatePixmap(t.dpy, t.window(), 4, 4, 32);
    GC gc = XCreateGC(t.dpy, dst, 0, nullptr);
    XSetForeground(t.dpy, gc, 0xffff0000);
    XSetBackground(t.dpy, gc, 0xff0000ff);
    // Plane 1 is bit 0. Set bits paint the GC foreground and clear bits paint the background, so
    // column 1 turns red-valued and column 2 blue-valued.
    XCopyPlane(t.dpy, mask, dst, gc, 0, 0, 4, 4, 0, 0, 1);
    EXPECT_EQ(pixel_of(t.dpy, dst, 1, 1), 0xffff0000u);
    EXPECT_EQ(pixel_of(t.dpy, dst, 2, 1), 0xff0000ffu);
    // A plane the source lacks, and a copy between depths, end the run as X's BadValue and BadMatch would.
    EXPECT_THROW(XCopyPlane(t.dpy, mask, dst, gc, 0, 0, 4, 4, 0, 0, 4), HackFatal);
    EXPECT_THROW(XCopyArea(t.dpy, mask, dst, gc, 0, 0, 4, 4, 0, 0), HackFatal);
    XFreeGC(t.dpy, gc);
    XFreeGC(t.dpy, mgc);
    XFreePixmap(t.dpy, mask);
    XFreePixmap(t.dpy, dst);
}

// A block copied onto itself, shifted up, down, left, right and along the diagonals, arrives whole: every
// row and every pixel is read before it is overwritten, whichever way the block moves.
TEST(CopyArea, OverlappingBlocksMoveWholeInEveryDirection)
{
    // Moving the 12-pixel block at 6 by up to 3 keeps it inside the 24-pixel surface, between 3
    // and 21.
    const int size = 24, block = 12, at = 6;
    // Each position gets a distinct value: y*256+x+1 with x and y below 24 never collides and is
    // never plain black.
    auto original = [](int x, int y) { return 0xff000000u + unsigned(y * 256 + x) + 1; };
    for (int dy : {-3, 0, 3})
        for (int dx : {-3, 0, 3}) {
            if (!dx && !dy)
                continue;
            SCOPED_TRACE(testing::Message() << "by " << dx << "," << dy);
            // A fresh display for each direction means every case starts from the original
            // picture.
            TestDisplay t(size, size);
            Pixmap pixmap = XCreatePixmap(t.dpy, t.window(), size, size, 32);
            GC gc = XCreateGC(t.dpy, t.window(), 0, nullptr);
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++)
                    t.host.surface.setPixel(x, y, original(x, y));
            // Copying the painted window into the pixmap gives both drawables the same starting
            // picture, so the same self-copy is checked on each.
            XCopyArea(t.dpy, t.window(), pixmap, gc, 0, 0, size, size, 0, 0);
            for (Drawable d : {Drawable(t.window()), Drawable(pixmap)}) {
                XCopyArea(t.dpy, d, d, gc, at, at, block, block, at + dx, at + dy);
                XImage *image = XGetImage(t.dpy, d, 0, 0, size, size, AllPlanes, ZPixmap);
                for (int y = 0; y < size; y++)
                    for (int x = 0; x < size; x++) {
                        const int sx = x - dx, sy = y - dy;
                        // Inside the destination rectangle a pixel must carry the original from
                        // (x-dx, y-dy). Outside it nothing may change, including the part of the
                        // source block the move uncovers.
                        const bool moved = x >= at + dx && x < at + dx + block && y >= at + dy && y < at + dy + block;
                        // ASSERT_EQ leaves the test at the first mismatch, so one bad move reports
                        // one pixel rather than a whole block.
                        ASSERT_EQ(XGetPixel(image, x, y), moved ? original(sx, sy) : original(x, y))
                            << x << "," << y << (d == pixmap ? " pixmap" : " window");
                    }
                XDestroyImage(image);
            }
            XFreeGC(t.dpy, gc);
            XFreePixmap(t.dpy, pixmap);
        }
}
