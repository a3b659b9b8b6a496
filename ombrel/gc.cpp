// Graphics contexts: the X drawing state, with X's defaults, and how it is applied to a drawable's context.
#include "ombrel/drawing_private.h"

#include "platform/PlatformLog.h"

#include <drowsel/screenhack.h>

#include <QImage>

#include <new>

namespace {

// What clip_mask holds for a GC clipped by rectangles: never read, only not null.
ombrel_Drawable g_clipRectanglesMarker;

// Every GC value bit from GCFunction (bit 0) through GCArcMode (bit 22); set_gcv rejects a mask
// with any bit from 23 up.
constexpr unsigned long kAllValues = (1UL << 23) - 1;

// Illegal values end the hack's run as X's BadValue would.
void check_value(bool legal, const char *call, const char *what, long value)
{
    // drowsel_fatal throws, so nothing after a failing check runs; the message names the call, the
    // field and the value.
    if (!legal)
        drowsel_fatal("%s: %ld is not a legal %s", call, value, what);
}

// A field is checked only when its bit is in the mask, so fields outside the mask may hold
// anything. Line widths must fit X's 16-bit range (0 to 65535), and a dash length must be nonzero.
void check_values(const char *call, const XGCValues &v, unsigned long mask)
{
    if (mask & GCFunction)
        check_value(v.function >= GXclear && v.function <= GXset, call, "function", v.function);
    if (mask & GCLineWidth)
        check_value(v.line_width >= 0 && v.line_width <= 65535, call, "line width", v.line_width);
    if (mask & GCLineStyle)
        check_value(v.line_style >= LineSolid && v.line_style <= LineDoubleDash, call, "line style", v.line_style);
    if (mask & GCCapStyle)
        check_value(v.cap_style >= CapNotLast && v.cap_style <= CapProjecting, call, "cap style", v.cap_style);
    if (mask & GCJoinStyle)
        check_value(v.join_style >= JoinMiter && v.join_style <= JoinBevel, call, "join style", v.join_style);
    if (mask & GCFillStyle)
        check_value(v.fill_style >= FillSolid && v.fill_style <= FillOpaqueStippled, call, "fill style", v.fill_style);
    if (mask & GCFillRule)
        check_value(v.fill_rule == EvenOddRule || v.fill_rule == WindingRule, call, "fill rule", v.fill_rule);
    if (mask & GCArcMode)
        check_value(v.arc_mode == ArcChord || v.arc_mode == ArcPieSlice, call, "arc mode", v.arc_mode);
    if (mask & GCSubwindowMode)
        check_value(v.subwindow_mode == ClipByChildren || v.subwindow_mode == IncludeInferiors, call,
                    "subwindow mode", v.subwindow_mode);
    if (mask & GCGraphicsExposures)
        check_value(v.graphics_exposures == False || v.graphics_exposures == True, call, "graphics exposures flag",
                    v.graphics_exposures);
    if (mask & GCDashList)
        check_value(v.dashes != 0, call, "dash length", v.dashes);
}

// A drawable's pixels, row by row, as the colour planes they hold.
std::vector<uint32_t> pixels_of(Drawable p, int *width, int *height)
{
    *width = int(p->frame.size.width);
    *height = int(p->frame.size.height);
    // The drawable starts at this device column and row of its context's surface, so its pixel (x,
    // y) is scanLine(row + y)[column + x].
    int column, row;
    device_origin(p, &column, &row);
    std::vector<uint32_t> pixels(size_t(*width) * size_t(*height));
    for (int y = 0; y < *height; y++)
        for (int x = 0; x < *width; x++)
            pixels[size_t(y) * size_t(*width) + size_t(x)] = p->context->scanLine(row + y)[column + x] & 0xffffffu;
    return pixels;
}

void set_tile(GC gc, Pixmap tile)
{
    if (!tile)
        drowsel_fatal("XSetTile: None is not a tile");
    // A tile and its GC must both be depth 1 or both deeper; depths 24 and 32 count as alike here.
    if ((drawable_depth(tile) == 1) != (gc->depth == 1))
        drowsel_fatal("XSetTile: a tile of depth %d on a GC of depth %u", drawable_depth(tile), gc->depth);
    int width, height;
    // The pixels are copied now, so later drawing into the tile pixmap does not change the GC's
    // tile.
    std::vector<uint32_t> pixels = pixels_of(tile, &width, &height);
    // A tile with no pixels leaves the GC's tile, including gcv.tile, as it was.
    if (width <= 0 || height <= 0)
        return;
    gc->tile_pixels = std::move(pixels);
    gc->tile_width = width;
    gc->tile_height = height;
    gc->gcv.tile = tile;
}

void set_stipple(GC gc, Pixmap stipple)
{
    if (!stipple)
        drowsel_fatal("XSetStipple: None is not a stipple");
    if (drawable_depth(stipple) != 1)
        drowsel_fatal("XSetStipple: a stipple of depth %d (stipples have depth 1)", drawable_depth(stipple));
    int width, height;
    std::vector<uint32_t> pixels = pixels_of(stipple, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    // Only bit 0 of each pixel is kept, one byte per pixel, row by row.
    gc->stipple_bits.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); i++)
        gc->stipple_bits[i] = pixels[i] & 1;
    gc->stipple_width = width;
    gc->stipple_height = height;
    gc->gcv.stipple = stipple;
}

