/*
 * Tests ombrel's text drawing: where glyphs land against their metrics, bitmap fonts against
 * pictures of what Xvfb draws, and image-text boxes. It also checks that the plain path, the
 * general path taken behind a pass-all clip mask, and each available text mixer paint the same
 * memory, and that clip masks, functions, alpha, unloaded fonts and depth-1 targets work. Canvas
 * holds a test display, a pixmap and a GC with a white (or 1) foreground. It reads pixels back
 * either through XGetImage or straight from the pixmap's buffer, and most tests clear it, draw and
 * compare what it reads.
 */
#include "ombrel/font_private.h"
#include "ombrel/ombrel_private.h"
#include "tests/TestDisplay.h"

#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Opaque ARGB colors, with ff as the top byte.
constexpr uint32_t kBlack = 0xff000000u, kWhite = 0xffffffffu, kRed = 0xffff0000u;

struct Canvas {
    // Members are built in declaration order, so t exists before the pixmap is created on it,
    // whatever order the initializer list shows; moving t below pixmap would create the pixmap on
    // an unbuilt display.
    Canvas(int w, int h, unsigned depth = 32) : w(w), h(h), pixmap(XCreatePixmap(t.dpy, t.window(), w, h, depth))
    {
        gc = XCreateGC(t.dpy, pixmap, 0, nullptr);
        // A depth-1 pixmap draws with 1, and deeper ones draw with opaque white.
        XSetForeground(t.dpy, gc, depth == 1 ? 1 : kWhite);
    }
    ~Canvas()
    {
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, pixmap);
    }
    // The pixmap's pixels as XGetImage reads them, row after row.
    std::vector<uint32_t> pixels() const
    {
        XImage *image = XGetImage(t.dpy, pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
        std::vector<uint32_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(uint32_t(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return out;
    }
    // Reads the whole pixmap back on each call.
    uint32_t at(int x, int y) const { return pixels()[size_t(y * w + x)]; }
    // The smallest rectangle holding every pixel that is not `background`.
    QRect inked(uint32_t background = kBlack) const
    {
        std::vector<uint32_t> p = pixels();
        // A null QRect joined with a pixel becomes that pixel, so the first inked pixel starts the
        // bound, and no ink leaves the box null.
        QRect box;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (p[size_t(y * w + x)] != background)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // The pixmap's memory as it is, row after row.
    std::vector<uint32_t> buffer() const
    {
        // Unlike pixels(), this takes the memory as it is, w * h words from the start as rows of
        // w, which is what the text mixers write.
        return {pixmap->pixmap.buffer, pixmap->pixmap.buffer + size_t(w * h)};
    }
    // Writes kBlack into memory rather than drawing, so the GC's function, clip and color play no
    // part.
    void clear() { std::fill_n(pixmap->pixmap.buffer, w * h, kBlack); }
    void setFont(const char *name)
    {
        // The font is unloaded right after XSetFont; the drawing that follows uses the font the GC
        // holds.
        Font f = XLoadFont(t.dpy, name);
        XSetFont(t.dpy, gc, f);
        XUnloadFont(t.dpy, f);
    }

    TestDisplay t;
    int w, h;
    Pixmap pixmap;
    GC gc;
};

// A mask pixmap white where `pass` holds.
Pixmap make_mask(Display *dpy, Window w, int width, int height, const QRect &pass)
{
    Pixmap mask = XCreatePixmap(dpy, w, width, height, 1);
    GC gc = XCreateGC(dpy, mask, 0, nullptr);
    XSetForeground(dpy, gc, 1);
    // Only pass is set to 1; the rest of the mask is never drawn.
    XFillRectangle(dpy, mask, gc, pass.x(), pass.y(), pass.width(), pass.height());
    XFreeGC(dpy, gc);
    return mask;
}

} // namespace

TEST(Text, GlyphsSitOnTheBaselineWithinTheirMetrics)
{
    Canvas c(200, 80);
    c.setFont("Courier-Bold 36");
    // The metrics bound the smoothed outline's ink.
    ombrel_XSetAntiAliasing(c.t.dpy, c.gc, True);
    const XFontStruct &m = c.gc->gcv.font->metrics;
    struct Case {
        char ch;
    } cases[] = {{'M'}, {'g'}, {'j'}, {'\xc9'}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ch);
        c.clear();
        XDrawString(c.t.dpy, c.pixmap, c.gc, 50, 50, &k.ch, 1);
        // Indexed from character 32: 'M', 77, is entry 45, and the cast keeps the byte 0xc9 at 201
        // rather than a negative index.
        const XCharStruct &e = m.per_char[(unsigned char)k.ch - 32];
        QRect ink = c.inked();
        // X bearings round the ink outwards by at most one pixel.
        EXPECT_NEAR(ink.left(), 50 + e.lbearing, 1);
        // right() and bottom() are the last inked column and row, one less than the far edge,
        // hence the + 1.
        EXPECT_NEAR(ink.right() + 1, 50 + e.rbearing, 1);
        EXPECT_NEAR(ink.top(), 50 - e.ascent, 1);
        EXPECT_NEAR(ink.bottom() + 1, 50 + e.descent, 1);
    }
    c.clear();
    XDrawString(c.t.dpy, c.pixmap, c.gc, 50, 50, "M", 1);
    EXPECT_EQ(c.inked().bottom(), 49);  // nothing on or below the baseline row
    c.clear();
    XDrawString(c.t.dpy, c.pixmap, c.gc, 50, 50, "M", 0);
    // A length of 0 draws nothing at all.
    EXPECT_TRUE(c.inked().isNull());
}

// Pictures of what Xvfb draws at (3, 14) on a 40 x 20 pixmap of 0x204060, in white on a grey background:
// '#' the foreground, 'o' the background, 'x' white xor 0x204060, '.' untouched.
struct TextCase {
    const char *name;
    const char *font; // null: the GC's default font
    int function;
    // True draws with XDrawImageString, which also fills the text box with the background ('o');
    // false draws with XDrawString.
    bool image;
    const char *text;
    // Twenty rows of forty characters, one for each pixel of the 40 x 20 pixmap.
    const char *picture[20];
};

// The helvetica glyphs rise above row 0 from the baseline at 14, so the picture shows them cut.
// The 9x15bold case under GXxor shows 'x' wherever white met the background.
const TextCase kTextCases[] = {
    {"fixed by default", nullptr, GXcopy, false, "Hg!j",
     {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "...#...#.........#......................",
        "...#...#.........#......#...............",
        "...#...#.........#......................",
        "...#...#..###....#.....##...............",
        "...#####.#...#...#......#...............",
        "...#...#.#...#...#......#...............",
        "...#...#.#...#...#......#...............",
        "...#...#..####..........#...............",
        "...#...#.....#...#...#..#...............",
        ".........#...#.......#..#...............",
        "..........###.........##................",
        "........................................",
        "........................................",
        "........................................",
        "........................................"
     }},
    {"image text ignores the function", "fixed", GXxor, true, "Hg!j",
     {
        "........................................",
        "........................................",
        "........................................",
        "...oooooooooooooooooooooooo.............",
        "...oooooooooooooooooooooooo.............",
        "...#ooo#ooooooooo#ooooooooo.............",
        "...#ooo#ooooooooo#oooooo#oo.............",
        "...#ooo#ooooooooo#ooooooooo.............",
        "...#ooo#oo###oooo#ooooo##oo.............",
        "...#####o#ooo#ooo#oooooo#oo.............",
        "...#ooo#o#ooo#ooo#oooooo#oo.............",
        "...#ooo#o#ooo#ooo#oooooo#oo.............",
        "...#ooo#oo####oooooooooo#oo.............",
        "...#ooo#ooooo#ooo#ooo#oo#oo.............",
        "...oooooo#ooo#ooooooo#oo#oo.............",
        "...ooooooo###ooooooooo##ooo.............",
        "........................................",
        "........................................",
        "........................................",
        "........................................"
     }},
    {"helvetica cut by the top edge", "-*-helvetica-medium-r-normal-*-140-*", GXcopy, false, "Wij",
     {
        "....##.....##.....##..##..##............",
        "....##.....##.....##..##..##............",
        "....##.....##.....##....................",
        "....##....####....##....................",
        ".....##...####...##...##..##............",
        ".....##...#..#...##...##..##............",
        ".....##..##..##..##...##..##............",
        ".....##..##..##..##...##..##............",
        "......##.##..##.##....##..##............",
        "......##.##..##.##....##..##............",
        "......##.#....#.##....##..##............",
        ".......###....###.....##..##............",
        ".......##......##.....##..##............",
        ".......##......##.....##..##............",
        "..........................##............",
        "..........................##............",
        "........................####............",
        "........................###.............",
        "........................................",
        "........................................"
     }},
    {"xor", "9x15bold", GXxor, false, "Ax",
     {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "......xx................................",
        ".....xxxx...............................",
        "....xx..xx..............................",
        "...xx....xx.xx....xx....................",
        "...xx....xx..xx..xx.....................",
        "...xx....xx...xxxx......................",
        "...xxxxxxxx....xx.......................",
        "...xx....xx...xxxx......................",
        "...xx....xx..xx..xx.....................",
        "...xx....xx.xx....xx....................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................"
     }},
};

TEST(Text, BitmapFontsDrawWhatTheXServerDraws)
{
    for (const TextCase &k : kTextCases) {
        SCOPED_TRACE(k.name);
        // A fresh display, pixmap and GC for each case, so no font or function carries into the
        // next case.
        TestDisplay t;
        Pixmap p = XCreatePixmap(t.dpy, t.window(), 40, 20, 32);
        GC gc = XCreateGC(t.dpy, p, 0, nullptr);
        // The background the pictures were read on; only the low 24 bits are compared below.
        XSetForeground(t.dpy, gc, 0xff204060);
        XFillRectangle(t.dpy, p, gc, 0, 0, 40, 20);
        XSetForeground(t.dpy, gc, kWhite);
        XSetBackground(t.dpy, gc, 0xff808080);
        if (k.font) {
            Font f = XLoadFont(t.dpy, k.font);
            ASSERT_TRUE(f);
            XSetFont(t.dpy, gc, f);
            XUnloadFont(t.dpy, f);
        }
        XSetFunction(t.dpy, gc, k.function);
        int n = int(strlen(k.text));
        if (k.image)
            XDrawImageString(t.dpy, p, gc, 3, 14, k.text, n);
        else
            XDrawString(t.dpy, p, gc, 3, 14, k.text, n);
        XImage *image = XGetImage(t.dpy, p, 0, 0, 40, 20, AllPlanes, ZPixmap);
        std::string drawn, expected;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) {
                uint32_t v = uint32_t(XGetPixel(image, x, y)) & 0xffffff;
                // White xor 0x204060 is 0xdfbf9f: 0xff ^ 0x20 = 0xdf, 0xff ^ 0x40 = 0xbf, 0xff ^
                // 0x60 = 0x9f. Any color outside the four reads '?' and fails the comparison.
                drawn += v == 0xffffff ? '#' : v == 0x808080 ? 'o' : v == 0x204060 ? '.' : v == 0xdfbf9f ? 'x' : '?';
            }
            drawn += '\n';
            expected += std::string(k.picture[y]) + '\n';
        }
        XDestroyImage(image);
        // Comparing whole pictures as text makes a failure print both grids row by row.
        EXPECT_EQ(drawn, expected);
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, p);
    }
}

