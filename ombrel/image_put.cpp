// XPutImage: client pixels into a drawable under the GC's function, plane mask and clip.
#include "ombrel/GCPainter.h"

#include <algorithm>
#include <vector>

namespace {

// Pixel i of a one-bit image row.
inline uint32_t image_bit(const XImage *image, const uchar *row, int i)
{
    ptrdiff_t byte;
    int bit;
    bitmap_bit_position(image, i, &byte, &bit);
    return (row[byte] >> bit) & 1;
}

} // namespace

// Positions left of or above the image are clipped away like those beyond its right and bottom edges, so no
// pixel outside the image is ever read.
int XPutImage(Display *, Drawable d, GC gc, XImage *image, int src_x, int src_y, int dest_x, int dest_y,
              unsigned int width, unsigned int height)
{
    if (!gc || !image)
        drowsel_fatal("XPutImage: no %s", gc ? "image" : "GC");
    const bool bitmap = image->depth == 1;
    const bool mono = drawable_depth(d) == 1;
    if (!bitmap && mono)
        drowsel_fatal("XPutImage: an image of depth %d into a drawable of depth 1", image->depth);
    if (!bitmap && image->bits_per_pixel != 32)
        drowsel_fatal("XPutImage: images of %d bits per pixel are not supported (32 are)", image->bits_per_pixel);

    // The part of the request that lies in the image.
    const int x0 = std::max(src_x, 0), y0 = std::max(src_y, 0);
    const int x1 = int(std::min<long>(long(src_x) + std::min(width, 65535u), image->width));
    const int y1 = int(std::min<long>(long(src_y) + std::min(height, 65535u), image->height));
    if (x0 >= x1 || y0 >= y1)
        return 0;
    const int dx = dest_x + (x0 - src_x), dy = dest_y + (y0 - src_y), w = x1 - x0;

    GCPainter painter(d, gc);
    if (painter.paintsNothing())
        return 0;
    const PixelFunction &f = painter.function();
    // XYBitmap paints set bits in the foreground, clear ones in the background; a depth-1 image of another
    // format into a depth-1 drawable holds the pixels themselves (the same as foreground 1, background 0).
    uint32_t colours[2] = {painter.sourceOf(gc->gcv.background), painter.sourceOf(gc->gcv.foreground)};
    if (bitmap && mono && image->format != XYBitmap) {
        colours[0] = 0;
        colours[1] = PixelFunction::kColorPlanes;
    }
    std::vector<uint32_t> line(static_cast<size_t>(w));
    for (int y = y0; y < y1; y++) {
        const auto *row = reinterpret_cast<const uchar *>(image->data) + std::ptrdiff_t(y) * image->bytes_per_line;
        if (bitmap) {
            for (int i = 0; i < w; i++)
                line[size_t(i)] = colours[image_bit(image, row, x0 + i)];
        } else {
            const auto *pixels = reinterpret_cast<const uint32_t *>(row) + x0;
            for (int i = 0; i < w; i++)
                line[size_t(i)] = pixels[i] & PixelFunction::kColorPlanes;
        }
        const uint32_t *source = line.data() - dx;
        painter.forEachVisible(dy + (y - y0), dx, w, [&](uint32_t *pixels, int a, int b) {
            f.combine(pixels + a, source + a, b - a);
        });
    }
    return 0;
}