void set_clip(GC gc, const QRegion &region, Pixmap handle)
{
    // clip_rects is rebuilt from the region, so it always lists the same area as clip_region. The
    // handle is the mask pixmap or the rectangles marker, so clip_mask never reads None while
    // clipped.
    gc->clipped = true;
    gc->clip_region = region;
    gc->clip_rects.assign(region.begin(), region.end());
    gc->gcv.clip_mask = handle;
}

void clear_clip(GC gc)
{
    // Resets every field set_clip sets, so clip_rects and clip_mask agree with the unclipped
    // state.
    gc->clipped = false;
    gc->clip_region = QRegion();
    gc->clip_rects.clear();
    gc->gcv.clip_mask = None;
}

// The mask's set pixels as runs, one band per row (so already y-x banded). When the memory for them cannot be
// had the GC keeps the clip it had and the failure is logged and returned (BadAlloc): a GC never turns
// unclipped behind the caller's back.
int set_clip_mask(GC gc, Pixmap mask)
{
    if (!mask) {
        clear_clip(gc);
        return Success;
    }
    if (mask->type != PIXMAP || mask->pixmap.depth != 1)
        drowsel_fatal("XSetClipMask: the clip mask must be a pixmap of depth 1");
    try {
        std::vector<QRect> runs;
        int width, height;
        std::vector<uint32_t> pixels = pixels_of(mask, &width, &height);
        // Each row is scanned into runs of set bits: a row with bits 0,1,1,0,1 gives QRect(1, y,
        // 2, 1) and QRect(4, y, 1, 1).
        for (int y = 0; y < height; y++) {
            const uint32_t *row = pixels.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width;) {
                if (!(row[x] & 1)) {
                    x++;
                    continue;
                }
                int start = x;
                while (x < width && (row[x] & 1))
                    x++;
                runs.push_back(QRect(start, y, x - start, 1));
            }
        }
        QRegion region;
        region.setRects(runs.data(), int(runs.size()));
        // set_clip runs only after the whole region is built, so nothing in the GC changes before
        // every allocation has succeeded.
        set_clip(gc, region, mask);
    } catch (const std::bad_alloc &) {
        platform_log("XSetClipMask: out of memory reading a %gx%g clip mask; the GC keeps its clip",
                     double(mask->frame.size.width), double(mask->frame.size.height));
        return BadAlloc;
    }
    return Success;
}

// The user's choice for the saver: X's aliased pixels unless its "antialias" resource is set.
bool antialias_by_default(Display *dpy)
{
    if (!dpy)
        return false;
    // antialias_resource caches the answer: 0 means not read yet, 1 means no and 2 means yes, so
    // the resource is read once per display. With no main window, view or prefs reader the answer
    // is no, and that is cached too.
    if (!dpy->antialias_resource) {
        OmbrelViewHost *view = dpy->main_window ? dpy->main_window->window.view : nullptr;
        OmbrelResources *resources = view ? view->prefsReader() : nullptr;
        dpy->antialias_resource = resources && resources->getBooleanResource("antialias") ? 2 : 1;
    }
    return dpy->antialias_resource == 2;
}

// One value set through set_gcv, so that it is checked as XChangeGC checks it.
template <typename Set>
void set_value(Display *dpy, GC gc, unsigned long mask, Set set)
{
    // values starts zeroed; set_gcv reads only the field under mask.
    XGCValues values{};
    set(values);
    set_gcv(dpy, gc, &values, mask);
}

} // namespace