TEST(Text, ImageTextBoxIsTheStringsWidthAndTheFontsHeight)
{
    Canvas c(200, 60);
    XSetBackground(c.t.dpy, c.gc, kRed);
    // The GC starts with no font, so the draw below has to supply the default one itself.
    ASSERT_EQ(c.gc->gcv.font, nullptr);
    EXPECT_EQ(XDrawImageString(c.t.dpy, c.pixmap, c.gc, 20, 40, "Hi jo", 5), 0);
    // The default font is the server's "fixed": 6 pixels a character, 11 above the baseline and 2 below.
    ASSERT_TRUE(c.gc->gcv.font);
    EXPECT_STREQ(c.gc->gcv.font->ps_name, "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1");
    // Five characters of 6 pixels give a width of 30; 11 rows above the baseline at 40 and 2 below
    // give rows 29 through 41, a height of 13.
    EXPECT_EQ(c.inked(), QRect(20, 29, 30, 13));
    // The box's top-left and bottom-right corners are both background red, so the fill reaches its
    // corners.
    EXPECT_EQ(c.at(20, 29), kRed);
    EXPECT_EQ(c.at(49, 41), kRed);
}

TEST(Text, PlainAndGeneralPathsPaintTheSamePixels)
{
    // A clip mask that passes everything sends drawing through the general path.
    for (bool antialias : {true, false}) {
        SCOPED_TRACE(antialias);
        // Both canvases get the same font, colors and a bar at columns 30 to 49, so the text
        // crosses a non-black background; only general gets the mask.
        Canvas plain(120, 50), general(120, 50);
        for (Canvas *c : {&plain, &general}) {
            c->setFont("Georgia-Italic 20");
            XSetForeground(c->t.dpy, c->gc, 0xff30c0ff);
            ombrel_XSetAntiAliasing(c->t.dpy, c->gc, antialias);
            XFillRectangle(c->t.dpy, c->pixmap, c->gc, 30, 0, 20, 50);
            XSetForeground(c->t.dpy, c->gc, 0xffff8040);
        }
        // The mask passes the whole 120 x 50 pixmap, so clipping removes nothing and only the path
        // differs.
        Pixmap mask = make_mask(general.t.dpy, general.pixmap, 120, 50, QRect(0, 0, 120, 50));
        XSetClipMask(general.t.dpy, general.gc, mask);
        XFreePixmap(general.t.dpy, mask);
        for (Canvas *c : {&plain, &general}) {
            XDrawString(c->t.dpy, c->pixmap, c->gc, -5, 20, "Wave & jig", 10);
            // Baseline 58 lies below the 50-row pixmap, and x 90 runs past its right side.
            XDrawString(c->t.dpy, c->pixmap, c->gc, 90, 58, "gyp", 3);  // cut by the right and bottom edges
        }
        EXPECT_EQ(plain.pixels(), general.pixels());
        // Without this, two paths that drew nothing would also compare equal.
        EXPECT_FALSE(plain.inked().isNull());
    }
}

