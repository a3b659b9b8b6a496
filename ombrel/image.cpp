// XImage: client-side pixel memory and its accessors.
#include "ombrel/drawing_private.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// The offset of a row, in a wide type: rows of the largest images lie beyond what an int counts.
std::ptrdiff_t pixelRow(const XImage *image, int y)
{
    return std::ptrdiff_t(y) * image->bytes_per_line;
}

unsigned long ximage_getpixel_1(XImage *image, int x, int y)
{
    ptrdiff_t byte;
    int bit;
    bitmap_bit_position(image, x, &byte, &bit);
    // bitmap_bit_position turns column x into a byte within the row and a bit within that byte;
    // that bit is the pixel.
    return (static_cast<unsigned char>(image->data[pixelRow(image, y) + byte]) >> bit) & 1;
}

int ximage_putpixel_1(XImage *image, int x, int y, unsigned long pixel)
{
    ptrdiff_t byte;
    int bit;
    bitmap_bit_position(image, x, &byte, &bit);
    char &target = image->data[pixelRow(image, y) + byte];
    // Only the addressed bit changes, and only bit 0 of pixel counts: 2 clears it and 3 sets it.
    target = char((pixel & 1) ? target | (1 << bit) : target & ~(1 << bit));
    return 0;
}

unsigned long ximage_getpixel_32(XImage *image, int x, int y)
{
    // Each pixel is read as one whole 32-bit word, with no mask applied.
    return reinterpret_cast<uint32_t *>(image->data + pixelRow(image, y))[x];
}

int ximage_putpixel_32(XImage *image, int x, int y, unsigned long pixel)
{
    reinterpret_cast<uint32_t *>(image->data + pixelRow(image, y))[x] = uint32_t(pixel);
    return 0;
}

} // namespace

Status XInitImage(XImage *image)
{
    if (image->depth == 1) {
        // A nonzero bytes_per_line from the caller is kept as given.
        if (!image->bytes_per_line) {
            // Rows hold xoffset + width bits, padded to the image's scanline pad.
            const int pad = image->bitmap_pad == 16 || image->bitmap_pad == 32 ? image->bitmap_pad : 8;
            // Example: xoffset 0 and width 10 give (0 + 10 + 7) / 8 * 1 = 2 bytes with pad 8, and
            // (0 + 10 + 31) / 32 * 4 = 4 bytes with pad 32.
            image->bytes_per_line = (image->xoffset + image->width + pad - 1) / pad * (pad / 8);
        }
        image->f.get_pixel = ximage_getpixel_1;
        image->f.put_pixel = ximage_putpixel_1;
    } else if (image->depth == 24 || image->depth == 32) {
        if (!image->bytes_per_line)
            image->bytes_per_line = image->width * 4;
        image->f.get_pixel = ximage_getpixel_32;
        image->f.put_pixel = ximage_putpixel_32;
    } else {
        drowsel_fatal("XInitImage: images of depth %d are not supported (1, 24 and 32 are)", image->depth);
    }
    return 1;
}

XImage *XCreateImage(Display *, Visual *, unsigned int depth, int format, int offset, char *data, unsigned int width,
                     unsigned int height, int bitmap_pad, int bytes_per_line)
{
    // calloc zeroes every field not set below, including the accessor pointers until XInitImage
    // fills them.
    auto *image = static_cast<XImage *>(calloc(1, sizeof(XImage)));
    if (!image)
        return nullptr;
    image->width = int(width);
    image->height = int(height);
    // Only depth-1 images keep an x offset, and a negative offset becomes 0.
    image->xoffset = depth == 1 ? std::max(offset, 0) : 0;
    image->format = format;
    // data is stored as given, not copied; XDestroyImage later frees it with free.
    image->data = data;
    // The orders of a little-endian X server, which is what images from XGetImage hold.
    image->byte_order = LSBFirst;
    image->bitmap_unit = 8;
    image->bitmap_bit_order = LSBFirst;
    image->bitmap_pad = bitmap_pad;
    image->depth = int(depth);
    image->bytes_per_line = bytes_per_line;
    image->bits_per_pixel = depth == 1 ? 1 : 32;
    if (depth != 1) {
        image->red_mask = 0xff0000;
        image->green_mask = 0x00ff00;
        image->blue_mask = 0x0000ff;
    }
    XInitImage(image);
    return image;
}

unsigned long XGetPixel(XImage *image, int x, int y)
{
    return image->f.get_pixel(image, x, y);
}

int XPutPixel(XImage *image, int x, int y, unsigned long pixel)
{
    return image->f.put_pixel(image, x, y, pixel);
}

int XDestroyImage(XImage *image)
{
    free(image->data);
    free(image);
    return 0;
}

// Copies the part of the rectangle that lies inside the source; a rectangle starting left of or above
// the source copies nothing from outside it, and what is not copied stays cleared.
XImage *XSubImage(XImage *source, int x, int y, unsigned int width, unsigned int height)
{
    XImage *image = ombrel_create_image_memory(unsigned(source->depth), source->format, width, height,
                                               source->bitmap_pad);
    if (!image)
        return nullptr;
    // Example: source 10 wide, x = -2, width 5 gives x0 = 0 and x1 = 3, so source columns 0 to 2
    // land in image columns 2 to 4, and columns 0 and 1 stay zero. The long sums keep x + width
    // from overflowing int.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = int(std::min<long>(long(x) + long(width), source->width));
    int y1 = int(std::min<long>(long(y) + long(height), source->height));
    for (int sy = y0; sy < y1; sy++)
        for (int sx = x0; sx < x1; sx++)
            XPutPixel(image, sx - x, sy - y, XGetPixel(source, sx, sy));
    return image;
}

XImage *ombrel_create_image_memory(unsigned int depth, int format, unsigned int width, unsigned int height,
                                   int bitmap_pad)
{
    XImage *image = XCreateImage(nullptr, nullptr, depth, format, 0, nullptr, width, height, bitmap_pad, 0);
    if (!image)
        return nullptr;
    // The extra byte keeps the size above zero, so an image with no rows still gets a buffer and
    // is not taken as a failed allocation.
    image->data = static_cast<char *>(calloc(size_t(height) * size_t(image->bytes_per_line) + 1, 1));
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

XPixmapFormatValues *XListPixmapFormats(Display *, int *count_ret)
{
    auto *formats = static_cast<XPixmapFormatValues *>(calloc(2, sizeof(XPixmapFormatValues)));
    // Depth, bits per pixel and scanline pad: 32 for colour, 1 for bitmaps, both padded to bytes.
    formats[0] = {32, 32, 8};
    formats[1] = {1, 1, 8};
    *count_ret = 2;
    return formats;
}