GC XCreateGC(Display *dpy, Drawable d, unsigned long mask, XGCValues *values)
{
    auto *gc = new ombrel_GC;
    gc->depth = unsigned(drawable_depth(d));
    XGCValues &v = gc->gcv;
    // X's defaults for the plain values; font, tile, stipple, origins and clip are not set here.
    v.function = GXcopy;
    v.plane_mask = AllPlanes;
    v.foreground = 0;
    v.background = 1;
    v.line_width = 0;
    v.line_style = LineSolid;
    v.cap_style = CapButt;
    v.join_style = JoinMiter;
    v.fill_style = FillSolid;
    v.fill_rule = EvenOddRule;
    v.arc_mode = ArcPieSlice;
    v.subwindow_mode = ClipByChildren;
    v.graphics_exposures = True;
    v.dashes = 4;
    // antialias_p is not a core X value: set_gcv never touches it, and in this file only
    // ombrel_XSetAntiAliasing changes it afterwards.
    v.antialias_p = antialias_by_default(dpy);
    // Creation values pass the same checks as XChangeGC, so an illegal one ends the run with a
    // message that names XChangeGC.
    set_gcv(dpy, gc, values, mask);
    // Read after the caller's values, so a foreground given at creation becomes the default tile
    // pixel; later foreground changes leave it alone.
    gc->default_tile_pixel = uint32_t(v.foreground);
    return gc;
}

int XChangeGC(Display *dpy, GC gc, unsigned long mask, XGCValues *values)
{
    set_gcv(dpy, gc, values, mask);
    return 0;
}

int XFreeGC(Display *dpy, GC gc)
{
    // The GC's font, if it has one, is unloaded before the GC is deleted.
    if (gc->gcv.font)
        XUnloadFont(dpy, gc->gcv.font);
    delete gc;
    return 0;
}

void set_gcv(Display *dpy, GC gc, XGCValues *values, unsigned long mask)
{
    // A null values pointer or an empty mask changes nothing, even if values holds illegal data.
    if (!values || !mask)
        return;
    if (mask & ~kAllValues)
        drowsel_fatal("XChangeGC: unknown value mask bits %#lx", mask & ~kAllValues);
    // Every plain value is checked before any is stored. Tile, stipple and clip mask are checked
    // later, by their helpers, after the fields before them in this list are already stored.
    check_values("XChangeGC", *values, mask);
    XGCValues &gcv = gc->gcv;
    if (mask & GCFunction)
        gcv.function = values->function;
    if (mask & GCPlaneMask)
        gcv.plane_mask = values->plane_mask;
    if (mask & GCForeground)
        gcv.foreground = values->foreground;
    if (mask & GCBackground)
        gcv.background = values->background;
    if (mask & GCLineWidth)
        gcv.line_width = values->line_width;
    if (mask & GCLineStyle)
        gcv.line_style = values->line_style;
    if (mask & GCCapStyle)
        gcv.cap_style = values->cap_style;
    if (mask & GCJoinStyle)
        gcv.join_style = values->join_style;
    if (mask & GCFillStyle)
        gcv.fill_style = values->fill_style;
    if (mask & GCFillRule)
        gcv.fill_rule = values->fill_rule;
    if (mask & GCArcMode)
        gcv.arc_mode = values->arc_mode;
    if (mask & GCTile)
        set_tile(gc, values->tile);
    if (mask & GCStipple)
        set_stipple(gc, values->stipple);
    if (mask & GCTileStipXOrigin)
        gcv.ts_x_origin = values->ts_x_origin;
    if (mask & GCTileStipYOrigin)
        gcv.ts_y_origin = values->ts_y_origin;
    // A font goes through XSetFont rather than a plain store.
    if (mask & GCFont)
        XSetFont(dpy, gc, values->font);
    if (mask & GCSubwindowMode)
        gcv.subwindow_mode = values->subwindow_mode;
    if (mask & GCGraphicsExposures)
        gcv.graphics_exposures = values->graphics_exposures;
    if (mask & GCClipXOrigin)
        gcv.clip_x_origin = values->clip_x_origin;
    if (mask & GCClipYOrigin)
        gcv.clip_y_origin = values->clip_y_origin;
    // The mask's pixels are read now into the GC's own runs; None removes the clip.
    if (mask & GCClipMask)
        set_clip_mask(gc, values->clip_mask);
    if (mask & GCDashOffset)
        gcv.dash_offset = values->dash_offset;
    // The single dashes byte becomes a one-element list: dashes 4 gives the list {4}, replacing
    // any longer list set by XSetDashes.
    if (mask & GCDashList) {
        gcv.dashes = values->dashes;
        gc->dashes.assign(1, static_cast<unsigned char>(values->dashes));
    }
}

