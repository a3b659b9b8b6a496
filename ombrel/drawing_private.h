#pragma once

// Helpers shared by the emulation's drawing modules: colors, graphics-context state, and the
// primitives that text drawing and area copies reuse.

#include "ombrel/ombrel_private.h"

#include "platform/GraphicsContext.h"
#include "ombrel/RasterTarget.h"
#include "ombrel/Spans.h"

#include <drowsel/screenhack.h>

#include <optional>

// Every pixel value is legal, as on an X server, which uses the planes the depth has. Kept for the callers that
// checked values when only opaque ones were.
void validate_pixel(unsigned long pixel, unsigned int depth, bool alpha_allowed_p);
// Validates pixel, then makes it the context's fill (fill_p) or stroke color.
void set_color(GraphicsContext *context, unsigned long pixel, unsigned int depth, bool alpha_allowed_p, bool fill_p);

// Saves the drawable context's state and applies the GC's function and clip mask.
void push_gc(Drawable d, GC gc);
// push_gc, then the color (replaced under GXclear / GXset) and the antialiasing setting.
void push_color_gc(Drawable d, GC gc, unsigned long pixel, bool antialias_p, bool fill_p);
// Undoes push_gc / push_color_gc.
void pop_gc(Drawable d);
void set_line_mode(GraphicsContext *context, const XGCValues *gcv);
void set_gcv(Display *dpy, GC gc, XGCValues *values, unsigned long mask);

// The blend mode that stands for an X function on the smoothed paths: the bitwise functions have no smoothed
// counterpart, so those not listed paint as GXcopy does there.
inline GraphicsContext::BlendMode blend_mode_for_function(int function)
{
    switch (function) {
    case GXand:
        return GraphicsContext::BlendMode::Darken;
    case GXxor:
        return GraphicsContext::BlendMode::Difference;
    case GXor:
        return GraphicsContext::BlendMode::Lighten;
    default:
        return GraphicsContext::BlendMode::Normal;
    }
}

// The depth of a drawable's pixels: windows hold 32-bit pixels, pixmaps the depth they were made with.
inline int drawable_depth(const ombrel_Drawable *d)
{
    return d->type == PIXMAP ? d->pixmap.depth : 32;
}

// The dash list a GC holds (XSetDashes, or the GCDashList value repeated), in pixels; its offset is
// gc->gcv.dash_offset.
inline const std::vector<unsigned char> &gc_dashes(const ombrel_GC *gc)
{
    return gc->dashes;
}

// The pixel that the constant functions paint instead of the given one.
inline unsigned long constant_function_pixel(const ombrel_GC *gc, unsigned long pixel)
{
    if (gc->gcv.function == GXclear)
        return gc->depth == 1 ? 0 : 0xff000000;
    if (gc->gcv.function == GXset)
        return gc->depth == 1 ? 1 : 0xffffffff;
    return pixel;
}

// validate_pixel, kept for its callers.
inline void check_pixel(unsigned long pixel, unsigned int depth, bool alpha_allowed_p)
{
    validate_pixel(pixel, depth, alpha_allowed_p);
}

// With gc: fills or strokes the X rectangle in the foreground or background under the GC. Without gc:
// fills it in the context's current fill color, saving no state.
void draw_rect(Display *dpy, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height,
               bool foreground_p, bool fill_p);
void draw_arc(Display *dpy, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height,
              int angle1, int angle2, bool fill_p);

// A new pixmap with the same size, depth and pixels, or None when memory is short.
Pixmap ombrel_copy_pixmap(Display *dpy, Pixmap source);

// Every drawing into a drawable ends here: its cached snapshot no longer holds.
inline void drawable_changed(Drawable d)
{
    if (d->snapshot) {
        delete d->snapshot;
        d->snapshot = nullptr;
    }
}

// The opaque 32-bit word a pixel paints as, given the depth it is used with.
inline uint32_t pixel_to_argb(unsigned long pixel, unsigned int depth)
{
    if (depth == 1)
        return (pixel & 1) ? 0xffffffffu : 0xff000000u;
    return uint32_t(pixel) | 0xff000000u;
}

// Conversions from X coordinates (top-left origin, y down) to the drawable's context (bottom-left, y up).
inline double context_x(Drawable d, double x) { return d->frame.origin.x + x; }
inline double context_y(Drawable d, double y) { return d->frame.origin.y + d->frame.size.height - y; }

// Where the drawable's X origin lies in its context's device rows (top-left origin, y down), for the
// paths that write pixels directly. False when the frame is not on whole pixels.
inline bool device_origin(Drawable d, int *column, int *row)
{
    float x = d->frame.origin.x, y = float(d->context->height()) - d->frame.origin.y - d->frame.size.height;
    *column = int(x);
    *row = int(y);
    return float(*column) == x && float(*row) == y;
}

// The drawable's pixels as a target for painting the GC's foreground directly, when nothing but the
// pixels decides the result: no clip mask, an opaque color (validated here) and a frame on whole pixels.
// column and row receive the drawable's X origin in device pixels.
std::optional<RasterTarget> direct_target(Drawable d, GC gc, int *column, int *row);

// A new image with cleared memory of its own; null when that memory cannot be had (the largest images allowed
// need gigabytes).
XImage *ombrel_create_image_memory(unsigned int depth, int format, unsigned int width, unsigned int height,
                                   int bitmap_pad);

// Where pixel x of a one-bit image row lies: its byte in the row and its bit in that byte, for the image's xoffset,
// bitmap unit, bit order and byte order.
inline void bitmap_bit_position(const XImage *image, int x, ptrdiff_t *byte, int *bit)
{
    const int unit = image->bitmap_unit == 16 || image->bitmap_unit == 32 ? image->bitmap_unit : 8;
    const int b = image->xoffset + x;
    const int index = image->bitmap_bit_order == MSBFirst ? unit - 1 - b % unit : b % unit; // from the unit's low bit
    const int k = index / 8;
    *byte = ptrdiff_t(b / unit) * (unit / 8) + (image->byte_order == MSBFirst ? unit / 8 - 1 - k : k);
    *bit = index % 8;
}

// Sanity limits on the sizes and positions of image transfers and area copies.
// X sizes are 16-bit; a larger one ends the run.
inline void check_transfer_size(unsigned int width, unsigned int height)
{
    if (width > 65534 || height > 65534)
        drowsel_fatal("improbably large image of %ux%u", width, height);
}

inline void check_transfer_position(int value, const char *message)
{
    if (value < -65534 || value > 65534)
        drowsel_fatal("%s (%d)", message, value);
}
