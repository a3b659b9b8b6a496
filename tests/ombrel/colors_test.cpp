#include "ombrel/drawing_private.h"
#include "tests/TestDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Colors, ParseColorKnowsSixDigitHexAndEightNames)
{
    struct Case {
        const char *spec;
        Status status;
        unsigned short red, green, blue;
    } cases[] = {
        {"#FF8000", 1, 0xffff, 0x8080, 0},  {"#ff8000", 1, 0xffff, 0x8080, 0}, {"#GG0000", 1, 0, 0, 0},
        {"Yellow", 1, 0xffff, 0xffff, 0},   {"YELLOW", 1, 0xffff, 0xffff, 0}, {"magenta", 1, 0xffff, 0, 0xffff},
        {"#fff", 0, 0, 0, 0},               {"#ff80000", 0, 0, 0, 0},          {"yellow ", 0, 0, 0, 0},
        {"orange", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        XColor color;
        memset(&color, 0x55, sizeof color);
        ASSERT_EQ(XParseColor(nullptr, nullptr, c.spec, &color), c.status);
        EXPECT_EQ(color.pixel, 0x5555555555555555ul);
        if (!c.status) {
            EXPECT_EQ(color.red, 0x5555);
            continue;
        }
        EXPECT_EQ(color.red, c.red);
        EXPECT_EQ(color.green, c.green);
        EXPECT_EQ(color.blue, c.blue);
        EXPECT_EQ(color.flags, 7);
    }
}

TEST(Colors, AllocationAndQueryConvertBetweenComponentsAndPixels)
{
    XColor c{0, 0x1234, 0xabcd, 0xffff, 0, 0};
    EXPECT_EQ(XAllocColor(nullptr, nullptr, &c), 1);
    EXPECT_EQ(c.pixel, 0xff12abfful);
    EXPECT_EQ(c.red, 0x1234);

    XColor queried[2] = {{0xff12abff, 0, 0, 0, 0, 0}, {0xff000080, 0, 0, 0, 0, 0}};
    EXPECT_EQ(XQueryColors(nullptr, nullptr, queried, 2), 0);
    EXPECT_EQ(queried[0].red, 0x1212);
    EXPECT_EQ(queried[0].green, 0xabab);
    EXPECT_EQ(queried[0].blue, 0xffff);
    EXPECT_EQ(queried[0].flags, 7);
    EXPECT_EQ(queried[1].blue, 0x8080);

    XColor screen, exact;
    EXPECT_EQ(XAllocNamedColor(nullptr, nullptr, "orange", &screen, &exact), 0);
    EXPECT_EQ(XAllocNamedColor(nullptr, nullptr, "cyan", &screen, &exact), 1);
    EXPECT_EQ(screen.pixel, 0xff00fffful);
    EXPECT_EQ(exact.green, 0xffff);

    unsigned long planes[1] = {7}, pixels[1] = {9};
    EXPECT_EQ(XAllocColorCells(nullptr, nullptr, False, planes, 1, pixels, 1), 0);
    EXPECT_EQ(planes[0], 7u);
    EXPECT_EQ(pixels[0], 9u);
}

TEST(Colors, AlphaAllowedFillsBlendOverWhatIsThere)
{
    TestDisplay t;
    Pixmap p = XCreatePixmap(t.dpy, t.window(), 4, 4, 32);
    GC gc = XCreateGC(t.dpy, p, 0, nullptr);
    XSetForeground(t.dpy, gc, 0xff000000);
    XFillRectangle(t.dpy, p, gc, 0, 0, 4, 4);
    ombrel_XSetAlphaAllowed(t.dpy, gc, True);
    XSetForeground(t.dpy, gc, 0x80ff0000);
    XFillRectangle(t.dpy, p, gc, 0, 0, 4, 4);
    XImage *image = XGetImage(t.dpy, p, 0, 0, 4, 4, AllPlanes, ZPixmap);
    unsigned long pixel = XGetPixel(image, 2, 2);
    EXPECT_EQ(pixel >> 24, 0xffu);
    EXPECT_NEAR(double((pixel >> 16) & 0xff), 128, 2);
    EXPECT_EQ(pixel & 0xffff, 0u);
    XDestroyImage(image);
    XFreeGC(t.dpy, gc);
    XFreePixmap(t.dpy, p);
}

// Every pixel value is legal, as on an X server: a colour pixel paints its colour planes whatever its top byte
// holds, a depth-1 one its lowest bit.
TEST(Colors, AnyPixelValuePaintsItsPlanes)
{
    TestDisplay t;
    XColor query{0x0012abff, 0, 0, 0, 0, 0};
    XQueryColor(t.dpy, nullptr, &query);
    EXPECT_EQ(query.green, 0xababu);
    Pixmap p = XCreatePixmap(t.dpy, t.window(), 2, 2, 32);
    GC gc = XCreateGC(t.dpy, p, 0, nullptr);
    XSetForeground(t.dpy, gc, 0x3380ff00);
    XFillRectangle(t.dpy, p, gc, 0, 0, 2, 2);
    XImage *image = XGetImage(t.dpy, p, 0, 0, 1, 1, AllPlanes, ZPixmap);
    EXPECT_EQ(XGetPixel(image, 0, 0), 0xff80ff00u);
    XDestroyImage(image);
    Pixmap bitmap = XCreatePixmap(t.dpy, t.window(), 2, 2, 1);
    GC gc1 = XCreateGC(t.dpy, bitmap, 0, nullptr);
    XSetForeground(t.dpy, gc1, 3);
    XFillRectangle(t.dpy, bitmap, gc1, 0, 0, 2, 2);
    image = XGetImage(t.dpy, bitmap, 0, 0, 1, 1, AllPlanes, XYPixmap);
    EXPECT_EQ(XGetPixel(image, 0, 0), 1u);
    XDestroyImage(image);
    XFreeGC(t.dpy, gc1);
    XFreeGC(t.dpy, gc);
    XFreePixmap(t.dpy, bitmap);
    XFreePixmap(t.dpy, p);
}

TEST(ColorsDeathTest, ColormapWritesEndTheProcess)
{
    XColor transparent{0x0012abff, 0, 0, 0, 0, 0};
    EXPECT_DEATH(XStoreColors(nullptr, nullptr, &transparent, 1), "XStoreColors called");
    EXPECT_DEATH(XStoreColor(nullptr, nullptr, &transparent), "XStoreColor called");
    EXPECT_DEATH(
        {
            TestDisplay t;
            XSetWindowBackground(t.dpy, XCreatePixmap(t.dpy, t.window(), 2, 2, 32), 0xff000000);
        },
        "not a window");
}