Status XGetGCValues(Display *, GC gc, unsigned long mask, XGCValues *values_ret)
{
    // The clip mask and the dash list cannot be read back, as in Xlib.
    if (!values_ret || (mask & (GCClipMask | GCDashList)))
        return False;
    // Fields of values_ret outside mask are left as they were.
    const XGCValues &gcv = gc->gcv;
    if (mask & GCFunction)
        values_ret->function = gcv.function;
    if (mask & GCPlaneMask)
        values_ret->plane_mask = gcv.plane_mask;
    if (mask & GCForeground)
        values_ret->foreground = gcv.foreground;
    if (mask & GCBackground)
        values_ret->background = gcv.background;
    if (mask & GCLineWidth)
        values_ret->line_width = gcv.line_width;
    if (mask & GCLineStyle)
        values_ret->line_style = gcv.line_style;
    if (mask & GCCapStyle)
        values_ret->cap_style = gcv.cap_style;
    if (mask & GCJoinStyle)
        values_ret->join_style = gcv.join_style;
    if (mask & GCFillStyle)
        values_ret->fill_style = gcv.fill_style;
    if (mask & GCFillRule)
        values_ret->fill_rule = gcv.fill_rule;
    if (mask & GCArcMode)
        values_ret->arc_mode = gcv.arc_mode;
    if (mask & GCTile)
        values_ret->tile = gcv.tile;
    if (mask & GCStipple)
        values_ret->stipple = gcv.stipple;
    if (mask & GCTileStipXOrigin)
        values_ret->ts_x_origin = gcv.ts_x_origin;
    if (mask & GCTileStipYOrigin)
        values_ret->ts_y_origin = gcv.ts_y_origin;
    if (mask & GCFont)
        values_ret->font = gcv.font;
    if (mask & GCSubwindowMode)
        values_ret->subwindow_mode = gcv.subwindow_mode;
    if (mask & GCGraphicsExposures)
        values_ret->graphics_exposures = gcv.graphics_exposures;
    if (mask & GCClipXOrigin)
        values_ret->clip_x_origin = gcv.clip_x_origin;
    if (mask & GCClipYOrigin)
        values_ret->clip_y_origin = gcv.clip_y_origin;
    if (mask & GCDashOffset)
        values_ret->dash_offset = gcv.dash_offset;
    return True;
}

int XCopyGC(Display *dpy, GC src, unsigned long mask, GC dst)
{
    // Copying a GC onto itself changes nothing.
    if (src == dst)
        return 0;
    // As with tiles, a depth-1 GC and a deeper one cannot be mixed.
    if ((src->depth == 1) != (dst->depth == 1))
        drowsel_fatal("XCopyGC: GCs of depths %u and %u", src->depth, dst->depth);
    XGCValues values = src->gcv;
    // Plain values go through set_gcv and are checked again. Resources are left out because
    // set_gcv would read their pixmaps again; the blocks below copy src's stored copies instead,
    // so dst gets the tile as src holds it even if the pixmap has since been drawn into.
    set_gcv(dpy, dst, &values, mask & ~(GCTile | GCStipple | GCClipMask | GCDashList | GCFont));
    // The font is copied only when src has one; otherwise dst keeps its own.
    if ((mask & GCFont) && src->gcv.font)
        XSetFont(dpy, dst, src->gcv.font);
    if (mask & GCTile) {
        dst->tile_pixels = src->tile_pixels;
        dst->tile_width = src->tile_width;
        dst->tile_height = src->tile_height;
        // default_tile_pixel is copied along with the tile.
        dst->default_tile_pixel = src->default_tile_pixel;
        dst->gcv.tile = src->gcv.tile;
    }
    if (mask & GCStipple) {
        dst->stipple_bits = src->stipple_bits;
        dst->stipple_width = src->stipple_width;
        dst->stipple_height = src->stipple_height;
        dst->gcv.stipple = src->gcv.stipple;
    }
    // The clip origin is not part of this block; it is copied only under GCClipXOrigin and
    // GCClipYOrigin, through set_gcv above.
    if (mask & GCClipMask) {
        dst->clipped = src->clipped;
        dst->clip_region = src->clip_region;
        dst->clip_rects = src->clip_rects;
        dst->gcv.clip_mask = src->gcv.clip_mask;
    }
    if (mask & GCDashList) {
        dst->dashes = src->dashes;
        // Both the full list and the gcv byte are copied, so a list of several lengths from
        // XSetDashes carries over.
        dst->gcv.dashes = src->gcv.dashes;
    }
    return 0;
}