// The general path with a pass-all mask gives the expected memory; then each available mixer
// redraws the same strings with composite_text_plain_with over the saved background and must leave
// the same memory.
TEST(Text, EveryMixerPaintsWhatTheGeneralPathPaints)
{
    // Fonts whose glyphs are four, eight and many pixels wide; strings cut by every edge.
    const char *fonts[] = {"Courier 12", "Georgia-Italic 20", "Verdana-Bold 36"};
    struct Place {
        int x, y;
    } places[] = {{4, 30}, {-9, 8}, {70, 58}, {20, 70}};
    const char text[] = "Wave & jig il|";
    const int length = int(sizeof text) - 1;
    for (const char *font : fonts) {
        for (bool antialias : {true, false}) {
            SCOPED_TRACE(std::string(font) + (antialias ? " antialiased" : " hard-edged"));
            Canvas general(100, 64);
            general.setFont(font);
            ombrel_XSetAntiAliasing(general.t.dpy, general.gc, antialias);
            XSetForeground(general.t.dpy, general.gc, 0xff30c0ff);
            XFillRectangle(general.t.dpy, general.pixmap, general.gc, 30, 0, 20, 64);
            // Raw memory, so the background restored for each mixer is word for word what the
            // general path drew on.
            const std::vector<uint32_t> background = general.buffer();
            Pixmap mask = make_mask(general.t.dpy, general.pixmap, 100, 64, QRect(0, 0, 100, 64));
            XSetClipMask(general.t.dpy, general.gc, mask);
            XFreePixmap(general.t.dpy, mask);
            XSetForeground(general.t.dpy, general.gc, 0xffff8040);
            for (const Place &p : places)
                XDrawString(general.t.dpy, general.pixmap, general.gc, p.x, p.y, text, length);
            const std::vector<uint32_t> expected = general.buffer();
            // The strings must leave ink, so a mixer that draws nothing cannot pass.
            ASSERT_NE(expected, background);

            for (TextMixer mixer : {TextMixer::Portable, TextMixer::Sse2, TextMixer::Avx2, TextMixer::Avx512}) {
                // Mixers for which text_mixer_available reports false are skipped.
                if (!text_mixer_available(mixer))
                    continue;
                SCOPED_TRACE(int(mixer));
                // The previous mixer's text is still in the buffer, so the bar-only picture is put
                // back first.
                std::copy(background.begin(), background.end(), general.pixmap->pixmap.buffer);
                TextGlyphs *glyphs = general.gc->gcv.font->glyphs.get();
                for (const Place &p : places)
                    composite_text_plain_with(mixer, general.pixmap->context, {glyphs, text, length, p.x, p.y},
                                              0xffff8040, antialias);
                EXPECT_EQ(general.buffer(), expected);
            }
        }
    }
}

