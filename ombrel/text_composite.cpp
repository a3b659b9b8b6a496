// Glyph coverage composited into device pixels under any blend mode, clip and translucent color. Mixes
// with RasterBlend::mix's arithmetic, so in the plain case it paints exactly what the plain path paints.
#include "ombrel/font_private.h"

#include "platform/GraphicsContext.h"
#include "platform/RasterBlend.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

using BlendMode = GraphicsContext::BlendMode;
using Glyph = TextGlyphs::Glyph;

struct PlacedGlyph {
    const Glyph *glyph;
    int left, top;  // device pixel of the mask's top-left corner
};

// Glyphs are placed and drawn in batches of this many.
constexpr int kBatch = 64;

// Places up to kBatch glyphs with ink from run.s[*next] on, advancing *next and *pen.
int place_glyphs(const TextRun &run, bool antialiased, int *next, double *pen, PlacedGlyph *placed)
{
    int count = 0;
    for (; *next < run.n && count < kBatch; ++*next) {
        const Glyph &g = run.glyphs->glyph((unsigned char)run.s[*next], antialiased);
        if (g.coverage)
            placed[count++] = {&g, int(std::floor(*pen + 0.5)) + g.left, run.y + g.top};
        *pen += g.advance;
    }
    return count;
}

} // namespace

void composite_text(GraphicsContext *context, const TextRun &run)
{
    const int width = context->width(), height = context->height();
    const QRgb color = context->fillColor().rgba();
    const uint32_t alpha = qAlpha(color);
    const BlendMode mode = context->blendMode();
    const bool clipped = context->hasClip();
    const QRegion clip = context->clipRegion();
    uchar *pixels = context->pixels();
    const qsizetype bytesPerLine = context->bytesPerLine();

    auto paint = [&](const PlacedGlyph &p, int row, int from, int to) {
        auto *dst = reinterpret_cast<uint32_t *>(pixels + row * bytesPerLine);
        const uint8_t *cov = p.glyph->coverage + (row - p.top) * p.glyph->stride;
        for (int x = from; x < to; ++x) {
            // A translucent color scales the coverage by its alpha.
            uint32_t c = cov[x - p.left];
            uint32_t a = alpha == 255 ? c : (c * alpha + 127) / 255;
            if (a)
                dst[x] = RasterBlend::mix(dst[x], GraphicsContext::blendPixel(dst[x], color, mode), uint32_t(text_weight(a)));
        }
    };
    PlacedGlyph placed[kBatch];
    int next = 0;
    double pen = run.x;
    while (int count = place_glyphs(run, context->shouldAntialias(), &next, &pen, placed)) {
        for (const PlacedGlyph *p = placed; p != placed + count; ++p) {
            QRect area = QRect(p->left, p->top, p->glyph->width, p->glyph->height) & QRect(0, 0, width, height);
            if (area.isEmpty())
                continue;
            context->addDamage(area);
            auto paintArea = [&](const QRect &r) {
                for (int row = r.top(); row <= r.bottom(); ++row)
                    paint(*p, row, r.left(), r.right() + 1);
            };
            if (!clipped)
                paintArea(area);
            else
                for (const QRect &piece : clip.intersected(area))
                    paintArea(piece);
        }
    }
}