int XSetState(Display *dpy, GC gc, unsigned long foreground, unsigned long background, int function,
              unsigned long plane_mask)
{
    XGCValues values{};
    values.foreground = foreground;
    values.background = background;
    values.function = function;
    values.plane_mask = plane_mask;
    // Going through set_gcv means the function is range-checked here as in XChangeGC.
    set_gcv(dpy, gc, &values, GCForeground | GCBackground | GCFunction | GCPlaneMask);
    return 0;
}

int XSetLineAttributes(Display *dpy, GC gc, unsigned int line_width, int line_style, int cap_style, int join_style)
{
    XGCValues values{};
    // A width above 65535 fails the line-width check in set_gcv.
    values.line_width = int(line_width);
    values.line_style = line_style;
    values.cap_style = cap_style;
    values.join_style = join_style;
    set_gcv(dpy, gc, &values, GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle);
    return 0;
}

int XSetGraphicsExposures(Display *dpy, GC gc, Bool graphics_exposures)
{
    set_value(dpy, gc, GCGraphicsExposures, [&](XGCValues &v) { v.graphics_exposures = graphics_exposures; });
    return 0;
}

int XSetFunction(Display *dpy, GC gc, int function)
{
    set_value(dpy, gc, GCFunction, [&](XGCValues &v) { v.function = function; });
    return 0;
}

int XSetPlaneMask(Display *, GC gc, unsigned long plane_mask)
{
    // Stored directly; the plane mask has no legal-value check.
    gc->gcv.plane_mask = plane_mask;
    return 0;
}

int XSetSubwindowMode(Display *dpy, GC gc, int mode)
{
    set_value(dpy, gc, GCSubwindowMode, [&](XGCValues &v) { v.subwindow_mode = mode; });
    return 0;
}

int XSetFillStyle(Display *dpy, GC gc, int fill_style)
{
    set_value(dpy, gc, GCFillStyle, [&](XGCValues &v) { v.fill_style = fill_style; });
    return 0;
}

int XSetFillRule(Display *dpy, GC gc, int fill_rule)
{
    set_value(dpy, gc, GCFillRule, [&](XGCValues &v) { v.fill_rule = fill_rule; });
    return 0;
}

int XSetArcMode(Display *dpy, GC gc, int arc_mode)
{
    set_value(dpy, gc, GCArcMode, [&](XGCValues &v) { v.arc_mode = arc_mode; });
    return 0;
}

int XSetTile(Display *, GC gc, Pixmap tile)
{
    // The tile is checked and copied as under GCTile.
    set_tile(gc, tile);
    return 0;
}

int XSetStipple(Display *, GC gc, Pixmap stipple)
{
    set_stipple(gc, stipple);
    return 0;
}

int XSetTSOrigin(Display *, GC gc, int ts_x_origin, int ts_y_origin)
{
    // Stored directly; origins have no range check.
    gc->gcv.ts_x_origin = ts_x_origin;
    gc->gcv.ts_y_origin = ts_y_origin;
    return 0;
}

int XSetDashes(Display *, GC gc, int dash_offset, const char *dash_list, int n)
{
    if (n <= 0 || !dash_list)
        drowsel_fatal("XSetDashes: an empty dash list");
    // Every length must be nonzero, the same rule as GCDashList's single byte.
    for (int i = 0; i < n; i++)
        check_value(dash_list[i] != 0, "XSetDashes", "dash length", dash_list[i]);
    gc->gcv.dash_offset = dash_offset;
    // gcv.dashes mirrors the first length: the list {3, 1} gives dashes 3, and the full list {3,
    // 1} is kept.
    gc->gcv.dashes = dash_list[0];
    gc->dashes.assign(reinterpret_cast<const unsigned char *>(dash_list),
                      reinterpret_cast<const unsigned char *>(dash_list) + n);
    return 0;
}

