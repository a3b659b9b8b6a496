// Pixmaps: drawables over pixel memory of their own.
#include "ombrel/drawing_private.h"

#include <QImage>

#include <cstdlib>
#include <cstring>

namespace {

// Opaque black, so that every pixel read back is a legal color even before the hack draws.
constexpr uint32_t kInitialPixel = 0xff000000u;

// Builds a pixmap drawable over a fresh malloc'd buffer of width × height 32-bit pixels whose
// contents are left unset for the caller to fill. The QImage wraps that buffer with no copy, and
// the GraphicsContext draws into it. Returns null if either allocation fails.
Pixmap make_pixmap(unsigned int width, unsigned int height, unsigned int depth)
{
    size_t count = size_t(width) * height;
    // An empty pixmap still gets a 4-byte buffer, so a null from malloc(0) is not mistaken for
    // failure.
    auto *buffer = static_cast<uint32_t *>(malloc(count ? count * 4 : 4));
    if (!buffer)
        return nullptr;
    // calloc zeroes the record, so fields set nowhere here, such as snapshot, start null.
    auto *p = static_cast<ombrel_Drawable *>(calloc(1, sizeof(ombrel_Drawable)));
    if (!p) {
        free(buffer);
        return nullptr;
    }
    p->type = PIXMAP;
    p->frame = {{0, 0}, {float(width), float(height)}};
    p->pixmap.depth = int(depth);
    p->pixmap.buffer = buffer;
    // The row pitch is width × 4 bytes: rows are packed with no padding, matching the buffer's
    // size.
    auto *image = new QImage(reinterpret_cast<uchar *>(buffer), int(width), int(height), qsizetype(width) * 4,
                             QImage::Format_RGB32);
    DROWSEL_ASSERT(count == 0 || !image->isNull(), "could not create CGBitmapContext");
    p->context = new GraphicsContext(image);
    return p;
}

} // namespace

Pixmap XCreatePixmap(Display *, Drawable, unsigned int width, unsigned int height, unsigned int depth)
{
    Pixmap p = make_pixmap(width, height, depth);
    if (p)
        std::fill_n(p->pixmap.buffer, size_t(width) * height, kInitialPixel);
    return p;
}

Pixmap ombrel_copy_pixmap(Display *, Pixmap source)
{
    auto width = (unsigned int)source->frame.size.width, height = (unsigned int)source->frame.size.height;
    Pixmap p = make_pixmap(width, height, unsigned(source->pixmap.depth));
    if (p)
        memcpy(p->pixmap.buffer, source->pixmap.buffer, size_t(width) * height * 4);
    return p;
}

int XFreePixmap(Display *, Pixmap p)
{
    // Anything but a pixmap, null included, ends the program here instead of returning an error.
    if (!p || p->type != PIXMAP)
        drowsel_fatal("XFreePixmap: not a pixmap");
    drawable_changed(p);
    // The image is fetched before its context is deleted, and the buffer it points into is freed
    // only after both.
    QImage *image = p->context->target();
    delete p->context;
    delete image;
    free(p->pixmap.buffer);
    free(p);
    return 0;
}

Pixmap XCreatePixmapFromBitmapData(Display *dpy, Drawable d, char *data, unsigned int width, unsigned int height,
                                   unsigned long fg, unsigned long bg, unsigned int depth)
{
    Pixmap p = XCreatePixmap(dpy, d, width, height, depth);
    if (!p)
        return nullptr;
    // Wraps the caller's bits as a depth-1 image whose rows are padded to whole bytes; XPutImage
    // then paints set bits in fg and clear bits in bg.
    XImage *image = XCreateImage(dpy, nullptr, 1, XYPixmap, 0, data, width, height, 8, 0);
    XGCValues values;
    values.foreground = fg;
    values.background = bg;
    GC gc = XCreateGC(dpy, p, GCForeground | GCBackground, &values);
    XPutImage(dpy, p, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(dpy, gc);
    // Detached first, so that destroying the image leaves the caller's bits alone.
    image->data = nullptr;
    XDestroyImage(image);
    return p;
}
