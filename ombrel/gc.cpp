// Graphics contexts: the X drawing state, and how it is applied to a drawable's context.
#include "ombrel/drawing_private.h"

#include "platform/PlatformLog.h"

#include <QImage>

#include <new>

#include <cstdlib>

namespace {

constexpr unsigned long kUnsupportedValues = GCPlaneMask | GCLineStyle | GCFillStyle | GCTile | GCStipple |
                                             GCTileStipXOrigin | GCTileStipYOrigin | GCGraphicsExposures |
                                             GCDashOffset | GCDashList | GCArcMode;

void check_clip_mask(const ombrel_GC *gc)
{
    DROWSEL_ASSERT(!gc->gcv.clip_mask == !gc->clip_mask, "GC clip mask mixup");
}

} // namespace

GC XCreateGC(Display *dpy, Drawable d, unsigned long mask, XGCValues *values)
{
    auto *gc = static_cast<ombrel_GC *>(calloc(1, sizeof(ombrel_GC)));
    gc->depth = d->type == WINDOW ? 32 : unsigned(d->pixmap.depth);
    gc->gcv.function = GXcopy;
    gc->gcv.foreground = gc->depth == 1 ? 1 : 0xffffffff;
    gc->gcv.background = gc->depth == 1 ? 0 : 0xff000000;
    gc->gcv.line_width = 1;
    gc->gcv.cap_style = CapNotLast;
    gc->gcv.join_style = JoinMiter;
    gc->gcv.fill_rule = EvenOddRule;
    gc->gcv.antialias_p = True;
    set_gcv(dpy, gc, values, mask);
    return gc;
}

int XChangeGC(Display *dpy, GC gc, unsigned long mask, XGCValues *values)
{
    set_gcv(dpy, gc, values, mask);
    return 0;
}

int XFreeGC(Display *dpy, GC gc)
{
    if (gc->gcv.font)
        XUnloadFont(dpy, gc->gcv.font);
    check_clip_mask(gc);
    if (gc->gcv.clip_mask) {
        XFreePixmap(dpy, gc->gcv.clip_mask);
        delete gc->clip_mask;
    }
    free(gc);
    return 0;
}

void set_gcv(Display *dpy, GC gc, XGCValues *values, unsigned long mask)
{
    XGCValues &gcv = gc->gcv;
    if (mask & GCFunction)
        gcv.function = values->function;
    if (mask & GCForeground)
        gcv.foreground = values->foreground;
    if (mask & GCBackground)
        gcv.background = values->background;
    if (mask & GCLineWidth)
        gcv.line_width = values->line_width;
    if (mask & GCCapStyle)
        gcv.cap_style = values->cap_style;
    if (mask & GCJoinStyle)
        gcv.join_style = values->join_style;
    if (mask & GCFillRule)
        gcv.fill_rule = values->fill_rule;
    if (mask & GCClipXOrigin)
        gcv.clip_x_origin = values->clip_x_origin;
    if (mask & GCClipYOrigin)
        gcv.clip_y_origin = values->clip_y_origin;
    if (mask & GCSubwindowMode)
        gcv.subwindow_mode = values->subwindow_mode;
    if (mask & GCClipMask)
        XSetClipMask(dpy, gc, values->clip_mask);
    if (mask & GCFont)
        XSetFont(dpy, gc, values->font);
    if (mask & GCForeground)
        validate_pixel(gcv.foreground, gc->depth, gcv.alpha_allowed_p);
    if (mask & GCBackground)
        validate_pixel(gcv.background, gc->depth, gcv.alpha_allowed_p);
    if (mask & kUnsupportedValues)
        DROWSEL_FAIL("unsupported GC values (only function, foreground, background, line width, cap and join styles, fill rule, arc mode, subwindow mode, clip origin and mask, font)");
}

int XSetLineAttributes(Display *, GC gc, unsigned int line_width, int line_style, int cap_style, int join_style)
{
    gc->gcv.line_width = int(line_width);
    DROWSEL_ASSERT(line_style == LineSolid, "only LineSolid implemented");
    gc->gcv.join_style = join_style;
    gc->gcv.cap_style = cap_style;
    return 0;
}

int XSetGraphicsExposures(Display *, GC, Bool)
{
    return 0;
}

int XSetFunction(Display *, GC gc, int function)
{
    gc->gcv.function = function;
    return 0;
}