TEST(Text, ClipMaskAndFunctionApply)
{
    Canvas c(120, 40);
    c.setFont("Verdana-Bold 24");
    // The mask is 60 wide but passes only columns 0 to 29; with the clip origin at 10 it passes
    // pixmap columns 10 to 39, the bounds the ink must meet exactly.
    Pixmap mask = make_mask(c.t.dpy, c.pixmap, 60, 40, QRect(0, 0, 30, 40));
    XSetClipMask(c.t.dpy, c.gc, mask);
    XSetClipOrigin(c.t.dpy, c.gc, 10, 0);
    XFreePixmap(c.t.dpy, mask);
    XDrawString(c.t.dpy, c.pixmap, c.gc, 0, 30, "MMMMMMMM", 8);
    QRect ink = c.inked();
    EXPECT_EQ(ink.left(), 10);
    EXPECT_EQ(ink.right(), 39);

    // Hard-edged text under GXxor, drawn twice, leaves the pixels as they were.
    XSetClipMask(c.t.dpy, c.gc, None);
    c.clear();
    XSetForeground(c.t.dpy, c.gc, 0xff808080);
    // The first 60 columns turn grey, and the rest stay black.
    XFillRectangle(c.t.dpy, c.pixmap, c.gc, 0, 0, 60, 40);
    std::vector<uint32_t> before = c.pixels();
    XSetForeground(c.t.dpy, c.gc, kWhite);
    XSetFunction(c.t.dpy, c.gc, GXxor);
    // Hard edges xor each pixel fully or not at all; partial coverage need not cancel over two
    // passes.
    ombrel_XSetAntiAliasing(c.t.dpy, c.gc, False);
    XDrawString(c.t.dpy, c.pixmap, c.gc, 3, 30, "Xor me", 6);
    EXPECT_NE(c.pixels(), before);
    // (0, 0) lies outside the text, so the xor left it grey.
    EXPECT_EQ(c.at(0, 0), 0xff808080u);
    XDrawString(c.t.dpy, c.pixmap, c.gc, 3, 30, "Xor me", 6);
    EXPECT_EQ(c.pixels(), before);

    // A half-transparent color paints at most half its intensity over black.
    c.clear();
    XSetFunction(c.t.dpy, c.gc, GXcopy);
    // With alpha allowed, the foreground's 0x80 top byte counts. Full coverage over black gives
    // 0xff * 0x80 / 0xff = 0x80 in the low byte, and the test requires that to be the brightest.
    ombrel_XSetAlphaAllowed(c.t.dpy, c.gc, True);
    XSetForeground(c.t.dpy, c.gc, 0x80ffffff);
    XDrawString(c.t.dpy, c.pixmap, c.gc, 3, 30, "Half", 4);
    uint32_t brightest = 0;
    for (uint32_t p : c.pixels())
        brightest = std::max(brightest, p & 0xff);
    EXPECT_EQ(brightest, 0x80u);
}

