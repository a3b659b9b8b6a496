// XPM data to a texture-ready image, through the minixpm decoder.
#include <drowsel/xpm-ximage.h>

#include <drowsel/screenhack.h>
#include <drowsel/minixpm.h>
#include "platform/PlatformLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Counts the zero bits below the lowest set bit, so a mask of 0x00ff0000 gives 16; a zero mask
// leaves the loop at once and gives 0.
int lowest_bit(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Decodes at depth 32, then rewrites every pixel as one 32-bit word of alpha, blue, green and red
// from high byte to low, with the rows in reverse order.
XImage *xpm_to_ximage_1(Display *dpy, Visual *visual, Colormap cmap, const char *const *xpm_data)
{
    DROWSEL_ASSERT(xpm_data, "no picture data");
    int width = 0, height = 0, npixels = 0;
    unsigned long *pixels = nullptr;
    unsigned char *mask = nullptr;
    XImage *image = minixpm_to_ximage(dpy, visual, cmap, 32, 0xff000000, xpm_data, &width, &height, &pixels,
                                      &npixels, &mask);
    if (!image)
        return nullptr; // too large to hold: give up cleanly
    free(pixels);

    const int rs = lowest_bit(image->red_mask), gs = lowest_bit(image->green_mask), bs = lowest_bit(image->blue_mask);
    // Bytes per row of the decoder's mask, one bit per pixel rounded up; a width of 10 gives 2.
    const int w8 = (width + 7) / 8;
    // The new buffer has the image's own size, so bytes_per_line and height still describe it.
    auto *data = static_cast<uint32_t *>(malloc(size_t(image->bytes_per_line) * size_t(height)));
    if (!data) {
        XDestroyImage(image);
        free(mask);
        return nullptr;
    }
    const int words_per_line = image->bytes_per_line / 4;
    for (int y = 0; y < height; ++y) {
        // Output row 0 takes the last source row, so the picture is stored bottom row first.
        const int from = height - 1 - y;
        uint32_t *out = data + size_t(y) * size_t(words_per_line);
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, from);
            uint32_t r = uint32_t((p & image->red_mask) >> rs), g = uint32_t((p & image->green_mask) >> gs),
                     b = uint32_t((p & image->blue_mask) >> bs);
            // Without a mask (memory was short) every pixel counts as opaque.
            bool opaque = !mask || (mask[from * w8 + x / 8] >> (x % 8)) & 1;
            // For example, red 0x12, green 0x34 and blue 0x56 on an opaque pixel give 0xff563412.
            out[x] = (opaque ? 0xffu : 0u) << 24 | b << 16 | g << 8 | r;
        }
    }
    free(mask);
    free(image->data);
    image->data = reinterpret_cast<char *>(data);
    return image;
}

} // namespace

XImage *xpm_to_ximage(Display *dpy, Visual *visual, Colormap cmap, const char *const *data)
{
    return xpm_to_ximage_1(dpy, visual, cmap, data);
}

XImage *xpm_file_to_ximage(Display *dpy, Visual *visual, Colormap cmap, const char *filename)
{
    drowsel_fatal("no files: not compiled with XPM or Pixbuf support.");
}