int XSetClipOrigin(Display *, GC gc, int x, int y)
{
    gc->gcv.clip_x_origin = x;
    gc->gcv.clip_y_origin = y;
    return 0;
}

// The mask's set pixels are taken when it is set, so the caller may change or free the pixmap afterwards.
int XSetClipMask(Display *, GC gc, Pixmap mask)
{
    return set_clip_mask(gc, mask);
}

// Rectangles in any of the four orderings are accepted: the region sorts them.
int XSetClipRectangles(Display *, GC gc, int clip_x_origin, int clip_y_origin, XRectangle *rectangles, int n,
                       int ordering)
{
    // Unsorted through YXBanded are the four legal ordering values.
    check_value(ordering >= Unsorted && ordering <= YXBanded, "XSetClipRectangles", "ordering", ordering);
    if (n < 0 || (n > 0 && !rectangles))
        drowsel_fatal("XSetClipRectangles: %d rectangles", n);
    QRegion region;
    for (int i = 0; i < n; i++)
        region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    gc->gcv.clip_x_origin = clip_x_origin;
    gc->gcv.clip_y_origin = clip_y_origin;
    // The marker's address is never None, so clip_mask reads as set for a GC clipped by
    // rectangles.
    set_clip(gc, region, &g_clipRectanglesMarker);
    return 0;
}

int ombrel_XSetAntiAliasing(Display *, GC gc, Bool antialias_p)
{
    // Overrides the default that XCreateGC took from the antialias resource.
    gc->gcv.antialias_p = antialias_p;
    return 0;
}

void push_gc(Drawable d, GC gc)
{
    GraphicsContext *context = d->context;
    // Every push must be matched by pop_gc, which restores this saved state, so the blend mode and
    // clip last for one drawing call only.
    context->saveState();
    context->setBlendMode(blend_mode_for_function(gc->gcv.function));
    if (gc->clipped) {
        int column, row;
        device_origin(d, &column, &row);
        // Device position is the drawable origin plus the clip origin plus the region: with column
        // 10, clip_x_origin 5 and a clip rectangle at x 2, the clip starts at device column 17.
        context->clipToDeviceRegion(
            gc->clip_region.translated(column + gc->gcv.clip_x_origin, row + gc->gcv.clip_y_origin));
    }
}

void push_color_gc(Drawable d, GC gc, unsigned long pixel, bool antialias_p, bool fill_p)
{
    // Needs a matching pop_gc like push_gc. The pixel is passed through constant_function_pixel
    // before it becomes the colour.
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
    // A line width of 0 is X's thin line and is drawn 1 pixel wide.
    context->setLineWidth(gcv->line_width ? gcv->line_width : 1);
    context->setLineJoin(gcv->join_style == JoinMiter   ? GraphicsContext::LineJoin::Miter
                     : gcv->join_style == JoinRound ? GraphicsContext::LineJoin::Round
                                                    : GraphicsContext::LineJoin::Bevel);
    // CapNotLast is drawn as a butt cap. Above, any join other than miter or round is drawn as
    // bevel.
    context->setLineCap(gcv->cap_style == CapNotLast || gcv->cap_style == CapButt ? GraphicsContext::LineCap::Butt
                    : gcv->cap_style == CapRound                              ? GraphicsContext::LineCap::Round
                                                                              : GraphicsContext::LineCap::Square);
}

std::optional<RasterTarget> direct_target(Drawable d, GC gc, int *column, int *row)
{
    // A direct target is offered only when neither the GC nor the context clips and device_origin
    // succeeds; column and row then hold the drawable's device origin.
    if (gc->clipped || d->context->hasClip() || !device_origin(d, column, row))
        return std::nullopt;
    unsigned long pixel = constant_function_pixel(gc, gc->gcv.foreground);
    // On a deeper GC that allows alpha, a foreground whose top byte is not 0xff also falls back,
    // so only pixels with that top byte are written directly.
    if (gc->depth != 1 && gc->gcv.alpha_allowed_p && (pixel >> 24) != 0xff)
        return std::nullopt;
    return RasterTarget(d->context, pixel_to_argb(pixel, gc->depth), blend_mode_for_function(gc->gcv.function));
}
