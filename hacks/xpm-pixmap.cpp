// XPM data to a pixmap and its mask, through the minixpm decoder.
#include <drowsel/xpm-pixmap.h>

#include <drowsel/screenhack.h>
#include <drowsel/minixpm.h>
#include "platform/PlatformLog.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Decodes the data at the window's depth and colormap, copies it into a new pixmap and, when
// mask_ret is given, turns the decoder's bit mask into a one-bit pixmap.
Pixmap xpm_to_pixmap_1(Display *dpy, Window window, int *width_ret, int *height_ret, Pixmap *mask_ret,
                       const char *const *xpm_data)
{
    DROWSEL_ASSERT(xpm_data, "no picture data");
    // The outputs are cleared first, so every early return leaves zero sizes and no mask.
    if (width_ret)
        *width_ret = 0;
    if (height_ret)
        *height_ret = 0;
    if (mask_ret)
        *mask_ret = None;

    XWindowAttributes xgwa;
    XGetWindowAttributes(dpy, window, &xgwa);
    int width = 0, height = 0, npixels = 0;
    unsigned long *pixels = nullptr;
    unsigned char *mask = nullptr;
    // A mask is asked for only when the caller wants one, so otherwise mask stays null and no mask
    // pixmap is made.
    XImage *image = minixpm_to_ximage(dpy, xgwa.visual, xgwa.colormap, xgwa.depth, 0xff000000, xpm_data, &width,
                                      &height, &pixels, &npixels, mask_ret ? &mask : nullptr);
    if (!image)
        return None; // too large to hold: give up cleanly
    // Only the list of pixel values is dropped; the image already holds them.
    free(pixels);

    Pixmap pixmap = XCreatePixmap(dpy, window, unsigned(width), unsigned(height), unsigned(xgwa.depth));
    if (!pixmap) {
        XDestroyImage(image);
        free(mask);
        return None;
    }
    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XPutImage(dpy, pixmap, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(dpy, gc);
    // Once uploaded, the image and its data are no longer needed.
    XDestroyImage(image);

    if (mask) {
        Pixmap mask_pixmap = XCreatePixmap(dpy, window, unsigned(width), unsigned(height), 1);
        if (mask_pixmap) {
            XGCValues gcv;
            gcv.foreground = 1;
            gcv.background = 0;
            GC mgc = XCreateGC(dpy, mask_pixmap, GCForeground | GCBackground, &gcv);
            // Each mask row is whole bytes with bits in pixel order from the low bit, matching the
            // LSBFirst orders set next; pixel 10 of a row is bit 2 of byte 1.
            XImage *mask_image = XCreateImage(dpy, xgwa.visual, 1, XYBitmap, 0, reinterpret_cast<char *>(mask),
                                              unsigned(width), unsigned(height), 8, 0);
            mask_image->byte_order = LSBFirst;
            mask_image->bitmap_bit_order = LSBFirst;
            XPutImage(dpy, mask_pixmap, mgc, mask_image, 0, 0, 0, 0, unsigned(width), unsigned(height));
            XFreeGC(dpy, mgc);
            XDestroyImage(mask_image); // frees the mask buffer
        } else {
            // With no mask pixmap, mask_pixmap is 0, so mask_ret is set to None below.
            free(mask);
        }
        if (mask_ret)
            *mask_ret = mask_pixmap;
    }
    // The sizes are written only once a pixmap exists.
    if (width_ret)
        *width_ret = width;
    if (height_ret)
        *height_ret = height;
    return pixmap;
}

} // namespace

Pixmap xpm_data_to_pixmap(Display *dpy, Window window, const char *const *data, int *width_ret, int *height_ret,
                          Pixmap *mask_ret)
{
    return xpm_to_pixmap_1(dpy, window, width_ret, height_ret, mask_ret, data);
}

Pixmap xpm_file_to_pixmap(Display *dpy, Window window, const char *filename, int *width_ret, int *height_ret,
                          Pixmap *mask_ret)
{
    drowsel_fatal("no files: not compiled with XPM or Pixbuf support.");
}
