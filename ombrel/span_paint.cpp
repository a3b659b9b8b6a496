// Painting spans under a GC.
#include "ombrel/Spans.h"

#include "ombrel/drawing_private.h"

#include <algorithm>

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
                last.width = std::max(last.width, s.x + s.width - last.x);
                continue;
            }
        }
        m_spans[out++] = s;
    }
    m_spans.resize(out);
}

void paint_spans(Display *, Drawable d, GC gc, const SpanList &spans, SpanPixel which)
{
    if (spans.empty())
        return;
    int column, row;
    device_origin(d, &column, &row);
    push_gc(d, gc);
    unsigned long pixel = which == SpanPixel::Foreground ? gc->gcv.foreground : gc->gcv.background;
    uint32_t argb = pixel_to_argb(constant_function_pixel(gc, pixel), gc->depth);
    GraphicsContext::BlendMode mode = blend_mode_for_function(gc->gcv.function);
    for (const OmbrelSpan &s : spans.spans())
        d->context->fillDeviceRect(QRect(column + s.x, row + s.y, s.width, 1), argb, mode);
    pop_gc(d);
    drawable_changed(d);
}
