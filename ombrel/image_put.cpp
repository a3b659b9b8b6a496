// XPutImage: client pixels into a drawable.
#include "ombrel/drawing_private.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace {

// The constant functions ignore the source and paint black or white, without clip or blend.
bool fill_constant(Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height)
{
    if (gc->gcv.function != GXclear && gc->gcv.function != GXset)
        return false;
    uint32_t argb = gc->gcv.function == GXclear ? 0xff000000u : 0xffffffffu;
    int column, row;
    if (device_origin(d, &column, &row)) {
        d->context->fillDeviceRect(QRect(column + x, row + y, int(width), int(height)), argb,
                               GraphicsContext::BlendMode::Normal);
    } else {
        set_color(d->context, argb, 32, false, true);
        draw_rect(nullptr, d, nullptr, x, y, width, height, true, true);
    }
    return true;
}

void put_image_32(Drawable d, XImage *image, int src_x, int src_y, int dest_x, int dest_y, int w, int h)
{
    const uchar *first = reinterpret_cast<const uchar *>(image->data) + qsizetype(src_y) * image->bytes_per_line +
                         qsizetype(src_x) * 4;
    QImage source(first, w, h, image->bytes_per_line, QImage::Format_RGB32);
    d->context->drawImage(QRectF(context_x(d, dest_x), context_y(d, dest_y) - h, w, h), source);
}

// One-bit images: set bits paint the foreground, clear bits the background, under the GC.
void put_image_1(Drawable d, GC gc, XImage *image, int src_x, int src_y, int dest_x, int dest_y, int w, int h)
{
    DROWSEL_ASSERT(src_x % 8 == 0, "XPutImage with non-byte-aligned 1bpp X offset not implemented");
    auto bit = [&](int x, int y) {
        auto byte = uchar(image->data[qsizetype(src_y + y) * image->bytes_per_line + src_x / 8 + x / 8]);
        return (byte >> (x & 7)) & 1;
    };
    const unsigned long fg = constant_function_pixel(gc, gc->gcv.foreground), bg = gc->gcv.background;
    validate_pixel(fg, gc->depth, gc->gcv.alpha_allowed_p);
    validate_pixel(bg, gc->depth, false);
    int column, row;
    bool opaque = gc->depth == 1 || (fg >> 24) == 0xff;
    if (!gc->gcv.clip_mask && opaque && device_origin(d, &column, &row)) {
        GraphicsContext *context = d->context;
        GraphicsContext::BlendMode mode = blend_mode_for_function(gc->gcv.function);
        uint32_t colors[2] = {pixel_to_argb(bg, gc->depth), pixel_to_argb(fg, gc->depth)};
        int x0 = std::max(0, -(column + dest_x)), x1 = std::min(w, context->width() - (column + dest_x));
        int y0 = std::max(0, -(row + dest_y)), y1 = std::min(h, context->height() - (row + dest_y));
        for (int y = y0; y < y1; y++) {
            uint32_t *line = context->scanLine(row + dest_y + y) + column + dest_x;
            for (int x = x0; x < x1; x++)
                line[x] = GraphicsContext::blendPixel(line[x], colors[bit(x, y)], mode);
        }
        context->addDamage(QRect(column + dest_x + x0, row + dest_y + y0, x1 - x0, y1 - y0));
        return;
    }
    // The stencil as a mask: clear bits pass, set bits block.
    QImage stencil(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; y++) {
        auto *line = reinterpret_cast<uint32_t *>(stencil.scanLine(y));
        for (int x = 0; x < w; x++)
            line[x] = bit(x, y) ? 0xff000000u : 0xffffffffu;
    }
    QRectF rect(context_x(d, dest_x), context_y(d, dest_y) - h, w, h);
    push_color_gc(d, gc, gc->gcv.foreground, gc->gcv.antialias_p, true);
    GraphicsContext *context = d->context;
    context->fillRect(rect);
    context->clipToMask(rect, stencil);
    set_color(context, bg, gc->depth, false, true);
    context->fillRect(rect);
    pop_gc(d);
}

} // namespace

// Positions left of or above the image are clipped away like those beyond its right and bottom edges,
// so no pixel outside the image is ever read.
int XPutImage(Display *, Drawable d, GC gc, XImage *image, int src_x, int src_y, int dest_x, int dest_y,
              unsigned int width, unsigned int height)
{
    DROWSEL_ASSERT(gc, "no GC");
    check_transfer_size(width, height);
    check_transfer_position(src_x, "improbably large src_x");
    check_transfer_position(src_y, "improbably large src_y");
    check_transfer_position(dest_x, "improbably large dest_x");
    check_transfer_position(dest_y, "improbably large dest_y");

    long w = width, h = height;
    const long dw = long(d->frame.size.width), dh = long(d->frame.size.height);
    if (dest_x + w > dw) {
        if (dest_x > dw)
            return 0;
        w = dw - dest_x;
    }
    if (dest_y + h > dh) {
        if (dest_y > dh)
            return 0;
        h = dh - dest_y;
    }
    if (src_x < 0) {
        dest_x -= src_x;
        w += src_x;
        src_x = 0;
    }
    if (src_y < 0) {
        dest_y -= src_y;
        h += src_y;
        src_y = 0;
    }
    if (w <= 0 || h <= 0)
        return 0;
    if (src_x + w > image->width) {
        if (src_x > image->width)
            return 0;
        w = image->width - src_x;
    }
    if (src_y + h > image->height) {
        if (src_y > image->height)
            return 0;
        h = image->height - src_y;
    }
    if (w <= 0 || h <= 0)
        return 0;

    if (!fill_constant(d, gc, dest_x, dest_y, unsigned(w), unsigned(h))) {
        if (image->bits_per_pixel == 32)
            put_image_32(d, image, src_x, src_y, dest_x, dest_y, int(w), int(h));
        else
            put_image_1(d, gc, image, src_x, src_y, dest_x, dest_y, int(w), int(h));
    }
    drawable_changed(d);
    return 0;
}
