// XGetImage: a drawable's pixels into a new client image.
#include "ombrel/drawing_private.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Reads the rectangle in X coordinates of the drawable, windows included (top-left origin, like every
// other X call). Parts of the rectangle outside the drawable read as 0, as do planes outside plane_mask.
XImage *XGetImage(Display *, Drawable d, int x, int y, unsigned int width, unsigned int height, unsigned long plane_mask,
                  int)
{
    check_transfer_size(width, height);
    check_transfer_position(x, "improbably large x");
    check_transfer_position(y, "improbably large y");

    const int depth = d->type == PIXMAP ? d->pixmap.depth : 32;
    XImage *image = ombrel_create_image_memory(unsigned(depth), depth == 1 ? XYPixmap : ZPixmap, width, height, 0);
    if (!image)
        return nullptr;

    GraphicsContext *context = d->context;
    int column, row;
    device_origin(d, &column, &row);
    column += x;
    row += y;
    // The part of the rectangle that lies both in the drawable's frame and in its surface.
    const int w = int(width), h = int(height);
    int x0 = std::max({0, -column, -x});
    int y0 = std::max({0, -row, -y});
    int x1 = std::min({w, context->width() - column, int(d->frame.size.width) - x});
    int y1 = std::min({h, context->height() - row, int(d->frame.size.height) - y});
    for (int iy = y0; iy < y1; iy++) {
        const uint32_t *source = context->scanLine(row + iy) + column;
        if (depth == 1) {
            for (int ix = x0; ix < x1; ix++)
                XPutPixel(image, ix, iy, (source[ix] & plane_mask) & 1);
        } else if (x1 > x0) {
            auto *line = reinterpret_cast<uint32_t *>(image->data + size_t(iy) * image->bytes_per_line);
            const uint32_t keep = uint32_t(plane_mask) | 0xff000000u;
            for (int ix = x0; ix < x1; ix++)
                line[ix] = source[ix] & keep;
        }
    }
    return image;
}
