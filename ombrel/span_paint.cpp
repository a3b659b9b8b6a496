// Painting spans under a GC: the fill style's source pixels combined with the drawable's under the function,
// plane mask and clip.
#include "ombrel/Spans.h"

#include "ombrel/GCPainter.h"

#include <algorithm>
#include <climits>

// Sorts spans by row, then by start column, and merges spans in the same row that overlap or
// touch, so each pixel lies in at most one span. Example: (y 5, x 2, width 3) and (y 5, x 5, width
// 4) meet because 5 ≤ 2 + 3, and merge into width max(3, 5 + 4 − 2) = 7.
void SpanList::normalize()
{
    std::sort(m_spans.begin(), m_spans.end(),
              [](const OmbrelSpan &a, const OmbrelSpan &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    size_t out = 0;
    for (size_t i = 0; i < m_spans.size(); i++) {
        const OmbrelSpan &s = m_spans[i];
        if (out > 0) {
            OmbrelSpan &last = m_spans[out - 1];
            if (last.y == s.y && s.x <= last.x + last.width) {
                // max keeps a span that lies wholly inside the previous one from shrinking it.
                last.width = std::max(last.width, s.x + s.width - last.x);
                continue;
            }
        }
        m_spans[out++] = s;
    }
    m_spans.resize(out);
}

GCPainter::GCPainter(Drawable d, GC gc)
    : m_drawable(d), m_context(d->context), m_function(gc->gcv.function, gc->gcv.plane_mask, drawable_depth(d) == 1),
      m_mono(drawable_depth(d) == 1), m_alphaAllowed(gc->gcv.alpha_allowed_p && !m_mono), m_damageLeft(INT_MAX), m_damageTop(INT_MAX), m_damageRight(INT_MIN),
      m_damageBottom(INT_MIN)
{
    // m_left..m_bottom are drawable coordinates cut to both the drawable's frame and the context's
    // surface. Example: with column 10, a surface 100 wide and a frame 200 wide, m_right =
    // min(200, 90) = 90. A column of −3 gives m_left = 3.
    device_origin(d, &m_column, &m_row);
    m_left = std::max(0, -m_column);
    m_top = std::max(0, -m_row);
    m_right = std::min(int(d->frame.size.width), m_context->width() - m_column);
    m_bottom = std::min(int(d->frame.size.height), m_context->height() - m_row);
    if (gc->clipped) {
        m_clip = &gc->clip_rects;
        m_clipX = gc->gcv.clip_x_origin;
        m_clipY = gc->gcv.clip_y_origin;
    }
}

GCPainter::~GCPainter()
{
    // The damage box starts empty (INT_MAX/INT_MIN), so it is reported, shifted into device
    // pixels, only if some pixel was painted; only then is the drawable marked changed.
    if (m_damageRight > m_damageLeft) {
        m_context->addDamage(QRect(m_column + m_damageLeft, m_row + m_damageTop, m_damageRight - m_damageLeft,
                                   m_damageBottom - m_damageTop));
        drawable_changed(m_drawable);
    }
}

namespace {

// Remainder in [0, period), because C++'s % keeps the dividend's sign: wrap(−1, 4) is 3, where −1
// % 4 is −1. period must be positive.
int wrap(int value, int period)
{
    int r = value % period;
    return r < 0 ? r + period : r;
}

} // namespace

void paint_spans(Display *, Drawable d, GC gc, const SpanList &spans, SpanPixel which)
{
    if (spans.empty())
        return;
    GCPainter painter(d, gc);
    if (painter.paintsNothing())
        return;
    const PixelFunction &f = painter.function();
    // The pixels are converted once per call rather than per span.
    const uint32_t foreground = painter.sourceOf(gc->gcv.foreground);
    const uint32_t background = painter.sourceOf(gc->gcv.background);
    const unsigned long solidPixel = which == SpanPixel::Foreground ? gc->gcv.foreground : gc->gcv.background;
    const uint32_t solid = painter.sourceOf(solidPixel);
    const int ox = gc->gcv.ts_x_origin, oy = gc->gcv.ts_y_origin;
    int style = gc->gcv.fill_style;
    // −1 is a style of this function's own, kept apart from X's fill styles.
    if (style == FillTiled && gc->tile_pixels.empty())
        style = -1; // the default tile: one pixel, the creation-time foreground
    if ((style == FillStippled || style == FillOpaqueStippled) && gc->stipple_bits.empty())
        style = FillSolid; // the default stipple is all ones

    for (const OmbrelSpan &s : spans.spans()) {
        painter.forEachVisible(s.y, s.x, s.width, [&](uint32_t *row, int x0, int x1) {
            switch (style) {
            case FillSolid:
                painter.fillSolid(row + x0, x1 - x0, solidPixel);
                break;
            case -1:
                f.fill(row + x0, x1 - x0, painter.sourceOf(gc->default_tile_pixel));
                break;
            case FillTiled: {
                // Tile row and column are taken relative to the tile origin. Example: with tile
                // width 4, ox = 1 and x0 = 0, tx starts at wrap(−1, 4) = 3, so the first pixel
                // takes tile column 3 and the next wraps to 0.
                const uint32_t *tile = gc->tile_pixels.data() + size_t(wrap(s.y - oy, gc->tile_height)) * size_t(gc->tile_width);
                int tx = wrap(x0 - ox, gc->tile_width);
                for (int x = x0; x < x1; x++) {
                    row[x] = f.apply(row[x], tile[tx]);
                    if (++tx == gc->tile_width)
                        tx = 0;
                }
                break;
            }
            case FillStippled:
            case FillOpaqueStippled: {
                const uint8_t *bits = gc->stipple_bits.data() + size_t(wrap(s.y - oy, gc->stipple_height)) * size_t(gc->stipple_width);
                int sx = wrap(x0 - ox, gc->stipple_width);
                const bool opaque = style == FillOpaqueStippled;
                // A plain stipple paints only its set bits, in the `which` colour. An opaque
                // stipple paints set bits in the foreground and clear bits in the background,
                // whatever `which` is.
                for (int x = x0; x < x1; x++) {
                    if (bits[sx])
                        row[x] = f.apply(row[x], opaque ? foreground : solid);
                    else if (opaque)
                        row[x] = f.apply(row[x], background);
                    if (++sx == gc->stipple_width)
                        sx = 0;
                }
                break;
            }
            }
        });
    }
}