int XSetSubwindowMode(Display *, GC gc, int mode)
{
    gc->gcv.subwindow_mode = mode;
    return 0;
}

int XSetClipOrigin(Display *, GC gc, int x, int y)
{
    gc->gcv.clip_x_origin = x;
    gc->gcv.clip_y_origin = y;
    return 0;
}

// The context keeps a private copy of the mask, so the caller may change or free its pixmap. When the copy
// cannot be made the GC keeps the clip it had, and the failure is logged and returned (BadAlloc): a GC
// never turns unclipped behind the caller's back.
int XSetClipMask(Display *dpy, GC gc, Pixmap mask)
{
    check_clip_mask(gc);
    Pixmap copy = nullptr;
    QImage *snapshot = nullptr;
    if (mask) {
        DROWSEL_ASSERT(mask->type == PIXMAP, "not a pixmap");
        copy = ombrel_copy_pixmap(dpy, mask);
        if (copy) {
            snapshot = new (std::nothrow) QImage(copy->context->target()->copy());
            if (!snapshot || snapshot->isNull()) {
                delete snapshot;
                snapshot = nullptr;
                XFreePixmap(dpy, copy);
                copy = nullptr;
            }
        }
        if (!copy) {
            platform_log("XSetClipMask: out of memory copying a %gx%g clip mask; the GC keeps its clip", double(mask->frame.size.width), double(mask->frame.size.height));
            return BadAlloc;
        }
    }
    if (gc->gcv.clip_mask) {
        XFreePixmap(dpy, gc->gcv.clip_mask);
        delete gc->clip_mask;
    }
    gc->gcv.clip_mask = copy;
    gc->clip_mask = snapshot;
    return Success;
}

int ombrel_XSetAntiAliasing(Display *, GC gc, Bool antialias_p)
{
    gc->gcv.antialias_p = antialias_p;
    return 0;
}

void push_gc(Drawable d, GC gc)
{
    GraphicsContext *context = d->context;
    context->saveState();
    context->setBlendMode(blend_mode_for_function(gc->gcv.function));
    if (gc->gcv.clip_mask) {
        DROWSEL_ASSERT(gc->clip_mask, "GC clip mask mixup");
        Pixmap mask = gc->gcv.clip_mask;
        DROWSEL_ASSERT(mask->type == PIXMAP, "not a pixmap");
        double height = mask->frame.size.height;
        context->clipToMask(QRectF(context_x(d, gc->gcv.clip_x_origin), context_y(d, gc->gcv.clip_y_origin) - height,
                               mask->frame.size.width, height),
                        *gc->clip_mask);
    }
}

void push_color_gc(Drawable d, GC gc, unsigned long pixel, bool antialias_p, bool fill_p)
{
    push_gc(d, gc);
    set_color(d->context, constant_function_pixel(gc, pixel), gc->depth, gc->gcv.alpha_allowed_p, fill_p);
    d->context->setShouldAntialias(antialias_p);
}

void pop_gc(Drawable d)
{
    d->context->restoreState();
}

void set_line_mode(GraphicsContext *context, const XGCValues *gcv)
{
    context->setLineWidth(gcv->line_width ? gcv->line_width : 1);
    context->setLineJoin(gcv->join_style == JoinMiter   ? GraphicsContext::LineJoin::Miter
                     : gcv->join_style == JoinRound ? GraphicsContext::LineJoin::Round
                                                    : GraphicsContext::LineJoin::Bevel);
    context->setLineCap(gcv->cap_style == CapNotLast || gcv->cap_style == CapButt ? GraphicsContext::LineCap::Butt
                    : gcv->cap_style == CapRound                              ? GraphicsContext::LineCap::Round
                                                                              : GraphicsContext::LineCap::Square);
}


std::optional<RasterTarget> direct_target(Drawable d, GC gc, int *column, int *row)
{
    if (gc->gcv.clip_mask || d->context->hasClip() || !device_origin(d, column, row))
        return std::nullopt;
    unsigned long pixel = constant_function_pixel(gc, gc->gcv.foreground);
    check_pixel(pixel, gc->depth, gc->gcv.alpha_allowed_p);
    if (gc->depth != 1 && (pixel >> 24) != 0xff)
        return std::nullopt;
    return RasterTarget(d->context, pixel_to_argb(pixel, gc->depth), blend_mode_for_function(gc->gcv.function));
}
