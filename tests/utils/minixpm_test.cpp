// The XPM decoder: colors, transparency and mask, the rejected pictures, and input that would lead a
// careless decoder outside its buffers.
#include "ombrel/HackFatal.h"
#include "tests/TestDisplay.h"
#include "utils/minixpm_private.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pixel the decoder is asked to use for transparent places; the tests expect it wherever the
// picture has None, a short row or an undefined character, and never in the allocated pixel list.
constexpr unsigned long kTransparentPixel = 0xff00ff00;

// Owns what one decode hands back: the destructor destroys the image and releases the pixel and
// mask arrays with free, so each case needs only a local Decoded.
struct Decoded {
    XImage *image = nullptr;
    int w = 0, h = 0, npixels = 0;
    unsigned long *pixels = nullptr;
    unsigned char *mask = nullptr;
    ~Decoded()
    {
        if (image)
            XDestroyImage(image);
        free(pixels);
        free(mask);
    }
    // Mask rows are padded to whole bytes and hold pixels low bit first. For w 9 a row takes 2
    // bytes, and x 8 is bit 0 of the row's second byte.
    bool maskBit(int x, int y) const { return (mask[y * ((w + 7) / 8) + x / 8] >> (x % 8)) & 1; }
};

struct MiniXpm : testing::Test {
    TestDisplay display{8, 8};
    // Depth defaults to 32, which gives the 0xAARRGGBB pixels the tests compare against.
    void decode(Decoded *d, const std::vector<const char *> &lines, int depth = 32)
    {
        d->image = minixpm_to_ximage(display.dpy, nullptr, nullptr, depth, kTransparentPixel, lines.data(), &d->w,
                                     &d->h, &d->pixels, &d->npixels, &d->mask);
    }
};


} // namespace

TEST_F(MiniXpm, TwoColorsOneTransparent)
{
    Decoded d;
    // Only '#' takes a pixel, so npixels is 1; the None colour allocates none.
    decode(&d, {"4 2 2 1", ". c None", "# c #FF0000", "#..#", ".##."});
    ASSERT_TRUE(d.image);
    EXPECT_EQ(d.w, 4);
    EXPECT_EQ(d.h, 2);
    EXPECT_EQ(d.npixels, 1);
    EXPECT_EQ(d.pixels[0], 0xffff0000u);
    const char *rows[] = {"#..#", ".##."};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            bool clear = rows[y][x] == '.';
            EXPECT_EQ(XGetPixel(d.image, x, y), clear ? kTransparentPixel : 0xffff0000u) << x << "," << y;
            EXPECT_EQ(d.maskBit(x, y), !clear) << x << "," << y;
        }
}

TEST_F(MiniXpm, ColorValues)
{
    struct Case {
        const char *line;
        bool transparent;
        unsigned long pixel;
    } cases[] = {
        {"x m #FFFFFF", false, 0xff000000},        // only a monochrome value: black in color
        {"x c #00ff80 m #FFFFFF", false, 0xff00ff80}, // lower case digits; the color value wins
        {"x\tc\t#0000Fz", false, 0xff0000f0},      // a non-digit counts as 0
        {"x c none", true, 0}, {"x c NONE", true, 0}, {"x c None", true, 0},
        {"x c #F", false, 0xfff00000},             // a short value is padded with zeros, not read past
        {"x c #", false, 0xff000000},
    };
    // Each case is a 1x1 picture whose only colour line is the one under test.
    for (const Case &c : cases) {
        Decoded d;
        decode(&d, {"1 1 1 1", c.line, "x"});
        ASSERT_TRUE(d.image) << c.line;
        EXPECT_EQ(d.npixels, c.transparent ? 0 : 1) << c.line;
        EXPECT_EQ(XGetPixel(d.image, 0, 0), c.transparent ? kTransparentPixel : c.pixel) << c.line;
        EXPECT_EQ(d.maskBit(0, 0), !c.transparent) << c.line;
    }
}

TEST_F(MiniXpm, ShortRowsAndUndefinedCharactersAreTransparent)
{
    Decoded d;
    // The first row has one character, so x 1 to 3 lie past its end; in the second, '?' and the
    // byte 0xf0 have no colour line.
    decode(&d, {"4 2 1 1", "# c #FFFFFF", "#", "#?#\xf0"});
    ASSERT_TRUE(d.image);
    const bool opaque[2][4] = {{true, false, false, false}, {true, false, true, false}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(d.maskBit(x, y), opaque[y][x]) << x << "," << y;
            EXPECT_EQ(XGetPixel(d.image, x, y), opaque[y][x] ? 0xffffffffu : kTransparentPixel);
        }
}