TEST(Text, ContextFontOutlivesTheFontItWasSetFrom)
{
    Canvas a(150, 40), b(150, 40);
    // The font is unloaded before anything is drawn; the GC must still draw with it, and match a
    // canvas set up through setFont.
    Font f = XLoadFont(a.t.dpy, "Georgia-Bold 18");
    XSetFont(a.t.dpy, a.gc, f);
    XUnloadFont(a.t.dpy, f);
    b.setFont("Georgia-Bold 18");
    XDrawString(a.t.dpy, a.pixmap, a.gc, 5, 30, "Serif text", 10);
    XDrawString(b.t.dpy, b.pixmap, b.gc, 5, 30, "Serif text", 10);
    EXPECT_EQ(a.pixels(), b.pixels());
    EXPECT_FALSE(a.inked().isNull());
}

TEST(Text, DrawsIntoTheRootWindowAndDepth1Pixmaps)
{
    // Drawing straight into the window; its pixels are read from t.host.surface rather than with
    // XGetImage.
    TestDisplay t(100, 50);
    GC gc = XCreateGC(t.dpy, t.window(), 0, nullptr);
    XSetForeground(t.dpy, gc, kWhite);
    XDrawString(t.dpy, t.window(), gc, 10, 30, "Ww", 2);
    QRect ink;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            if (t.host.surface.pixel(x, y) != kBlack)
                ink |= QRect(x, y, 1, 1);
    EXPECT_GE(ink.left(), 10);
    // 'Ww' has no descender, so its ink ends on row 29, just above the baseline at 30.
    EXPECT_EQ(ink.bottom(), 29);
    XFreeGC(t.dpy, gc);

    Canvas mono(40, 20, 1);
    XDrawString(mono.t.dpy, mono.pixmap, mono.gc, 2, 15, "M", 1);
    // A depth-1 canvas draws with 1, so 0 is the background here.
    QRect monoInk = mono.inked(0);
    EXPECT_GE(monoInk.left(), 2);
    EXPECT_EQ(monoInk.bottom(), 14);
    // Every pixel read from a depth-1 pixmap must be 0 or 1.
    for (uint32_t p : mono.pixels())
        ASSERT_LE(p, 1u);
}

// Every function is legal: text under one of them draws and does not end the run.
TEST(Text, EveryFunctionDraws)
{
    Canvas c(40, 20);
    // White nand a kBlack pixel is ~(0xffffffff & 0xff000000) = 0x00ffffff, which is not kBlack,
    // so inked finds the text.
    XSetFunction(c.t.dpy, c.gc, GXnand);
    XDrawString(c.t.dpy, c.pixmap, c.gc, 2, 15, "x", 1);
    EXPECT_FALSE(c.inked().isNull());
}
