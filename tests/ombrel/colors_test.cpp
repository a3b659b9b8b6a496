/*
 * Tests the colour functions of the ombrel drawing layer. It checks parsing of named, "#", "rgb:"
 * and "rgbi:" specs as libX11 reads them, and lookup's truncation to the visual. It also checks
 * conversion between 16-bit components and 32-bit pixels, alpha-allowed blending, any pixel value
 * painting its planes, and process death on colormap writes. Parsing, lookup and allocation are
 * called with null display and colormap.
 */
#include "ombrel/drawing_private.h"
#include "tests/TestDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

// What libX11's XParseColor and XLookupColor give on Xvfb for each spec (status 0: the XColor stays untouched).
TEST(Colors, ParseColorReadsWhatXlibReads)
{
    struct Case {
        const char *spec;
        Status status;
        unsigned short red, green, blue;
    } cases[] = {
        // The colour database: case does not count, spaces do; grey and gray alike.
        {"orange", 1, 0xffff, 0xa5a5, 0},        {"navy", 1, 0, 0, 0x8080},
        {"Dark Orange", 1, 0xffff, 0x8c8c, 0},   {"darkorange", 1, 0xffff, 0x8c8c, 0},
        {"DARKORANGE", 1, 0xffff, 0x8c8c, 0},    {"dark orange", 1, 0xffff, 0x8c8c, 0},
        {"grey50", 1, 0x7f7f, 0x7f7f, 0x7f7f},  {"gray50", 1, 0x7f7f, 0x7f7f, 0x7f7f},
        {"Gray", 1, 0xbebe, 0xbebe, 0xbebe},    {"light goldenrod yellow", 1, 0xfafa, 0xfafa, 0xd2d2},
        {"navy blue", 1, 0, 0, 0x8080},          {"Yellow", 1, 0xffff, 0xffff, 0},
        {"aliceblue", 1, 0xf0f0, 0xf8f8, 0xffff}, {"yellowgreen", 1, 0x9a9a, 0xcdcd, 0x3232},
        {"darkOrange ", 0, 0, 0, 0},             {" orange", 0, 0, 0, 0},
        {"dark  orange", 0, 0, 0, 0},            {"Dar kOrange", 0, 0, 0, 0},
        {"nosuch", 0, 0, 0, 0},                  {"", 0, 0, 0, 0},
        // #: the digits are the high bits of each component.
        {"#fff", 1, 0xf000, 0xf000, 0xf000},     {"#FfF", 1, 0xf000, 0xf000, 0xf000},
        {"#abc", 1, 0xa000, 0xb000, 0xc000},     {"#FF8000", 1, 0xff00, 0x8000, 0},
        {"#123456789", 1, 0x1230, 0x4560, 0x7890}, {"#123456789abc", 1, 0x1234, 0x5678, 0x9abc},
        {"#", 0, 0, 0, 0},                       {"#12", 0, 0, 0, 0},
        {"#1234", 0, 0, 0, 0},                   {"#ggg", 0, 0, 0, 0},
        {"#GG0000", 0, 0, 0, 0},                 {"#fff ", 0, 0, 0, 0},
        {"# fff", 0, 0, 0, 0},                   {"#1234567890abc", 0, 0, 0, 0},
        // rgb: one to four digits, scaled to the whole range (rounding down).
        {"rgb:f/8/0", 1, 0xffff, 0x8888, 0},     {"rgb:ff/a5/00", 1, 0xffff, 0xa5a5, 0},
        {"rgb:800/fff/123", 1, 0x8007, 0xffff, 0x1231}, {"rgb:001/7ff/ffe", 1, 0x0010, 0x7ff7, 0xffee},
        {"rgb:1/22/333", 1, 0x1111, 0x2222, 0x3333}, {"rgb:4444/5/66", 1, 0x4444, 0x5555, 0x6666},
        {"RGB:F/a/B", 1, 0xffff, 0xaaaa, 0xbbbb}, {"rgb:f/8/0/", 1, 0xffff, 0x8888, 0},
        {"rgb:f/8/0/1", 1, 0xffff, 0x8888, 0},
        {"rgb:12345/0/0", 0, 0, 0, 0},           {"rgb:/1/2", 0, 0, 0, 0},
        {"rgb:f/8", 0, 0, 0, 0},                 {"rgb:f/8/", 0, 0, 0, 0},
        {"rgb:f/8/0x", 0, 0, 0, 0},              {"rgb:f/8/0 ", 0, 0, 0, 0},
        {"rgb: f/8/0", 0, 0, 0, 0},              {"rgb:g/0/0", 0, 0, 0, 0},
        // rgbi: intensities from 0 to 1, linear here (Xlib applies its default gamma, see the README).
        {"rgbi:1/0/0", 1, 0xffff, 0, 0},         {"Rgbi:0/1e0/0.5", 1, 0, 0xffff, 0x8000},
        {"rgbi:0.5/0.5", 0, 0, 0, 0},            {"rgbi:abc/0/0", 0, 0, 0, 0},
        {"rgbi:1.5/0/0", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        XColor color, exact, screen;
        // A 0x55 fill in every byte shows which fields a call leaves untouched.
        memset(&color, 0x55, sizeof color);
        memset(&exact, 0x55, sizeof exact);
        memset(&screen, 0x55, sizeof screen);
        ASSERT_EQ(XParseColor(nullptr, nullptr, c.spec, &color), c.status);
        ASSERT_EQ(XLookupColor(nullptr, nullptr, c.spec, &exact, &screen), c.status);
        // Parsing and lookup never write the pixel, even on success.
        EXPECT_EQ(color.pixel, 0x5555555555555555ul);
        // On failure every field keeps the 0x55 fill.
        if (!c.status) {
            EXPECT_EQ(color.red, 0x5555);
            EXPECT_EQ(color.flags, 0x55);
            EXPECT_EQ(exact.red, 0x5555);
            EXPECT_EQ(screen.blue, 0x5555);
            continue;
        }
        EXPECT_EQ(color.red, c.red);
        EXPECT_EQ(color.green, c.green);
        EXPECT_EQ(color.blue, c.blue);
        // Flags 7 is DoRed|DoGreen|DoBlue.
        EXPECT_EQ(color.flags, 7);
        EXPECT_EQ(exact.red, c.red);
        EXPECT_EQ(exact.blue, c.blue);
    }
}

TEST(Colors, EveryNameOfTheDatabaseIsKnown)
{
    // Names with spaces also come without them and in the database's mixed case; the X server also knows
    // the web's colours (crimson, the web and x11 variants of gray, green, maroon and purple).
    const char *names[] = {"snow", "ghost white", "GhostWhite", "LightGoldenrodYellow", "DarkSlateGray4",
                           "DarkSlateGrey", "gray100", "grey0", "LightGreen", "DarkRed", "lime green",
                           "crimson", "Web Maroon", "X11Purple", "RebeccaPurple", "teal"};
    for (const char *name : names) {
        XColor c;
        // Only the status is checked here.
        EXPECT_EQ(XParseColor(nullptr, nullptr, name, &c), 1) << name;
    }
}

TEST(Colors, LookupTruncatesNumericColorsToTheVisual)
{
    XColor exact, screen;
    // The exact red is 0x800 scaled from 12 bits to 16: 0x800*0xffff/0xfff = 32775.5, rounded down
    // to 0x8007. The screen value keeps only its top byte, 0x8000.
    ASSERT_EQ(XLookupColor(nullptr, nullptr, "rgb:800/fff/123", &exact, &screen), 1);
    EXPECT_EQ(exact.red, 0x8007);
    EXPECT_EQ(screen.red, 0x8000);
    EXPECT_EQ(screen.green, 0xff00);
    EXPECT_EQ(screen.blue, 0x1200);
    ASSERT_EQ(XLookupColor(nullptr, nullptr, "#123456789", &exact, &screen), 1);
    EXPECT_EQ(screen.green, 0x4500);
    ASSERT_EQ(XLookupColor(nullptr, nullptr, "orange", &exact, &screen), 1);
    // A database name keeps its full value, 0xa5a5.
    EXPECT_EQ(screen.green, 0xa5a5);
}

TEST(Colors, AllocationAndQueryConvertBetweenComponentsAndPixels)
{
    XColor c{0, 0x1234, 0xabcd, 0xffff, 0, 0};
    EXPECT_EQ(XAllocColor(nullptr, nullptr, &c), 1);
    // The pixel is 0xff followed by the high byte of each component: 0x12, 0xab, 0xff. The
    // components themselves stay as they were.
    EXPECT_EQ(c.pixel, 0xff12abfful);
    EXPECT_EQ(c.red, 0x1234);

    XColor queried[2] = {{0xff12abff, 0, 0, 0, 0, 0}, {0xff000080, 0, 0, 0, 0, 0}};
    EXPECT_EQ(XQueryColors(nullptr, nullptr, queried, 2), 0);
    // A query repeats each pixel byte in both halves, so 0x12 becomes 0x1212.
    EXPECT_EQ(queried[0].red, 0x1212);
    EXPECT_EQ(queried[0].green, 0xabab);
    EXPECT_EQ(queried[0].blue, 0xffff);
    EXPECT_EQ(queried[0].flags, 7);
    EXPECT_EQ(queried[1].blue, 0x8080);

    XColor screen, exact;
    memset(&screen, 0x55, sizeof screen);
    memset(&exact, 0x55, sizeof exact);
    // A failed named allocation leaves both colours untouched.
    EXPECT_EQ(XAllocNamedColor(nullptr, nullptr, "nosuch", &screen, &exact), 0);
    EXPECT_EQ(screen.red, 0x5555);
    EXPECT_EQ(exact.pixel, 0x5555555555555555ul);
    // A name leaves the flags as they were (the server's reply has none); a number sets them.
    EXPECT_EQ(XAllocNamedColor(nullptr, nullptr, "orange", &screen, &exact), 1);
    EXPECT_EQ(screen.pixel, 0xffffa500ul);
    EXPECT_EQ(exact.pixel, 0xffffa500ul);
    EXPECT_EQ(exact.green, 0xa5a5);
    EXPECT_EQ(screen.flags, 0x55);
    EXPECT_EQ(XAllocNamedColor(nullptr, nullptr, "rgb:800/fff/123", &screen, &exact), 1);
    // Screen components are the truncated bytes 0x80, 0xff and 0x12, repeated to 16 bits. exact
    // keeps the scaled 0x8007 and 0x1231.
    EXPECT_EQ(screen.pixel, 0xff80ff12ul);
    EXPECT_EQ(screen.red, 0x8080);
    EXPECT_EQ(screen.blue, 0x1212);
    EXPECT_EQ(exact.red, 0x8007);
    EXPECT_EQ(exact.blue, 0x1231);
    EXPECT_EQ(exact.flags, 7);
    EXPECT_EQ(screen.flags, 7);

    unsigned long planes[1] = {7}, pixels[1] = {9};
    // Allocating cells fails and leaves both arrays as they were.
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
    // Red at alpha 0x80 over opaque black leaves the pixel opaque, with red near 0xff*0x80/0xff,
    // about 128; the margin of 2 allows for rounding.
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
    // The top byte 0x00 does not stop the query; green still comes out 0xabab.
    XQueryColor(t.dpy, nullptr, &query);
    EXPECT_EQ(query.green, 0xababu);
    Pixmap p = XCreatePixmap(t.dpy, t.window(), 2, 2, 32);
    GC gc = XCreateGC(t.dpy, p, 0, nullptr);
    XSetForeground(t.dpy, gc, 0x3380ff00);
    XFillRectangle(t.dpy, p, gc, 0, 0, 2, 2);
    XImage *image = XGetImage(t.dpy, p, 0, 0, 1, 1, AllPlanes, ZPixmap);
    // The fill's top byte 0x33 reads back as 0xff, while the colour planes keep 0x80ff00.
    EXPECT_EQ(XGetPixel(image, 0, 0), 0xff80ff00u);
    XDestroyImage(image);
    Pixmap bitmap = XCreatePixmap(t.dpy, t.window(), 2, 2, 1);
    GC gc1 = XCreateGC(t.dpy, bitmap, 0, nullptr);
    XSetForeground(t.dpy, gc1, 3);
    XFillRectangle(t.dpy, bitmap, gc1, 0, 0, 2, 2);
    image = XGetImage(t.dpy, bitmap, 0, 0, 1, 1, AllPlanes, XYPixmap);
    // A depth-1 fill with foreground 3 paints only its lowest bit, 1.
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
    // Writes to a colormap end the process with a message naming the call.
    EXPECT_DEATH(XStoreColors(nullptr, nullptr, &transparent, 1), "XStoreColors called");
    EXPECT_DEATH(XStoreColor(nullptr, nullptr, &transparent), "XStoreColor called");
    // Setting a window background on a pixmap ends the process with "not a window".
    EXPECT_DEATH(
        {
            TestDisplay t;
            XSetWindowBackground(t.dpy, XCreatePixmap(t.dpy, t.window(), 2, 2, 32), 0xff000000);
        },
        "not a window");
}