TEST_F(MiniXpm, DepthOneMakesABitmapWhoseTransparentPixelIsOne)
{
    Decoded d;
    // Depth 1 with transparent pixel 0: 'a' is None and 'b' has only a monochrome value.
    d.image = minixpm_to_ximage(display.dpy, nullptr, nullptr, 1, 0, std::vector<const char *>{"9 1 2 1", "a c None", "b m #FFFFFF", "abbbbbbba"}.data(),
                                &d.w, &d.h, &d.pixels, &d.npixels, &d.mask);
    ASSERT_TRUE(d.image);
    EXPECT_EQ(d.image->format, XYBitmap);
    // Nine pixels need 2 bytes a row. The transparent 'a' at x 0 and x 8 reads as pixel 1 while
    // its mask bit stays clear; 'b' at x 7 is marked in the mask.
    EXPECT_EQ(d.image->bytes_per_line, 2);
    EXPECT_EQ(XGetPixel(d.image, 0, 0), 1u);
    EXPECT_EQ(XGetPixel(d.image, 8, 0), 1u);
    EXPECT_FALSE(d.maskBit(8, 0));
    EXPECT_TRUE(d.maskBit(7, 0));
}

TEST_F(MiniXpm, PicturesTooLargeToHoldGiveNoImage)
{
    // Each header has a width or height past 65535, or a product past the range of int: 65534 *
    // 65534 is 4294705156.
    for (const char *header : {"70000 2 1 1", "2 70000 1 1", "65534 65534 1 1", "2147483647 2147483647 1 1"}) {
        std::string error;
        Decoded d;
        d.image = minixpm_decode(display.dpy, nullptr, nullptr, 32, 0, std::vector<const char *>{header, "# c #FFFFFF"}.data(),
                                 &d.w, &d.h, &d.pixels, &d.npixels, &d.mask, &error);
        EXPECT_FALSE(d.image) << header;
        // Pictures too large give no image and leave the error empty, unlike the rejected ones
        // below, which fill it.
        EXPECT_EQ(error, "") << header;
    }
}

TEST_F(MiniXpm, RejectedPicturesEndTheRunWithTheirMessage)
{
    struct Case {
        std::vector<const char *> lines;
        const char *message;
    } cases[] = {
        {{"4 2 2 1 0 0", ". c None", "# c #FF0000", "#..#", ".##."}, "drowsel: unparsable XPM header\n"},
        {{"4 2 2 1 XPMEXT", ". c None", "# c #FF0000", "#..#", ".##."}, "drowsel: unparsable XPM header\n"},
        {{"-4 2 1 1", "# c #FF0000", "#"}, "drowsel: unparsable XPM header\n"},
        {{"4 2 2 2", ". c None", "# c #FF0000", "#..#", ".##."}, "drowsel: 2-byte XPM files not supported\n"},
        {{"4 2 0 1", "#..#", ".##."}, "drowsel: XPM: ncolors is 0\n"},
        {{"4 2 256 1", "#..#", ".##."}, "drowsel: XPM: ncolors is 256\n"},
        {{"1 1 1 1", ". s None", "."}, "drowsel: unknown XPM pixel type 's' in \". s None\"\n"},
        {{"1 1 1 1", ". g #FFFFFF", "."}, "drowsel: unknown XPM pixel type 'g' in \". g #FFFFFF\"\n"},
        {{"1 1 1 1", ". c red", "."}, "drowsel: unparsable XPM color spec: \"red\"\n"},
        {{"1 2 1 1", ". c #FFFFFF", ".", nullptr}, "drowsel: XPM data ends before line 3\n"},
    };
    for (const Case &c : cases) {
        std::string error;
        int w, h, n;
        unsigned long *pixels = nullptr;
        // The mask pointer is null here, and the decoder rejects each case before the mask is
        // needed.
        EXPECT_EQ(minixpm_decode(display.dpy, nullptr, nullptr, 32, 0, c.lines.data(), &w, &h, &pixels, &n, nullptr,
                                 &error),
                  nullptr);
        EXPECT_EQ(error, c.message);
        // The public entry point ends the hack's run with it; the host names the saver.
        std::string reason;
        // Through decode, minixpm_to_ximage throws HackFatal instead of returning; the reason
        // lacks the "drowsel: " prefix and the newline, which the comparison below adds back. The
        // Decoded in the try block is destroyed as the exception leaves it.
        try {
            Decoded d;
            decode(&d, c.lines);
        } catch (const HackFatal &fatal) {
            reason = fatal.reason;
        }
        EXPECT_EQ("drowsel: " + reason + "\n", c.message);
    }
}
