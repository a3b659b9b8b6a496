// Pictures from files drawn into drawables: fitted, centred and turned upright by their orientation tag.
#include "ombrel/drawing_private.h"

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Orientations 5 to 8 turn the picture a quarter, which swaps its width and height.
bool quarter_turned(int orientation) { return orientation >= 5 && orientation <= 8; }

} // namespace

QImage ombrel_upright_picture(const QImage &picture, int orientation)
{
    // Each case turns or mirrors the picture upright. Any other value, including 1, returns the
    // picture unchanged.
    switch (orientation) {
    case 2: return picture.mirrored(true, false);
    case 3: return picture.mirrored(true, true);
    case 4: return picture.mirrored(false, true);
    case 5: return picture.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return picture.transformed(QTransform().rotate(90));
    case 7: return picture.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8: return picture.transformed(QTransform().rotate(270));
    default: return picture;
    }
}

namespace {

struct Fit {
    float x, y, width, height;
};

// Fits the turned stored size inside the drawable, keeping its aspect, and centres it. A 400 by
// 400 picture in 800 by 600 gets r = 1.5, a size of 600 by 600, and x = 100, y = 0.
Fit fit(Drawable d, int width, int height, int orientation)
{
    float pw = float(width), ph = float(height);
    if (quarter_turned(orientation))
        std::swap(pw, ph);
    const float dw = d->frame.size.width, dh = d->frame.size.height;
    const float r = std::min(dw / pw, dh / ph);
    const float sw = r * pw, sh = r * ph;
    return {(dw - sw) / 2, (dh - sh) / 2, sw, sh};
}

} // namespace

void ombrel_picture_stored_size(Drawable d, int width, int height, int orientation, int *width_ret,
                                int *height_ret)
{
    // The fitted size is rounded up, turned back to the picture's own orientation and kept at
    // least 1 each way: 4000 by 3000 fitted into 800 by 600 gives 800 by 600.
    Fit f = fit(d, width, height, orientation);
    int w = int(std::ceil(f.width)), h = int(std::ceil(f.height));
    if (quarter_turned(orientation))
        std::swap(w, h);
    *width_ret = std::max(1, w);
    *height_ret = std::max(1, h);
}

void ombrel_draw_picture(Display *dpy, Drawable d, const QImage &picture, XRectangle *geom_ret, int orientation,
                         QSize stored)
{
    if (picture.isNull())
        return;
    // Without a valid, non-empty stored size, the picture's own size is fitted.
    if (!stored.isValid() || stored.isEmpty())
        stored = picture.size();
    const Fit f = fit(d, stored.width(), stored.height(), orientation);

    GraphicsContext *context = d->context;
    // A window is cleared to its background, while a pixmap is filled opaque black over its frame.
    if (d->type == WINDOW) {
        XClearWindow(dpy, d);
    } else {
        context->saveState();
        context->setBlendMode(GraphicsContext::BlendMode::Normal);
        context->setFillColor(0, 0, 0, 1);
        context->fillRect(QRectF(d->frame.origin.x, d->frame.origin.y, d->frame.size.width, d->frame.size.height));
        context->restoreState();
    }

    QImage shown = ombrel_upright_picture(picture, orientation);
    // Scale with filtering first, so that a large picture shrinks smoothly and lands on whole pixels.
    const int sw = int(std::lround(f.width)), sh = int(std::lround(f.height));
    // A fit that rounds to zero pixels draws nothing, but its geometry is still reported.
    if (sw > 0 && sh > 0) {
        if (shown.size() != QSize(sw, sh))
            shown = shown.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Format_RGB32 carries no alpha, so the picture is drawn opaque.
        if (shown.format() != QImage::Format_RGB32)
            shown = shown.convertToFormat(QImage::Format_RGB32);
        context->saveState();
        context->setBlendMode(GraphicsContext::BlendMode::Normal);
        context->drawImage(QRectF(d->frame.origin.x + std::round(f.x), d->frame.origin.y + std::round(f.y), sw, sh), shown,
                       true);
        context->restoreState();
    }
    if (geom_ret) {
        // The reported geometry is the unrounded fit truncated toward zero, measured without the
        // frame origin added when drawing.
        geom_ret->x = short(f.x);
        geom_ret->y = short(f.y);
        geom_ret->width = (unsigned short)(f.width);
        geom_ret->height = (unsigned short)(f.height);
    }
    drawable_changed(d);
}
