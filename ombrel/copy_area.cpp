// XCopyArea and XCopyPlane: rectangles between drawables, or within one.
#include "ombrel/drawing_private.h"

#include <QImage>

#include <cstring>

namespace {

// A rectangle of a drawable's context in device rows of its surface (top-left origin).
QRect device_rect(Drawable d, const QRectF &rect)
{
    return QRectF(rect.x(), d->context->height() - rect.y() - rect.height(), rect.width(), rect.height()).toRect();
}

// The source rectangle as an image over the source's own memory, or a copy of it when the source is
// also the destination (the copy may overlap itself).
QImage source_picture(Drawable src, Drawable dst, const QRect &area)
{
    GraphicsContext *context = src->context;
    const uchar *first = context->pixels() + area.y() * context->bytesPerLine() + area.x() * 4;
    QImage view(first, area.width(), area.height(), context->bytesPerLine(), QImage::Format_RGB32);
    return src == dst ? view.copy() : view;
}

// Rows moved within one surface, in the order that keeps overlapping rectangles intact.
void move_within(GraphicsContext *context, const QRect &from, const QPoint &to)
{
    const size_t bytes = size_t(from.width()) * 4;
    if (to.y() <= from.y()) {
        for (int i = 0; i < from.height(); i++)
            memmove(context->scanLine(to.y() + i) + to.x(), context->scanLine(from.y() + i) + from.x(), bytes);
    } else {
        for (int i = from.height() - 1; i >= 0; i--)
            memmove(context->scanLine(to.y() + i) + to.x(), context->scanLine(from.y() + i) + from.x(), bytes);
    }
    context->addDamage(QRect(to, from.size()));
}

// Clips S and D together against both frames, in context coordinates. True when anything was cut.
bool clip_copy(Drawable src, Drawable dst, QRectF &s, QRectF &d)
{
    double width = d.width(), height = d.height();
    double sx = s.x(), sy = s.y(), dx = d.x(), dy = d.y();
    bool clipped = false;
    auto cut = [&](double excess, double &size) {
        if (excess > 0) {
            size -= excess;
            clipped = true;
        }
    };
    if (dx < 0) {
        width += dx, sx -= dx, dx = 0, clipped = true;
    }
    cut(dx + width - (dst->frame.origin.x + dst->frame.size.width), width);
    if (dy < 0) {
        height += dy, sy -= dy, dy = 0, clipped = true;
    }
    cut(dy + height - (dst->frame.origin.y + dst->frame.size.height), height);
    if (sx < 0) {
        dx -= sx, width += sx, sx = 0, clipped = true;
    }
    cut(sx + width - (src->frame.origin.x + src->frame.size.width), width);
    if (sy < 0) {
        dy -= sy, height += sy, sy = 0, clipped = true;
    }
    cut(sy + height - (src->frame.origin.y + src->frame.size.height), height);
    s = QRectF(sx, sy, width, height);
    d = QRectF(dx, dy, width, height);
    return clipped;
}

// A depth-1 source paints its white pixels in the foreground and the rest of the request in the
// background.
void copy_plane(Drawable src, Drawable dst, GC gc, const QRectF &requested, const QRectF &s, const QRectF &d)
{
    QImage picture = source_picture(src, dst, device_rect(src, s));
    GraphicsContext *context = dst->context;
    push_color_gc(dst, gc, gc->gcv.background, gc->gcv.antialias_p, true);
    context->fillRect(requested);
    set_color(context, constant_function_pixel(gc, gc->gcv.foreground), gc->depth, gc->gcv.alpha_allowed_p, true);
    context->clipToMask(d, picture);
    context->fillRect(d);
    pop_gc(dst);
}

} // namespace

int XCopyArea(Display *, Drawable src, Drawable dst, GC gc, int src_x, int src_y, unsigned int width,
              unsigned int height, int dst_x, int dst_y)
{
    DROWSEL_ASSERT(gc, "no GC");
    check_transfer_size(width, height);
    check_transfer_position(src_x, "improbably large src_x");
    check_transfer_position(src_y, "improbably large src_y");
    check_transfer_position(dst_x, "improbably large dst_x");
    check_transfer_position(dst_y, "improbably large dst_y");
    if (!width || !height)
        return 0;
    if (gc->gcv.function == GXclear || gc->gcv.function == GXset) {
        set_color(dst->context, gc->gcv.function == GXclear ? 0xff000000 : 0xffffffff, 32, false, true);
        draw_rect(nullptr, dst, nullptr, dst_x, dst_y, width, height, true, true);
        return 0;
    }

    QRectF s(context_x(src, src_x), context_y(src, src_y) - height, width, height);
    QRectF d(context_x(dst, dst_x), context_y(dst, dst_y) - height, width, height);
    DROWSEL_ASSERT(s.y() >= -65535, "src.origin.y went nuts");
    DROWSEL_ASSERT(d.y() >= -65535, "dst.origin.y went nuts");
    const QRectF requested = d;
    bool clipped = clip_copy(src, dst, s, d);
    if (s.width() <= 0 || s.height() <= 0)
        return 0;

    if (src->type == PIXMAP && src->pixmap.depth == 1) {
        copy_plane(src, dst, gc, requested, s, d);
        drawable_changed(dst);
        return 0;
    }

    GraphicsContext *context = dst->context;
    push_gc(dst, gc);
    if (clipped) {
        set_color(context, gc->gcv.background, gc->depth, gc->gcv.alpha_allowed_p, true);
        context->fillRect(requested);
    }
    QRect from = device_rect(src, s);
    if (!QRect(0, 0, src->context->width(), src->context->height()).contains(from)) {
        // A frame that reaches beyond its surface: nothing outside the surface is read.
        pop_gc(dst);
        return 0;
    }
    if (src == dst && context->isPlain() && QRectF(from).size() == s.size())
        move_within(context, from, device_rect(dst, d).topLeft());
    else
        context->drawImage(d, source_picture(src, dst, from), true);
    pop_gc(dst);
    drawable_changed(dst);
    return 0;
}

int XCopyPlane(Display *dpy, Drawable src, Drawable dst, GC gc, int src_x, int src_y, unsigned int width,
               unsigned int height, int dst_x, int dst_y, unsigned long plane)
{
    DROWSEL_ASSERT(gc->depth == 1 || plane == 1, "hairy plane mask!");
    return XCopyArea(dpy, src, dst, gc, src_x, src_y, width, height, dst_x, dst_y);
}
