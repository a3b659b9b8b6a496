// XPM pictures as pixmaps with masks, and as texture-layout images.
#include <drowsel/xpm-ximage.h>
#include <drowsel/xpm-pixmap.h>
#include "ombrel/HackFatal.h"
#include "tests/TestDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads one pixel through a 1 x 1 image and destroys the image before returning.
unsigned long pixelOf(Display *dpy, Drawable d, int x, int y)
{
    XImage *image = XGetImage(dpy, d, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// The XPM values line gives width, height, colour count and characters per pixel; "None" marks '.'
// as transparent.
const char *const kTwoColors[] = {"4 2 2 1", ". c None", "# c #FF0000", "#..#", ".##."};
const char *const kOpaque[] = {"2 1 2 1", "r c #FF0000", "b c #0000ff", "rb"};
// A 70000 x 70000 picture that both converters are expected to refuse.
const char *const kTooLarge[] = {"70000 70000 1 1", "# c #FF0000"};

} // namespace

TEST(XpmPixmap, PictureAndMask)
{
    TestDisplay t(8, 8);
    int w = 0, h = 0;
    Pixmap mask = None;
    Pixmap p = xpm_data_to_pixmap(t.dpy, t.window(), kTwoColors, &w, &h, &mask);
    ASSERT_TRUE(p);
    ASSERT_TRUE(mask);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    const char *rows[] = {"#..#", ".##."};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            bool clear = rows[y][x] == '.';
            // Transparent pixels read as opaque black in the picture and 0 in the mask. Red ones
            // read 0xffff0000 and 1.
            EXPECT_EQ(pixelOf(t.dpy, p, x, y), clear ? 0xff000000u : 0xffff0000u) << x << "," << y;
            EXPECT_EQ(pixelOf(t.dpy, mask, x, y), clear ? 0u : 1u) << x << "," << y;
        }
    XFreePixmap(t.dpy, p);
    XFreePixmap(t.dpy, mask);
}

TEST(XpmPixmap, AnOpaquePictureStillGetsAnAllWhiteMaskWhenAskedFor)
{
    TestDisplay t(8, 8);
    Pixmap mask = None;
    // Null width and height pointers are accepted. The mask is made because its pointer is given.
    Pixmap p = xpm_data_to_pixmap(t.dpy, t.window(), kOpaque, nullptr, nullptr, &mask);
    ASSERT_TRUE(p && mask);
    EXPECT_EQ(pixelOf(t.dpy, mask, 0, 0), 1u);
    EXPECT_EQ(pixelOf(t.dpy, mask, 1, 0), 1u);
    EXPECT_EQ(pixelOf(t.dpy, p, 1, 0), 0xff0000ffu);
    XFreePixmap(t.dpy, p);
    XFreePixmap(t.dpy, mask);
}

TEST(XpmPixmap, GivesUpCleanlyWhenThereIsNoImage)
{
    TestDisplay t(8, 8);
    int w = -1, h = -1;
    // The mask and sizes start at non-zero values, so the test can show that failure clears them.
    Pixmap mask = reinterpret_cast<Pixmap>(1);
    EXPECT_EQ(xpm_data_to_pixmap(t.dpy, t.window(), kTooLarge, &w, &h, &mask), None);
    EXPECT_EQ(mask, None);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(XpmTexture, BottomRowFirstRedInTheLowByteAlphaFromTransparency)
{
    TestDisplay t(8, 8);
    const char *const redOverBlue[] = {"1 2 2 1", "r c #FF0000", "b c #0000FF", "r", "b"};
    // Rows are stored bottom first, so the blue bottom row comes first in the data.
    XImage *image = xpm_to_ximage(t.dpy, nullptr, nullptr, redOverBlue);
    ASSERT_TRUE(image);
    auto *words = reinterpret_cast<const uint32_t *>(image->data);
    EXPECT_EQ(words[0], 0xffff0000u); // blue, opaque
    // Rows can be padded, so the next row starts bytes_per_line / 4 words in, not at word 1.
    EXPECT_EQ(words[image->bytes_per_line / 4], 0xff0000ffu); // red, opaque
    EXPECT_EQ(image->depth, 32);
    XDestroyImage(image);

    image = xpm_to_ximage(t.dpy, nullptr, nullptr, kTwoColors);
    ASSERT_TRUE(image);
    words = reinterpret_cast<const uint32_t *>(image->data);
    // Bottom row ".##." first: transparent black, then opaque red.
    EXPECT_EQ(words[0], 0x00000000u);
    EXPECT_EQ(words[1], 0xff0000ffu);
    XDestroyImage(image);

    // A picture that is too large gives null instead of an image.
    EXPECT_EQ(xpm_to_ximage(t.dpy, nullptr, nullptr, kTooLarge), nullptr);
}

TEST(XpmFiles, FileVariantsEndTheRunWithAMessage)
{
    TestDisplay t(8, 8);
    const std::string expected = "no files: not compiled with XPM or Pixbuf support.";
    // Both file loaders must throw HackFatal with this reason.
    for (const auto &load : std::vector<std::function<void()>>{
             [&] { xpm_file_to_pixmap(t.dpy, t.window(), "x.xpm", nullptr, nullptr, nullptr); },
             [&] { xpm_file_to_ximage(t.dpy, nullptr, nullptr, "x.xpm"); }}) {
        // If nothing is thrown, the reason stays empty and the expectation fails.
        std::string reason;
        try {
            load();
        } catch (const HackFatal &fatal) {
            reason = fatal.reason;
        }
        EXPECT_EQ(reason, expected);
    }
}
