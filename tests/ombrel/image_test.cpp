/*
 * Tests XImage layout and pixel access, XSubImage, and XPutImage and XGetImage against 32-bit
 * pixmaps and the test window. It also covers 1-bit images drawn in foreground and background
 * through clip masks, and the largest images and memory failure. Target builds a black pixmap with
 * a white-foreground context, and pixel_of and columns_with read results back one pixel at a time.
 * Bad requests must throw HackFatal.
 */
#include "ombrel/drawing_private.h"
#include "tests/TestDisplay.h"
#include "ombrel/HackFatal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

// Pixels carry alpha in the top byte, so opaque black is 0xff000000.
constexpr unsigned long kWhite = 0xffffffff, kBlack = 0xff000000, kRed = 0xffff0000;

// The malloc'd buffer belongs to the image and is freed by XDestroyImage.
XImage *image_32(int w, int h, uint32_t fill)
{
    auto *data = static_cast<char *>(malloc(size_t(w) * h * 4));
    // A bytes_per_line of 0 lets XCreateImage compute the row length.
    XImage *image = XCreateImage(nullptr, nullptr, 32, ZPixmap, 0, data, unsigned(w), unsigned(h), 32, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            XPutPixel(image, x, y, fill);
    return image;
}

// Each call does a whole 1x1 XGetImage, which is fine for the small drawables these tests use.
unsigned long pixel_of(Display *dpy, Drawable d, int x, int y)
{
    XImage *image = XGetImage(dpy, d, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// The number of columns of row y that hold the pixel.
int columns_with(Display *dpy, Drawable d, int width, int y, unsigned long pixel)
{
    int n = 0;
    for (int x = 0; x < width; x++)
        n += pixel_of(dpy, d, x, y) == pixel;
    return n;
}

// The display t is declared first, so it exists before the constructor body uses t.dpy. It also
// outlives the destructor that frees the context and pixmap.
struct Target {
    Target(int w, int h) : t(8, 8)
    {
        p = XCreatePixmap(t.dpy, t.window(), unsigned(w), unsigned(h), 32);
        gc = XCreateGC(t.dpy, p, 0, nullptr);
        XSetForeground(t.dpy, gc, kBlack);
        XFillRectangle(t.dpy, p, gc, 0, 0, unsigned(w), unsigned(h));
        XSetForeground(t.dpy, gc, kWhite);
    }
    ~Target()
    {
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, p);
    }
    TestDisplay t;
    Pixmap p;
    GC gc;
};

} // namespace

TEST(Image, LayoutFollowsTheDepth)
{
    XImage *mono = XCreateImage(nullptr, nullptr, 1, XYPixmap, 0, static_cast<char *>(calloc(2, 2)), 10, 2, 8, 0);
    // 10 one-bit pixels padded to 8-bit units take 2 bytes.
    EXPECT_EQ(mono->bytes_per_line, 2);
    EXPECT_EQ(mono->bits_per_pixel, 1);
    XPutPixel(mono, 9, 0, 1);
    // Pixel 9 is bit 1 of byte 1, and 0x02 shows the bits are filled lowest first.
    EXPECT_EQ(mono->data[1], 0x02);
    EXPECT_EQ(XGetPixel(mono, 9, 0), 1u);
    XPutPixel(mono, 9, 0, 0);
    EXPECT_EQ(mono->data[1], 0);
    XDestroyImage(mono);

    XImage *color = XCreateImage(nullptr, nullptr, 32, ZPixmap, 0, nullptr, 10, 2, 32, 0);
    // 10 pixels at 4 bytes each make 40.
    EXPECT_EQ(color->bytes_per_line, 40);
    EXPECT_EQ(color->red_mask, 0xff0000u);
    XDestroyImage(color);

    int count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(nullptr, &count);
    // Only two pixmap formats exist: depth 32 and depth 1.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(formats[0].depth, 32);
    EXPECT_EQ(formats[1].bits_per_pixel, 1);
    free(formats);
}

TEST(Image, SubImageCopiesOnlyWhatLiesInsideTheSource)
{
    XImage *source = image_32(4, 4, kRed);
    XPutPixel(source, 0, 0, kWhite);
    // Only (3,3) of the 2x2 region at (3,3) lies inside the 4x4 source, so the other pixels are 0.
    XImage *part = XSubImage(source, 3, 3, 2, 2);
    EXPECT_EQ(XGetPixel(part, 0, 0), kRed);
    EXPECT_EQ(XGetPixel(part, 1, 1), 0u);
    // Starting at x -1, column 0 falls outside and stays 0, while column 1 is the source's white
    // (0,0).
    XImage *shifted = XSubImage(source, -1, 0, 2, 1);
    EXPECT_EQ(XGetPixel(shifted, 0, 0), 0u);
    EXPECT_EQ(XGetPixel(shifted, 1, 0), kWhite);
    XDestroyImage(part);
    XDestroyImage(shifted);
    XDestroyImage(source);
}

TEST(Image, PutImageClipsToTheDrawableAndTheImage)
{
    Target t(95, 4);
    XImage *image = image_32(100, 100, 0x00ff0000); // alpha is ignored: drawn opaque
    XPutImage(t.t.dpy, t.p, t.gc, image, 0, 0, 90, 0, 100, 100); // 5 columns of every row
    EXPECT_EQ(columns_with(t.t.dpy, t.p, 95, 0, kRed), 5);
    XPutImage(t.t.dpy, t.p, t.gc, image, 0, 0, 0, 1, 100, 1);
    EXPECT_EQ(columns_with(t.t.dpy, t.p, 95, 1, kRed), 95);
    // Destination x 96 is past the 95-wide target, so nothing is drawn.
    XPutImage(t.t.dpy, t.p, t.gc, image, 0, 0, 96, 2, 100, 1);
    XPutImage(t.t.dpy, t.p, t.gc, image, 98, 0, 0, 2, 10, 1); // two image columns left
    EXPECT_EQ(columns_with(t.t.dpy, t.p, 95, 2, kRed), 5 + 2);
    // Source x -3 skips the first three image columns, so only destination columns 13 and 14
    // change. Row 3 also holds the 5 columns from the first put, which drew every row of the
    // 4-high target.
    XPutImage(t.t.dpy, t.p, t.gc, image, -3, 0, 10, 3, 5, 1); // left of the image: clipped
    EXPECT_EQ(pixel_of(t.t.dpy, t.p, 12, 3), kBlack);
    EXPECT_EQ(pixel_of(t.t.dpy, t.p, 13, 3), kRed);
    EXPECT_EQ(columns_with(t.t.dpy, t.p, 95, 3, kRed), 5 + 2);
    XDestroyImage(image);
}

TEST(Image, AOneBitImageThroughAClipMaskPaintsBothColoursOnlyInsideTheMask)
{
    // The image's own stencil is a clip inside the context's clip mask: the two must meet, not replace or
    // widen each other.
    Target t(16, 8);
    // Bits are read lowest first, so 0x55 sets image columns 0, 2, 4 and 6.
    unsigned char bits[] = {0x55}; // columns 0, 2, 4 and 6 set
    XImage *image = XCreateImage(nullptr, nullptr, 1, XYPixmap, 0, reinterpret_cast<char *>(bits), 8, 1, 8, 0);
    Pixmap mask = XCreatePixmap(t.t.dpy, t.p, 4, 8, 1);
    GC mgc = XCreateGC(t.t.dpy, mask, 0, nullptr);
    XSetForeground(t.t.dpy, mgc, 1);
    XFillRectangle(t.t.dpy, mask, mgc, 0, 0, 4, 8);
    XFreeGC(t.t.dpy, mgc);
    XSetClipMask(t.t.dpy, t.gc, mask);
    XSetClipOrigin(t.t.dpy, t.gc, 5, 0); // columns 5 to 8 pass
    // The mask still clips after its pixmap is freed, so the context keeps what it needs from it.
    XFreePixmap(t.t.dpy, mask);
    XSetForeground(t.t.dpy, t.gc, kRed);
    XSetBackground(t.t.dpy, t.gc, 0xff0000ff);
    XPutImage(t.t.dpy, t.p, t.gc, image, 0, 0, 3, 2, 8, 1); // image columns 0-7 at 3-10
    // Columns 5 to 8 show image columns 2 to 5: set, clear, set, clear, which paint red, blue,
    // red, blue. Columns outside the mask stay black.
    const unsigned long expected[] = {kBlack, kBlack, kRed, 0xff0000ff, kRed, 0xff0000ff, kBlack, kBlack};
    for (int x = 3; x <= 10; ++x)
        EXPECT_EQ(pixel_of(t.t.dpy, t.p, x, 2), expected[x - 3]) << "column " << x;
    // bits is on the stack, so data is cleared before XDestroyImage would free it.
    image->data = nullptr;
    XDestroyImage(image);
}

TEST(Image, OneBitImagesPaintForegroundAndBackground)
{
    Target t(16, 8);
    // Source x 8 puts image column 8 at x 5 (red), 9 at x 6 (background blue) and 10 at x 7 (red).
    // Only 8 columns are drawn, so x 13 stays black.
    unsigned char bits[2 * 2] = {0x00, 0x05, 0x00, 0x00}; // row 0: columns 8 and 10 set
    XImage *image = XCreateImage(nullptr, nullptr, 1, XYPixmap, 0, reinterpret_cast<char *>(bits), 16, 2, 8, 0);
    XSetForeground(t.t.dpy, t.gc, kRed);
    XSetBackground(t.t.dpy, t.gc, 0xff0000ff);
    XPutImage(t.t.dpy, t.p, t.gc, image, 8, 0, 5, 5, 8, 1);
    EXPECT_EQ(pixel_of(t.t.dpy, t.p, 5, 5), kRed);
    EXPECT_EQ(pixel_of(t.t.dpy, t.p, 6, 5), 0xff0000ffu);
    EXPECT_EQ(pixel_of(t.t.dpy, t.p, 7, 5), kRed);
    EXPECT_EQ(pixel_of(t.t.dpy, t.p, 13, 5), kBlack);

    // GXclear ignores both colours, and the cleared pixel reads back as opaque black.
    XSetFunction(t.t.dpy, t.gc, GXclear);
    XPutImage(t.t.dpy, t.p, t.gc, image, 8, 0, 5, 5, 8, 1);
    EXPECT_EQ(pixel_of(t.t.dpy, t.p, 5, 5), kBlack);
    image->data = nullptr;
    XDestroyImage(image);

    unsigned char glyph[] = {0x01, 0x02};
    // Foreground 1 and background 0: 0x01 sets row 0, column 0, and 0x02 sets row 1, column 1.
    Pixmap p = XCreatePixmapFromBitmapData(t.t.dpy, t.p, reinterpret_cast<char *>(glyph), 2, 2, 1, 0, 1);
    XImage *back = XGetImage(t.t.dpy, p, 0, 0, 2, 2, AllPlanes, XYPixmap);
    EXPECT_EQ(XGetPixel(back, 0, 0), 1u);
    EXPECT_EQ(XGetPixel(back, 1, 0), 0u);
    EXPECT_EQ(XGetPixel(back, 1, 1), 1u);
    EXPECT_EQ(glyph[0], 0x01); // the caller keeps its data
    XDestroyImage(back);
    XFreePixmap(t.t.dpy, p);
}

TEST(Image, GetImageReadsWindowsTopDownAndZeroesWhatLiesOutside)
{
    TestDisplay t(10, 10);
    // Writes straight to the host surface, so the read below starts from a known window pixel.
    t.host.surface.setPixel(2, 1, 0xff123456);
    XImage *image = XGetImage(t.dpy, t.window(), 1, 1, 3, 2, AllPlanes, ZPixmap);
    EXPECT_EQ(image->depth, 32);
    // Window rows are read top down: image (1,0) is window (2,1).
    EXPECT_EQ(XGetPixel(image, 1, 0), 0xff123456u);
    EXPECT_EQ(XGetPixel(image, 0, 1), kBlack);
    XDestroyImage(image);
    // Row 0 is window row -1 and reads 0. In row 1, window columns 8 and 9 read black and columns
    // 10 and 11, past the edge, read 0.
    XImage *outside = XGetImage(t.dpy, t.window(), 8, -1, 4, 2, AllPlanes, ZPixmap);
    EXPECT_EQ(XGetPixel(outside, 0, 0), 0u);
    EXPECT_EQ(XGetPixel(outside, 0, 1), kBlack);
    EXPECT_EQ(XGetPixel(outside, 3, 1), 0u);
    XDestroyImage(outside);
}

TEST(Image, TheLastPixelOfTheLargestImageIsWhereItsRowSaysAndMissingMemoryGivesNoImage)
{
    // 65534 x 65534 at 32 bits: 16 GiB of address space, of which only the pages touched get memory.
    const size_t side = 65534, bytes = side * side * 4;
    // MAP_NORESERVE lets the 16 GiB range exist while only touched pages take memory.
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        GTEST_SKIP() << "no address space for the largest image";
    XImage *image = XCreateImage(nullptr, nullptr, 32, ZPixmap, 0, static_cast<char *>(memory), side, side, 32, 0);
    XPutPixel(image, int(side - 1), int(side - 1), kRed);
    // The last pixel's byte offset, (65534 * 65534 - 1) * 4, is far beyond 2^31, so this checks
    // that row arithmetic does not wrap in 32 bits.
    EXPECT_EQ(static_cast<uint32_t *>(memory)[bytes / 4 - 1], kRed);
    EXPECT_EQ(XGetPixel(image, int(side - 1), int(side - 1)), kRed);
    // The memory is mmapped, so data is cleared before destroying the image and the range is
    // unmapped separately.
    image->data = nullptr;
    XDestroyImage(image);
    munmap(memory, bytes);

    // In a child process limited to 8 GiB of address space, allocating two full-size images must
    // fail and return null rather than abort. Exit code 0 confirms both returned null.
    EXPECT_EXIT(
        {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = rlim_t(8) << 30;
            setrlimit(RLIMIT_AS, &limit);
            Target t(8, 8);
            XImage *got = XGetImage(t.t.dpy, t.p, 0, 0, unsigned(side), unsigned(side), AllPlanes, ZPixmap);
            XImage *source = image_32(2, 2, kRed);
            XImage *part = XSubImage(source, 0, 0, unsigned(side), unsigned(side));
            exit(got == nullptr && part == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Requests X refuses end the hack's run; legal ones far outside the drawable draw nothing.
TEST(Image, BadRequestsEndTheRun)
{
    // Depth 8 is neither of the two supported formats.
    EXPECT_THROW(XCreateImage(nullptr, nullptr, 8, ZPixmap, 0, nullptr, 10, 10, 8, 0), HackFatal);
    XImage *mono = XCreateImage(nullptr, nullptr, 1, XYPixmap, 0, static_cast<char *>(calloc(2, 2)), 16, 2, 8, 0);
    Target t(8, 8);
    EXPECT_THROW(XPutImage(t.t.dpy, t.p, nullptr, mono, 0, 0, 0, 0, 4, 1), HackFatal);
    // 65535 is one past the largest side accepted above.
    EXPECT_THROW(XGetImage(t.t.dpy, t.p, 0, 0, 65535, 1, AllPlanes, ZPixmap), HackFatal);
    EXPECT_THROW(XFreePixmap(t.t.dpy, t.t.window()), HackFatal);
    XImage *before = XGetImage(t.t.dpy, t.p, 0, 0, 8, 8, AllPlanes, ZPixmap);
    // A legal put far outside the drawable changes nothing, which the byte-for-byte comparison
    // below confirms.
    XPutImage(t.t.dpy, t.p, t.gc, mono, 4, 0, 70000, 0, 4, 1);
    XImage *after = XGetImage(t.t.dpy, t.p, 0, 0, 8, 8, AllPlanes, ZPixmap);
    EXPECT_EQ(memcmp(before->data, after->data, 8 * 8 * 4), 0);
    XDestroyImage(before);
    XDestroyImage(after);
    XDestroyImage(mono);
}
